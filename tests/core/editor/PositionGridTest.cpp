/*
 * Checks that PositionGrid keeps an order's positions consistent in a StringGrid: what a
 * recalculation rewrites, how rows are inserted, how a portal answer fills the grid and which form
 * fields a save sends. Most tests share a fixture whose grid and PositionGrid work on the same
 * cells, so a test writes cells, calls one operation and reads the cells back. Row 0 is the header
 * and positions start at row 1. A row counts as a position once its Typ cell is not empty, even if
 * that cell holds a single blank.
 */
#include "core/editor/PositionGrid.h"

#include "core/answers/Answer.h"
#include "core/answers/Errors.h"
#include "core/answers/TextHelpers.h"
#include "core/common/StringGrid.h"
#include "core/connection/FormFields.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using P = PositionGrid;
using Fields = QList<FormFields::Field>;

// The cells of one position as typed text, in the order the brace lists below fill them. What a
// list leaves out falls back to the defaults, so { "0" } is a text row with quantity 1, 100 by 100
// and zero prices.
struct Row
{
    // Has no default because the kind decides whether the row is a position at all and which unit
    // price it gets.
    const char *typ;
    const char *menge = "1";
    const char *massx = "100";
    const char *massy = "100";
    const char *betrag = "0";
    const char *einh = "0";
    const char *stueck = "0";
};

// Gives each test an empty grid of its own. A test sets the row count itself before it writes
// cells, since the size it needs is part of what it checks.
class PositionGridTest : public ::testing::Test
{
protected:
    // Writes the cells straight into the grid, without a recalculation, so the texts stay exactly
    // as given until the test calls an operation of PositionGrid.
    void put(int row, const Row &r)
    {
        const auto set = [&](int column, const char *text) {
            grid.setCell(column, row, QString::fromUtf8(text));
        };
        set(P::Typ, r.typ);
        set(P::Menge, r.menge);
        set(P::MassX, r.massx);
        set(P::MassY, r.massy);
        set(P::BetragNetto, r.betrag);
        set(P::EinhPreis, r.einh);
        set(P::StueckPreis, r.stueck);
    }
    QString at(int column, int row) const { return grid.cell(column, row); }

    StringGrid grid { P::kColumns };
    // Must stay declared after grid: members are constructed in the order of their declaration,
    // and this one is built on the grid.
    PositionGrid positions { grid };
};

