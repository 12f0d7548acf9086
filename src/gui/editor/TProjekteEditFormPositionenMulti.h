#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class ActionRunner;
class MultiEntry;
class PositionEditing;
class PositionGrid;
class Prompts;
class QLabel;
class QLineEdit;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class StringGrid;

// The window "Multi-Eingabe": one article, chosen and configured once, entered in several
// quantities and sizes, one line each; "&OK" inserts one position per line.
class TProjekteEditFormPositionenMulti : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kLines = 99;

    TProjekteEditFormPositionenMulti(MultiEntry &entry, Prompts &prompts,
                                     QWidget *parent = nullptr);
    ~TProjekteEditFormPositionenMulti() override;

    // Shows the window for a new entry; "&OK" inserts the positions at row. Returns how many
    // were inserted.
    int run(PositionGrid &positions, int row, PositionEditing &editing);
    // A new entry: no article, an empty dimension grid that takes nothing before an article
    // is chosen.
    void startEntry();

    QLabel *Label1;
    QLineEdit *ArtikelnummerEdit;
    QPushButton *ArtikelButton;
    QPushButton *KonfigButton;
    QTableView *MassStringGrid;
    QAction *AufmassEinfuegenAction; // Ctrl+V and the grid's context menu
    QPlainTextEdit *AufmassHinweise; // the lines of a pasted sheet that were not entered
    QPushButton *OKButton;
    QPushButton *AbbrechenButton;

    StringGrid &dimensions() { return *m_dimensions; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void articleNumberLeft();
    void chooseInBrowser();
    void articleChosen();
    void showDimensionColumns();
    void insertAndClose();
    // Fills the grid from the current row with a sheet from the clipboard, as far as the grid
    // and the project can take it; lists what was not entered.
    void pasteSheet();
    // How many of `count` lines pasted at `row` the grid and the project can take.
    int linesThatFit(int count, int row) const;

    MultiEntry &m_entry;
    ActionRunner *m_runner;
    std::unique_ptr<StringGrid> m_dimensions;
    PositionGrid *m_positions = nullptr;
    PositionEditing *m_editing = nullptr;
    int m_row = 1;
    int m_inserted = 0;
    bool m_choosingInBrowser = false;
};
