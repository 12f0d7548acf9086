#pragma once

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
struct ProjectHeader;

// The editor's page "Stammdaten": the project header, the invoice and the delivery address.
class MasterDataPage : public QWidget
{
    Q_OBJECT

public:
    explicit MasterDataPage(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QLineEdit *DokumentenbezeichnungEdit;
    QLineEdit *DatumEdit;
    QTabWidget *AdressenTabbedNotebook;
    QGroupBox *RgAnschriftGroupBox;
    QPlainTextEdit *KundenanschriftMemo;
    QPlainTextEdit *AdressanschriftMemo;
    QPushButton *LsAdresseButton;
    QPushButton *AdressenanschriftLoeschenButton;
    QLineEdit *KomissionEdit;
    QComboBox *LieferartComboBox;
    QLineEdit *SachbearbeiterEdit;
    QLineEdit *BearbeiterEdit;

    void show(const ProjectHeader &header);
    // Lines separated by CR LF, as the portal's texts are.
    void showDeliveryAddress(const QString &text);
    // The header with what the dealer changed on this page.
    void readInto(ProjectHeader &header) const;
    void setEditable(bool editable);

Q_SIGNALS:
    // The dealer changed a field, named as its label names it; also by the field's own undo.
    void edited(const QString &field);

protected:
    // Undo and redo are the editor's, for the whole project, in the fields too.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_showing = false;
};
