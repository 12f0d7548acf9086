/*
 * Checks that changes to the position grid and the project header become steps that can be undone
 * and redone exactly. The tests edit the grid or the header directly, recalculate after changing
 * cells, and then call record, which takes in whatever differs from the state the history last
 * knew. Snapshots of all cells, taken beside the recorded steps, are what undo and redo are
 * measured against.
 */
#include "core/editor/EditHistory.h"

#include "core/common/StringGrid.h"
#include "core/editor/PositionGrid.h"

#include <gtest/gtest.h>

namespace {

using P = PositionGrid;

// A position of kind 1 whose amount is its quantity times its piece price.
QStringList position(int number, double price)
{
    // Columns not set below, Nummer among them, stay empty; the position number is not part of
    // this template.
    QStringList cells(P::kColumns);
    cells[P::Typ] = QStringLiteral("1");
    cells[P::ArtikelID] = QString::number(number);
    cells[P::Text] = QStringLiteral("Rollladen %1").arg(number);
    cells[P::Menge] = QStringLiteral("1,00");
    cells[P::MassX] = QStringLiteral("100,00");
    cells[P::MassY] = QStringLiteral("100,00");
    // Cells hold numbers with a decimal comma: a price of 7 is formatted as 7.00 and stored as
    // 7,00. With a quantity of 1,00 the same text serves as piece price and net amount.
    cells[P::EinhPreis] = QString::number(price, 'f', 2).replace(u'.', u',');
    cells[P::StueckPreis] = cells[P::EinhPreis];
    cells[P::BetragNetto] = cells[P::EinhPreis];
    return cells;
}

class EditHistoryTest : public ::testing::Test
{
protected:
    // Position n costs n, so the total is count * (count + 1) / 2. The reset comes last, so that
    // the history starts from the recalculated grid and the setup is not a step that could be
    // undone.
    void open(int count)
    {
        QList<QStringList> rows;
        for (int number = 1; number <= count; ++number)
            rows.append(position(number, number));
        positions.restoreRows(rows);
        positions.RecalculatePositions();
        history.reset();
    }
    // Every cell of every row, as the dealer sees and saves them.
    QList<QStringList> cells() const
    {
        // Row 0 is included, so two snapshots are equal only if headings, row count and order
        // agree as well.
        QList<QStringList> all;
        for (int row = 0; row < grid.gridRowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < P::kColumns; ++column)
                cells.append(grid.cell(column, row));
            all.append(cells);
        }
        return all;
    }
    // Fills the new rows in order from the given row, each costing 7. A failed ASSERT leaves only
    // this helper, not the calling test. The recalculation must come before record, or the step
    // would miss the new numbering.
    void insertAt(int row, int count)
    {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(positions.insertPositionRow(row + i));
            const QStringList cells = position(5000 + i, 7);
            for (int column = 0; column < P::kColumns; ++column)
                grid.setCell(column, row + i, cells[column]);
        }
        positions.RecalculatePositions();
    }

    StringGrid grid { P::kColumns };
    PositionGrid positions { grid };
    ProjectHeader header;
    // The history reads the header through the first function and puts an earlier or later one
    // back through the second. It is declared last because it is built from positions, which in
    // turn needs grid.
    EditHistory history { positions, [this] { return header; },
                          [this](const ProjectHeader &shown) { header = shown; } };
};

TEST_F(EditHistoryTest, AnInsertionKeepsOnlyTheRowsItInsertedAndUndoesToTheCellsAsTheyWere)
{
    open(900);
    const QList<QStringList> opened = cells();
    // The new rows take places 3 to 101, and the old rows 3 to 900 move down to 102 to 999.
    insertAt(3, 99);
    ASSERT_TRUE(history.record(QStringLiteral("Einfügen")));
    const QList<QStringList> inserted = cells();
    ASSERT_NE(history.lastChange(), nullptr);
    EXPECT_EQ(history.lastChange()->firstRow(), 3);
    EXPECT_EQ(history.lastChange()->rowCountAfter(), 99); // not the 898 renumbered below

    const std::optional<double> total = history.undo();
    ASSERT_TRUE(total);
    // The sum of 1 to 900 is 405450; the redo below adds 99 * 7 = 693 and gives 406143. An empty
    // optional equals no number, so that comparison also proves that the redo took place.
    EXPECT_DOUBLE_EQ(*total, 900 * 901 / 2);
    EXPECT_EQ(cells(), opened);
    EXPECT_EQ(grid.cell(P::Nummer, 900), QStringLiteral("900"));
    EXPECT_EQ(history.redo(), 900 * 901 / 2 + 99 * 7);
    EXPECT_EQ(cells(), inserted);
    EXPECT_FALSE(history.redo());
}