TEST_F(PositionGridTest, UnitPricesAmountsAndTheTotalFromTheAmountsAsShown)
{
    // One row before the recalculation and the three price cells expected after it, compared as
    // text so that the number format is checked along with the value.
    struct Case
    {
        const char *name;
        Row row;
        const char *einh;
        const char *stueck;
        const char *betrag;
    };
    // The unit prices come from the amount, not the other way round. Per metre: 90 for 2 pieces is
    // 45,00 a piece, and a width of 150 counts as 1,5, so 45 / 1,5 = 30,00. Per square metre: 120
    // for one piece of 200 by 150 is 120 / (2 * 1,5) = 40,00. Kinds 1 and 4 show the piece price
    // in both columns, as 99,9 / 3 = 33,30 does.
    const Case cases[] = {
        { "per metre", { "2", "2", "150", "100", "90" }, "30,00", "45,00", "90,00" },
        { "per square metre", { "3", "1", "200", "150", "120" }, "40,00", "120,00", "120,00" },
        { "per piece with dimensions",
          { "4", "3", "100", "100", "99,9" },
          "33,30",
          "33,30",
          "99,90" },
        { "per piece, blanks around the kind",
          { " 1 ", "4", "", "", "10" },
          "2,50",
          "2,50",
          "10,00" },
        // No quantity: no division; the unit prices are written with two decimals, an empty
        // one as 0; the amount still counts.
        { "quantity 0", { "1", "0", "100", "100", "7,5", "3", "" }, "3,00", "0,00", "7,50" },
        // A width or height of 0 gives no unit price rather than a division by zero.
        { "width 0", { "2", "1", "0", "100", "20" }, "", "20,00", "20,00" },
        { "height 0", { "3", "1", "100", "0", "20" }, "", "20,00", "20,00" },
        // A cell that holds no number keeps its text and adds nothing; the rows after it are
        // recalculated all the same.
        { "no amount", { "1", "1", "100", "100", "viel" }, "0,00", "0,00", "viel" },
        { "no quantity", { "1", "", "100", "100", "5" }, "0,00", "0,00", "5,00" },
        // Amounts of half a cent: the total adds them as shown, not as computed.
        { "half a cent", { "1", "1", "100", "100", "0,005" }, "0,01", "0,01", "0,01" },
        { "half a cent again", { "1", "1", "100", "100", "0,005" }, "0,01", "0,01", "0,01" },
        // Cells already holding two decimals are rewritten only when their value is off.
        { "stale unit prices",
          { "1", "2", "100", "100", "90,00", "44,99", "45,01" },
          "45,00",
          "45,00",
          "90,00" },
        { "short and padded numbers",
          { "1", "0", "100", "100", "045,5", "12,3", "007" },
          "12,30",
          "7,00",
          "45,50" },
    };
    const int count = int(std::size(cases));
    // One row more than there are cases, because row 0 holds the header; case i therefore stands
    // in row i + 1.
    grid.setGridRowCount(count + 1);
    grid.setFixedRows(1);
    for (int i = 0; i < count; ++i)
        put(i + 1, cases[i].row);

    // All the cases are recalculated in one call, so a row with an unreadable cell also proves
    // that the rows after it are still handled.
    const double total = positions.RecalculatePositions();
    double shown = 0;
    for (int i = 0; i < count; ++i) {
        const Case &c = cases[i];
        const int row = i + 1;
        EXPECT_EQ(at(P::EinhPreis, row), QString::fromUtf8(c.einh)) << c.name;
        EXPECT_EQ(at(P::StueckPreis, row), QString::fromUtf8(c.stueck)) << c.name;
        EXPECT_EQ(at(P::BetragNetto, row), QString::fromUtf8(c.betrag)) << c.name;
        // Numbers are padded to three digits and follow the row here, as the table holds no text
        // row that would be passed over.
        EXPECT_EQ(at(P::Nummer, row), QStringLiteral("%1").arg(row, 3, 10, QLatin1Char('0')));
        bool ok = false;
        // For "viel" the conversion fails and the row adds 0, the same rule the total follows.
        const double amount = numberLocale().toDouble(QString::fromUtf8(c.betrag), &ok);
        shown += ok ? amount : 0;
    }
    // Adding doubles leaves tiny remainders, so the sum of the shown amounts is rounded to cents
    // before it is compared.
    EXPECT_DOUBLE_EQ(total, RoundDigits(shown, -2));
    // The same total written out by hand, 507,92, so that it does not depend on the loop above.
    // The two half cents enter as 0,02; added unrounded they would give only 0,01.
    EXPECT_DOUBLE_EQ(total, 90 + 120 + 99.9 + 10 + 7.5 + 20 + 20 + 5 + 0.02 + 90 + 45.5);
}

TEST_F(PositionGridTest, NumberingMarksAndCompaction)
{
    // Rows 0 to 7: positions go into 1, 2, 5 and 6, which leaves a gap at 3 and 4 and one empty
    // row at the end.
    grid.setGridRowCount(8);
    grid.setFixedRows(1);
    put(1, { "1", "1", "100", "100", "10" });
    put(2, { "0" });
    // A marker no numbering would produce, so that an overwritten number of a text row would show.
    grid.setCell(P::Nummer, 2, QStringLiteral("T"));
    // Moves up to row 3 once the gap is closed. It gets 002 although it is the third position,
    // because the text row before it uses up no number.
    put(5, { "3", "1", "100", "100", "20" });
    put(6, { " " }); // a blank kind is a position, though no article
    positions.RecalculatePositions();

    ASSERT_EQ(grid.gridRowCount(), 6); // the two empty rows between positions are gone
    EXPECT_EQ(at(P::Nummer, 1), QStringLiteral("001"));
    EXPECT_EQ(at(P::Nummer, 2), QStringLiteral("T")); // a text row keeps its number
    EXPECT_EQ(at(P::Typ, 3), QStringLiteral("3"));
    EXPECT_EQ(at(P::Nummer, 3), QStringLiteral("002"));
    EXPECT_EQ(at(P::Typ, 4), QStringLiteral(" "));
    EXPECT_TRUE(at(P::Typ, 5).isEmpty()); // the empty row after the last position stays

    // Per piece: only Nummer and Menge may be typed into; a text row: nothing.
    for (int column = P::Nummer; column <= P::BetragNetto; ++column) {
        // These marks are set by the recalculation and depend on the kind of each row, so they
        // have to follow the rows when the gap closes: row 3 is checked for the kind that was put
        // into row 5.
        const bool open = column == P::Nummer || column == P::Menge;
        EXPECT_EQ(grid.isReadOnly(column, 1), !open) << column;
        EXPECT_TRUE(grid.isReadOnly(column, 2)) << column;
        const bool openByArea = open || column == P::MassX || column == P::MassY;
        EXPECT_EQ(grid.isReadOnly(column, 3), !openByArea) << column;
    }

    // The last positions deleted ("Löschen" empties their cells): their rows take typing again.
    for (int row = 2; row <= 4; ++row)
        for (int column = 0; column < P::kColumns; ++column)
            grid.setCell(column, row, QString());
    // Row 2 was wholly read-only as a text row. Without a fresh marking here, the emptied row
    // would go on refusing input.
    positions.RecalculatePositions();
    for (int row = 2; row < grid.gridRowCount(); ++row)
        for (int column = P::Nummer; column <= P::BetragNetto; ++column)
            EXPECT_FALSE(grid.isReadOnly(column, row)) << "row " << row << ", column " << column;
}

