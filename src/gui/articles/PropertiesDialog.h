#pragma once

#include <QDialog>
#include <QList>

class PropertySheet;
class QLabel;
class QPushButton;
class QScrollArea;

// The window "Artikeleigenschaften": one labelled control per property, in a scroll area above
// the two buttons. A fixed list lets the dealer only choose, a list also type; a text is a line
// typed with the values offered in a list below it; any other type is an empty editable list.
class PropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    QScrollArea *EigenschaftenScrollBox;
    QPushButton *OKButton;
    QPushButton *AbbrechenButton;

    // The controls of the sheet's choices, each showing the choice's text.
    void showChoices(const PropertySheet &sheet);
    // Writes what the controls show back into the sheet's choices.
    void readChoices(PropertySheet &sheet) const;

    // The most properties shown; the rest are left out, and the dialog says so.
    static constexpr qsizetype kMostShown = 100;

    // The control of choice i: a QComboBox, or a SimpleComboBox for a text.
    QWidget *control(qsizetype i) const { return m_controls.value(i); }
    qsizetype controlCount() const { return m_controls.size(); }
    QString controlText(qsizetype i) const;

protected:
    enum class Labels { AsNamed, Trimmed };
    PropertiesDialog(const QString &okCaption, const QString &cancelCaption, Labels labels,
                     QWidget *parent);

private:
    void clearProperties();

    Labels m_labels;
    QWidget *m_rows;
    QList<QWidget *> m_controls;
    QList<QLabel *> m_labelWidgets;
};

// The properties of an article whose price the detail window calculates.
class TArtikelEditFormEigenschaften : public PropertiesDialog
{
    Q_OBJECT

public:
    explicit TArtikelEditFormEigenschaften(QWidget *parent = nullptr);
};