TEST_F(EditHistoryTest, StepsOfEveryKindUndoAndRedoInTurn)
{
    open(5);
    // Index 0 is the opened state and index n the state after step n, in both lists.
    QList<QList<QStringList>> states { cells() };
    QList<ProjectHeader> headers { header };
    const auto step = [&](const char *label, const std::function<void()> &change) {
        change();
        positions.RecalculatePositions();
        EXPECT_TRUE(history.record(QString::fromUtf8(label))) << label;
        states.append(cells());
        headers.append(header);
    };
    step("Menge in Position 2", [&] { grid.setCell(P::Menge, 2, QStringLiteral("3,00")); });
    step("Löschen", [&] {
        for (int column = 0; column < P::kColumns; ++column) {
            grid.setCell(column, 1, QString());
            grid.setCell(column, 2, QString());
        }
    });
    step("Position verschieben", [&] { grid.moveGridRow(3, 1); });
    // This step touches no cell, so record has to notice the header alone.
    step("Lieferanschrift", [&] {
        header.AdressID = 12;
        header.Adressanschrift = QStringLiteral("Baustelle\r\nWeg 1");
    });
    step("Artikel", [&] { insertAt(4, 2); });

    // Undoing step at must bring back the state at - 1, down to the opened one at index 0.
    for (qsizetype at = states.size() - 1; at > 0; --at) {
        ASSERT_TRUE(history.undo());
        EXPECT_EQ(cells(), states[at - 1]) << "undo to " << at - 1;
        EXPECT_EQ(header.AdressID, headers[at - 1].AdressID);
    }
    EXPECT_FALSE(history.undo());
    for (qsizetype at = 1; at < states.size(); ++at) {
        ASSERT_TRUE(history.redo());
        EXPECT_EQ(cells(), states[at]) << "redo to " << at;
        EXPECT_EQ(header.Adressanschrift, headers[at].Adressanschrift);
    }
}

TEST_F(EditHistoryTest, AFieldTypedLetterByLetterIsOneStepAndNothingChangedIsNone)
{
    open(2);
    EXPECT_FALSE(history.record(QStringLiteral("Menge in Position 1")));
    // The second argument lets a record join the step before it when the label is the same. The
    // three letters therefore make one step, and the different label below starts a second.
    for (const char *typed : { "B", "Ba", "Bau" }) {
        header.Komission = QString::fromUtf8(typed);
        EXPECT_TRUE(history.record(QStringLiteral("Komission"), true));
    }
    header.Sachbearbeiter = QStringLiteral("Meier");
    EXPECT_TRUE(history.record(QStringLiteral("Sachbearbeiter"), true));
    EXPECT_EQ(history.stack().count(), 2);

    // The first undo takes back Sachbearbeiter, the second the whole of "Bau" at once.
    ASSERT_TRUE(history.undo());
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(header.Komission, QString());
    EXPECT_EQ(header.Sachbearbeiter, QString());

    // Typed and taken back again is no step at all.
    history.reset();
    header.Komission = QStringLiteral("X");
    history.record(QStringLiteral("Komission"), true);
    // The joined step now ends where it began, so it has to vanish from the stack instead of
    // staying as an empty one.
    header.Komission.clear();
    history.record(QStringLiteral("Komission"), true);
    EXPECT_EQ(history.stack().count(), 0);
}

} // namespace