// The count is passed apart from the records, and as text, so that a test can announce a count
// that is no number. Both values are filled in by one arg call, so a percent sign inside a record
// is not taken for a placeholder.
QString positionsAnswer(const QStringList &records, const QString &count)
{
    return QStringLiteral("<p><kopf><Datensaetze>%1</Datensaetze></kopf>%2</p>")
        .arg(count, records.join(QString()));
}

// One record as the portal sends it. The index appears as ID, as PosIndex and within Nummer, which
// lets a test tell from a cell which record it came from.
QString position(const QString &typ, const QString &massArtikel, int index)
{
    // Text, TextOriginal and Artikelnummer are escaped twice and Lagerbuchungen once, because
    // loading treats them differently: the first three are decoded down to plain text, while the
    // last is kept as it stands here.
    return QStringLiteral(
               "<position><ID>%3</ID><Typ>%1</Typ><Format>f</Format><PosIndex>%3</PosIndex>"
               "<TextOriginal>a&amp;lt;br&amp;gt;b</TextOriginal><MassArtikel>%2</MassArtikel>"
               "<Eigenschaften>1,Farbe</Eigenschaften><ArtikelID>7</ArtikelID>"
               "<Artikelnummer>A&amp;amp;B</Artikelnummer><EigenschaftenWerte>farbe\tweiß"
               "</EigenschaftenWerte><Lagerbuchungen>L&lt;1&gt;</Lagerbuchungen>"
               "<Bestellnummer>H-1</Bestellnummer><Nummer>N%3</Nummer><Matchcode>M</Matchcode>"
               "<Text>Zeile 1&amp;lt;br&amp;gt;Zeile 2</Text><Menge>2,00</Menge>"
               "<MassX>120,00</MassX><MassY>150,00</MassY><BetragNetto>50,00</BetragNetto>"
               "</position>")
        .arg(typ, massArtikel)
        .arg(index);
}

