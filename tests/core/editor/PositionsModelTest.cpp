#include "core/editor/PositionsModel.h"

#include "core/editor/PositionGrid.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using P = PositionGrid;

// A cell that holds a number is shown with two decimals and right-aligned, whatever the
// desktop's locale; the description and any other text are shown as typed.
TEST(PositionsModel, NumbersAreShownWithTwoDecimalsRightAligned)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    PositionsModel model;
    model.setGridRowCount(2);
    model.setFixedRows(1);
    const struct
    {
        int column;
        const char *cell;
        const char *shown;
        bool right;
    } cases[] = {
        { P::Menge, "2,5", "2,50", true },
        { P::MassX, "100", "100,00", true },
        // The decimal value rounded half away from zero; no sign on what shows as zero.
        { P::BetragNetto, "-0,004", "0,00", true },
        { P::BetragNetto, "123,175", "123,18", true },
        { P::BetragNetto, "2,605", "2,61", true },
        { P::BetragNetto, "-1,005", "-1,01", true },
        { P::BetragNetto, "1513,049", "1513,05", true },
        { P::Nummer, "001", "1,00", true },
        { P::Menge, "zwei", "zwei", false },
        { P::Menge, "1.5", "1.5", false },
        { P::Matchcode, "", "", false },
        { P::Text, "12", "12", false },
    };
    for (const auto &c : cases) {
        model.setCell(c.column, 1, QString::fromUtf8(c.cell));
        const QModelIndex index = model.index(model.modelRow(1), c.column);
        EXPECT_EQ(index.data(Qt::DisplayRole).toString(), QString::fromUtf8(c.shown)) << c.cell;
        EXPECT_EQ(index.data(Qt::EditRole).toString(), QString::fromUtf8(c.cell)) << c.cell;
        const QVariant alignment = index.data(Qt::TextAlignmentRole);
        EXPECT_EQ(alignment.isValid() && (alignment.toInt() & Qt::AlignRight), c.right) << c.cell;
    }
    QLocale::setDefault(QLocale::system());
}

// The lines of a description are kept apart in the grid's one line, and shown whole as its tool
// tip; an empty description has none.
TEST(PositionsModel, ADescriptionOfSeveralLinesKeepsThemApart)
{
    PositionsModel model;
    model.setGridRowCount(2);
    model.setFixedRows(1);
    const QModelIndex text = model.index(model.modelRow(1), P::Text);
    model.setCell(P::Text, 1, QStringLiteral("PU-geschäumt\r\nProfilhöhe 39 mm"));
    EXPECT_EQ(text.data(Qt::DisplayRole).toString(),
              QStringLiteral("PU-geschäumt Profilhöhe 39 mm"));
    EXPECT_EQ(text.data(Qt::ToolTipRole).toString(),
              QStringLiteral("PU-geschäumt\nProfilhöhe 39 mm"));
    EXPECT_EQ(text.data(Qt::EditRole).toString(),
              QStringLiteral("PU-geschäumt\r\nProfilhöhe 39 mm"));
    model.setCell(P::Text, 1, QString());
    EXPECT_FALSE(text.data(Qt::ToolTipRole).isValid());
}

} // namespace
