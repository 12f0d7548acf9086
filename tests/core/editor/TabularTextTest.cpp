#include "core/editor/TabularText.h"

#include "core/common/StringGrid.h"
#include "core/editor/PositionGrid.h"

#include <gtest/gtest.h>

namespace {

using P = PositionGrid;

bool shown(int column)
{
    return column == 0 || column >= P::kFirstVisibleColumn;
}

class TabularTextTest : public ::testing::Test
{
protected:
    TabularTextTest()
    {
        grid.setGridRowCount(4);
        grid.setFixedRows(1);
        grid.setCell(P::Typ, 1, QStringLiteral("0"));
        grid.setCell(P::Text, 1, QStringLiteral("Zwei\r\nZeilen"));
        grid.setCell(P::Typ, 2, QStringLiteral("1"));
        grid.setCell(P::Matchcode, 2, QStringLiteral("HS-1-B"));
        grid.setCell(P::Menge, 2, QStringLiteral("2,00"));
    }
    StringGrid grid { P::kColumns };
};

// Copied cells of the shown columns, fields by tab, lines by CR LF, a cell's line break a blank.
TEST_F(TabularTextTest, CopiesTheShownCellsAsTabularText)
{
    EXPECT_EQ(TabularText::copy(grid, 1, 2, P::Typ, P::Menge, shown),
              QStringLiteral("\t\tZwei Zeilen\t\r\n\tHS-1-B\t\t2,00"));
}

// Texts from the portal may hold a lone LF, a CR or a tab: the copied table keeps the rows and
// columns selected, and pasted back it writes the cells it came from.
TEST_F(TabularTextTest, ACopiedTableHasTheRowsAndColumnsSelectedWhateverItsCellsHold)
{
    grid.setCell(P::Text, 1, QStringLiteral("Eins\nZwei\rDrei\tVier\r\nFünf"));
    grid.setCell(P::Matchcode, 2, QStringLiteral("HS\t1"));
    const QString table = TabularText::copy(grid, 1, 2, P::Matchcode, P::Menge, shown);
    EXPECT_EQ(table, QStringLiteral("\tEins Zwei Drei Vier Fünf\t\r\nHS 1\t\t2,00"));
    EXPECT_EQ(table.count(QStringLiteral("\r\n")), 1);
    EXPECT_EQ(table.count(u'\t'), 4);
}

// A paste fills shown columns from the current cell on, a line per row, as far as the grid
// reaches; cells the row's kind takes no typing in keep their text.
TEST_F(TabularTextTest, PastesIntoTheCellsThatTakeTyping)
{
    const auto written = TabularText::paste(grid, QStringLiteral("A1\t5\t3\r\nB2\t7\nC3\t9\n"), 2,
                                            P::Matchcode, shown);
    const QList<TabularText::Written> expected { { 2, P::Menge, QStringLiteral("2,00") },
                                                 { 3, P::Matchcode, QString() },
                                                 { 3, P::Text, QString() } };
    EXPECT_EQ(written, expected);
    // An article's number and description stay; its quantity takes the third field.
    EXPECT_EQ(grid.cell(P::Matchcode, 2), QStringLiteral("HS-1-B"));
    EXPECT_EQ(grid.cell(P::Text, 2), QString());
    EXPECT_EQ(grid.cell(P::Menge, 2), QStringLiteral("3"));
    EXPECT_EQ(grid.cell(P::Matchcode, 3), QStringLiteral("B2"));
    EXPECT_EQ(grid.cell(P::Text, 3), QStringLiteral("7"));
}

} // namespace