// Rows inserted for new positions go in above the row, in their order, and the grid keeps its
// 1000 rows by giving up as many empty ones at its end; a project takes no more than 999.
TEST_F(PositionGridTest, InsertedRowsKeepTheGridItsSizeAndTheProjectItsLimit)
{
    // A full row of cells in which only kind and text are set, the form insertPositionRows takes
    // its new rows in.
    const auto cells = [](const char *typ, const char *text) {
        QStringList row(P::kColumns);
        row[P::Typ] = QString::fromLatin1(typ);
        row[P::Text] = QString::fromLatin1(text);
        return row;
    };
    grid.setGridRowCount(P::kRows);
    put(1, { "1" });
    put(2, { "0" });
    // The return value is the number of rows that went in, which can be smaller than the number
    // offered.
    ASSERT_EQ(
        positions.insertPositionRows(2, { cells("1", "a"), cells("0", "b"), cells("3", "c") }), 3);
    EXPECT_EQ(grid.gridRowCount(), P::kRows);
    // The old row 1, then the three new ones, then the old row 2 pushed down to row 5.
    const char *const order[] { "1", "1", "0", "3", "0" };
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(at(P::Typ, row), QLatin1String(order[row - 1])) << row;
    EXPECT_EQ(at(P::Text, 4), QStringLiteral("c"));
    EXPECT_TRUE(at(P::Typ, 6).isEmpty());

    // Typed text in the last row stays: the grid grows instead.
    grid.setCell(P::Text, P::kRows - 1, QStringLiteral("getippt"));
    // The new row has no kind yet and so does not count as a position; the same holds for the row
    // with only typed text.
    ASSERT_TRUE(positions.insertPositionRow(1));
    EXPECT_EQ(grid.gridRowCount(), P::kRows + 1);
    EXPECT_EQ(at(P::Text, P::kRows), QStringLiteral("getippt"));

    // Three more where there is room for two.
    for (int row = 1; row <= P::kMaxPositions - 7; ++row) {
        // Five positions exist already, and 999 - 7 = 992 more make 997. Each row has to be given
        // its kind after the insertion, or it would not count towards the limit.
        ASSERT_TRUE(positions.insertPositionRow(1));
        put(1, { "1" });
    }
    // The first rows of the list go in and the rest is dropped, so "x" and "y" are inserted and
    // "z" is not.
    ASSERT_EQ(
        positions.insertPositionRows(1, { cells("1", "x"), cells("1", "y"), cells("1", "z") }), 2);
    EXPECT_EQ(at(P::Text, 2), QStringLiteral("y"));
    EXPECT_FALSE(positions.insertPositionRow(1));
}

// Follows the texts of an answer into the cells, with more records than a project may hold, and
// then checks that malformed answers are refused with an exception.
TEST_F(PositionGridTest, LoadingTakesTheFirst999PositionsAsTheyCame)
{
    QStringList records { position(QStringLiteral("1"), QStringLiteral("0"), 1),
                          position(QStringLiteral("0"), QStringLiteral("1"), 2) };
    // Records 1 and 2 differ from the rest on purpose: the first is checked cell by cell, the
    // second is a text row with MassArtikel set.
    for (int i = 3; i <= 1200; ++i)
        records.append(position(QStringLiteral("3"), QStringLiteral("0"), i));
    positions.load(Answer(positionsAnswer(records, QStringLiteral("1200")), QStringLiteral("p")));

    EXPECT_EQ(grid.gridRowCount(), P::kRows);
    EXPECT_EQ(at(P::Nummer, 0), QStringLiteral("Pos."));
    EXPECT_EQ(at(P::BetragNetto, 0), QStringLiteral("Netto"));
    EXPECT_EQ(at(P::Typ, 999), QStringLiteral("3"));
    EXPECT_EQ(at(P::ID, 1), QStringLiteral("1"));
    // The escaped br tag of the answer becomes a line break in the cell; the save turns it back
    // into a tag.
    EXPECT_EQ(at(P::Text, 1), QStringLiteral("Zeile 1\r\nZeile 2"));
    EXPECT_EQ(at(P::TextOriginal, 1), QStringLiteral("a\r\nb"));
    EXPECT_EQ(at(P::Artikelnummer, 1), QStringLiteral("A&B"));
    EXPECT_EQ(at(P::Bestellnummer, 1), QStringLiteral("H-1"));
    EXPECT_EQ(at(P::Lagerbuchungen, 1), QStringLiteral("L&lt;1&gt;"));
    EXPECT_EQ(at(P::EigenschaftenWerte, 1), QStringLiteral("farbe\tweiß"));
    EXPECT_EQ(at(P::BetragNetto, 1), QStringLiteral("50,00"));
    EXPECT_TRUE(at(P::EinhPreis, 1).isEmpty()); // computed by the recalculation
    // MassArtikel "1": no article number, no order number.
    EXPECT_TRUE(at(P::Artikelnummer, 2).isEmpty());
    EXPECT_TRUE(at(P::Bestellnummer, 2).isEmpty());
    // Loading sets the read-only marks by itself; no recalculation has run at this point.
    EXPECT_TRUE(grid.isReadOnly(P::Nummer, 2));
    EXPECT_FALSE(grid.isReadOnly(P::Menge, 1));

    // A kind that is no number makes the whole answer unusable, even though its count is right.
    const QString broken = position(QStringLiteral("x"), QStringLiteral("0"), 1);
    EXPECT_THROW(positions.load(
                     Answer(positionsAnswer({ broken }, QStringLiteral("1")), QStringLiteral("p"))),
                 AnswerError);
    EXPECT_THROW(
        positions.load(Answer(positionsAnswer({}, QStringLiteral("viele")), QStringLiteral("p"))),
        AnswerError);
}

// An amount the portal wrote with thousands dots counts as the number it is, in the total and
// in the save; a number cell that holds no number is named rather than sent as 0.
TEST_F(PositionGridTest, GroupedNumbersAreReadAndCellsThatAreNoNumbersAreNamed)
{
    // Swaps two values in the finished record by searching for their exact text. If the template
    // in position() changes its quantity or amount, these patterns must change with it, or the
    // replacement silently does nothing.
    const auto withCells = [](int index, const char *menge, const char *betrag) {
        return position(QStringLiteral("1"), QStringLiteral("0"), index)
            .replace(QStringLiteral("<Menge>2,00</Menge>"),
                     QStringLiteral("<Menge>%1</Menge>").arg(QString::fromUtf8(menge)))
            .replace(
                QStringLiteral("<BetragNetto>50,00</BetragNetto>"),
                QStringLiteral("<BetragNetto>%1</BetragNetto>").arg(QString::fromUtf8(betrag)));
    };
    positions.load(
        Answer(positionsAnswer({ withCells(1, "1.000", "1.234,56"),
                                 withCells(2, "2", "12.345.678,9"), withCells(3, "1", "-1.000,5") },
                               QStringLiteral("3")),
               QStringLiteral("p")));
    // The thousands dots are dropped on loading, but the cell is not yet brought to two decimals;
    // that is left to the recalculation.
    EXPECT_EQ(at(P::Menge, 1), QStringLiteral("1000"));
    EXPECT_EQ(at(P::BetragNetto, 1), QStringLiteral("1234,56"));
    // The negative amount is subtracted: 1234,56 + 12345678,9 - 1000,5 = 12345912,96.
    EXPECT_DOUBLE_EQ(positions.RecalculatePositions(), 1234.56 + 12345678.9 - 1000.5);
    EXPECT_TRUE(positions.cellsThatAreNoNumbers().isEmpty());
    EXPECT_EQ(positions.saveFields(1, QStringLiteral("K")).value(QStringLiteral("betragnetto1")),
              QStringLiteral("1234.56"));

    // Dots that are no thousands, and texts, stay what they are and are named.
    positions.load(Answer(positionsAnswer({ withCells(1, "1.5", "10"), withCells(2, "1", "viel"),
                                            withCells(3, "", "1.23,4") },
                                          QStringLiteral("3")),
                          QStringLiteral("p")));
    // The empty quantity of row 3 is not named, only cells that hold some text. Each entry gives
    // the row, its Matchcode and the column's heading, in the order of the rows.
    EXPECT_EQ(positions.cellsThatAreNoNumbers(),
              (QStringList { QStringLiteral("Zeile 1 „M“: bei „Menge“ steht „1.5“"),
                             QStringLiteral("Zeile 2 „M“: bei „Netto“ steht „viel“"),
                             QStringLiteral("Zeile 3 „M“: bei „Netto“ steht „1.23,4“") }));
}

// Covers which rows are sent, how their fields are numbered and how cell texts are converted for
// the form.
TEST_F(PositionGridTest, TheSaveSendsSixteenFieldsPerPositionNumberedOverThoseSent)
{
    // Large enough for a row 1000, which a grid of the usual size would not have.
    grid.setGridRowCount(1002);
    grid.setFixedRows(1);
    put(1, { "0", "", "", "", "" });
    grid.setCell(P::Text, 1, QStringLiteral("Montage & \"Anfahrt\"\r\nzweite Zeile"));
    put(2, { "1", "2,5", "100", "100", "12,5" });
    grid.setCell(P::ArtikelID, 2, QStringLiteral("7"));
    grid.setCell(P::Eigenschaften, 2, QStringLiteral("  1,Farbe  "));
    grid.setCell(P::Matchcode, 3, QStringLiteral("getippt")); // no kind: not sent
    put(4, { " " });
    // Left out because of its row, not because of the number sent: only three positions go out
    // before it.
    put(1000, { "1" }); // beyond the 999 positions a project has

    const FormFields fields = positions.saveFields(42, QStringLiteral("K10001"));
    const auto value = [&](const char *name) { return fields.value(QString::fromLatin1(name)); };
    EXPECT_EQ(fields.fields().mid(0, 2),
              (Fields { { QStringLiteral("id"), QStringLiteral("42") },
                        { QStringLiteral("benutzer"), QStringLiteral("K10001") } }));
    EXPECT_EQ(value("typ1"), QStringLiteral("0"));
    // The line break is first written as a br tag and then escaped together with the ampersand and
    // the quotes, which is why the tag itself arrives escaped.
    EXPECT_EQ(value("text1"),
              QStringLiteral("Montage &amp; &quot;Anfahrt&quot;&lt;br&gt;zweite Zeile"));
    // Empty number cells are sent as 0, unlike empty text cells, which are left out.
    for (const char *zero : { "menge1", "massx1", "massy1", "betragnetto1" })
        EXPECT_EQ(value(zero), QStringLiteral("0")) << zero;
    EXPECT_EQ(value("posindex2"), QStringLiteral("2"));
    // Form values use a decimal point and two decimals, whatever comma form the cell shows: 2,5
    // goes out as 2.50.
    EXPECT_EQ(value("menge2"), QStringLiteral("2.50"));
    EXPECT_EQ(value("betragnetto2"), QStringLiteral("12.50"));
    EXPECT_EQ(value("eigenschaften2"), QStringLiteral("1,Farbe"));
    EXPECT_EQ(value("typ3"), QStringLiteral(" "));
    // The suffix counts the positions sent, while posindex keeps the grid row. Row 3 has no kind
    // and is skipped, so row 4 is sent as number 3 with posindex 4.
    EXPECT_EQ(value("posindex3"), QStringLiteral("4"));
    EXPECT_TRUE(value("typ4").isEmpty());
    // The fields of one position in their order; empty cells are left out.
    QStringList names;
    // Matching on the last digit is enough only while fewer than twelve positions are sent; from
    // then on the fields of number 12 would match too.
    for (const auto &[name, text] : fields.fields())
        if (name.endsWith(u'2'))
            names.append(name);
    EXPECT_EQ(names,
              (QStringList { QStringLiteral("typ2"), QStringLiteral("posindex2"),
                             QStringLiteral("eigenschaften2"), QStringLiteral("artikelid2"),
                             QStringLiteral("menge2"), QStringLiteral("massx2"),
                             QStringLiteral("massy2"), QStringLiteral("betragnetto2") }));
}

} // namespace

namespace {

// Needs no grid, because both answers follow from the kind and the column alone. They are separate
// from the read-only marks: a recalculation marks a text row read-only in these columns, while
// typingAllowed takes typing in all of them for kind 0.
TEST(PositionGridKindsTest, WhereTypingIsTakenAndWhatIsGreyedOut)
{
    struct Case
    {
        const char *typ;
        // Column numbers for which typingAllowed must answer no; a column not listed must be
        // allowed.
        QList<int> typingDiscarded;
        QList<int> shown; // not greyed out, of the visible columns
    };
    // Kind 12 discards the same typing as kind 1 but greys nothing out, so the two answers cannot
    // be derived from each other. Kinds 2 and 3 differ by column 35, which only the latter shows
    // and lets be typed into. An empty kind restricts nothing.
    const Case cases[] = {
        { "1", { 30, 31, 32, 34, 35 }, { 32, 33 } },
        { "12", { 30, 31, 32, 34, 35 }, { 30, 31, 32, 33, 34, 35, 36, 37, 38 } },
        { "2", { 30, 31, 32, 35 }, { 32, 33, 34 } },
        { "3", { 30, 31, 32 }, { 32, 33, 34, 35 } },
        { "4", { 30, 31, 32 }, { 32, 33, 34, 35 } },
        { "0", {}, { 32 } },
        { "", {}, { 30, 31, 32, 33, 34, 35, 36, 37, 38 } },
    };
    for (const Case &c : cases) {
        const QString typ = QString::fromLatin1(c.typ);
        for (int column = P::Nummer; column <= P::BetragNetto; ++column) {
            EXPECT_EQ(P::typingAllowed(typ, column), !c.typingDiscarded.contains(column))
                << c.typ << " " << column;
            EXPECT_EQ(P::greyedOut(typ, column), !c.shown.contains(column))
                << c.typ << " " << column;
        }
    }
}

} // namespace
