#include "core/editor/MeasurementSheet.h"

#include <gtest/gtest.h>

namespace {

// The pasted lines the sheet refused, in their order.
QList<int> refusedLines(const MeasurementSheet &sheet)
{
    QList<int> lines;
    for (const MeasurementSheet::Refused &refused : sheet.refused)
        lines.append(refused.line);
    return lines;
}

// A survey of 50 windows pasted from a spreadsheet (tabs, decimal comma) and from a text file
// (semicolons, decimal point), with a heading and two lines that do not read.
TEST(MeasurementSheetTest, FiftyLinesInBothNotationsWithAHeadingAndTwoBrokenLines)
{
    QString text = QStringLiteral("Anzahl\tBreite (cm)\tHöhe (cm)\r\n");
    for (int n = 1; n <= 50; ++n) {
        if (n == 17)
            text += QStringLiteral("2\tbreit\t140\r\n");
        else if (n == 33)
            text += QStringLiteral("1;120\r\n");
        else if (n % 2 == 0)
            text += QStringLiteral("%1\t%2,5\t140\t\r\n").arg(n % 3 + 1).arg(100 + n);
        else
            text += QStringLiteral("%1;%2.5;150\n").arg(n % 3 + 1).arg(100 + n);
    }
    const MeasurementSheet sheet = MeasurementSheet::read(text, 3);
    ASSERT_EQ(sheet.lines.size(), 48);
    EXPECT_EQ(sheet.lines[0],
              QStringList(
                  { QStringLiteral("2,00"), QStringLiteral("101,50"), QStringLiteral("150,00") }));
    EXPECT_EQ(sheet.lines[1],
              QStringList(
                  { QStringLiteral("3,00"), QStringLiteral("102,50"), QStringLiteral("140,00") }));
    EXPECT_EQ(sheet.sourceLines.first(), 2); // below the heading
    ASSERT_EQ(sheet.refused.size(), 2);
    EXPECT_EQ(sheet.refused[0].line, 18);
    EXPECT_EQ(sheet.refused[0].reason, QStringLiteral("Breite/Länge „breit“ ist keine Zahl"));
    EXPECT_EQ(sheet.refused[1].line, 34);
    EXPECT_EQ(sheet.refused[1].reason, QStringLiteral("Höhe fehlt"));
}

// What the grid's columns cannot take is refused line by line, with its reason.
TEST(MeasurementSheetTest, LinesTheColumnsCannotTakeAreRefused)
{
    const MeasurementSheet lengths = MeasurementSheet::read(
        QStringLiteral("2;120;140\n1;80\n0;90\n-1;90\n1.234,5;90\nnan;90\n1;inf\n0,001;90\n"), 2);
    ASSERT_EQ(lengths.lines.size(), 2);
    EXPECT_EQ(lengths.lines[0], QStringList({ QStringLiteral("1,00"), QStringLiteral("80,00") }));
    EXPECT_EQ(lengths.lines[1],
              QStringList({ QStringLiteral("1234,50"), QStringLiteral("90,00") }));
    ASSERT_EQ(lengths.refused.size(), 6);
    EXPECT_EQ(lengths.refused[0].reason, QStringLiteral("3 Spalten, dieser Artikel hat 2"));
    EXPECT_EQ(lengths.refused[1].reason, QStringLiteral("Menge 0 ist nicht größer als 0"));
    EXPECT_EQ(lengths.refused[2].line, 4);
    EXPECT_EQ(lengths.refused[3].line, 6); // nan, inf and what rounds to 0 are no sizes
    EXPECT_EQ(lengths.refused[4].line, 7);
    EXPECT_EQ(lengths.refused[5].reason, QStringLiteral("Menge 0,001 ist nicht größer als 0"));

    // A heading is only the first line; text further down is a broken line.
    const MeasurementSheet quantities
        = MeasurementSheet::read(QStringLiteral("Menge\n4\nMenge\n\n2\n"), 1);
    EXPECT_EQ(quantities.lines.size(), 2);
    ASSERT_EQ(quantities.refused.size(), 1);
    EXPECT_EQ(quantities.refused[0].line, 3);
}

// Whole thousands are read in the notation the sheet shows elsewhere; a sheet that shows none
// refuses them, naming the line and why. Quoted cells and a byte-order mark are read.
TEST(MeasurementSheetTest, ThousandsInTheNotationTheSheetShows)
{
    struct Case
    {
        const char *text;
        QList<QStringList> lines;
        QList<int> refusedLines;
    };
    const auto line = [](const char *a, const char *b) {
        return QStringList { QString::fromUtf8(a), QString::fromUtf8(b) };
    };
    const Case cases[] = {
        // German thousands beside a decimal comma, English ones beside a decimal point.
        { "2;1.250\n1;120,5\n", { line("2,00", "1250,00"), line("1,00", "120,50") }, {} },
        { "2\t1,250\n1\t120.5\n", { line("2,00", "1250,00"), line("1,00", "120,50") }, {} },
        { "1;1.250,5\n1;1.250\n", { line("1,00", "1250,50"), line("1,00", "1250,00") }, {} },
        { "1;1,250.5\n1;1,250\n", { line("1,00", "1250,50"), line("1,00", "1250,00") }, {} },
        // Repeated dots can only be thousands; a zero before the mark only decimals.
        { "1;1.250.000\n1;1.250\n", { line("1,00", "1250000,00"), line("1,00", "1250,00") }, {} },
        { "1;0,125\n1;1.250\n", { line("1,00", "0,13"), line("1,00", "1250,00") }, {} },
        // Nothing on the sheet decides: both notations are refused, plain numbers read.
        { "2;1.250\n1;1,250\n3;1250\n", { line("3,00", "1250,00") }, { 1, 2 } },
        // A sheet that shows both: each clear number as written, the undecidable refused.
        { "1;120,5\n1;99.5\n1;1.250\n", { line("1,00", "120,50"), line("1,00", "99,50") }, { 3 } },
        // Labels, units and cells beyond the columns are no evidence of the notation.
        { "Menge;Breite\n1.OG\n2;1.250\n1;1.250 mm\n", {}, { 2, 3, 4 } },
        { "2;1.250\n2;1,5;Stk.\n", {}, { 1, 2 } },
        // Cells a spreadsheet quoted, a doubled quote kept inside one.
        { "\"2\";\"120,5\"\n\"1\";\"1.250\"\n",
          { line("2,00", "120,50"), line("1,00", "1250,00") },
          {} },
        { "\"2\"\"\";80\n", {}, { 1 } },
        // A byte-order mark before the heading, or before the first number.
        { "\xEF\xBB\xBFMenge;Breite\n1;100\n", { line("1,00", "100,00") }, {} },
        { "\xEF\xBB\xBF"
          "1;100\n",
          { line("1,00", "100,00") },
          {} },
    };
    for (const Case &c : cases) {
        const MeasurementSheet sheet = MeasurementSheet::read(QString::fromUtf8(c.text), 2);
        EXPECT_EQ(sheet.lines, c.lines) << c.text;
        EXPECT_EQ(refusedLines(sheet), c.refusedLines) << c.text;
    }
    const MeasurementSheet undecided = MeasurementSheet::read(QStringLiteral("2;1.250\n"), 2);
    ASSERT_EQ(undecided.refused.size(), 1);
    EXPECT_EQ(undecided.refused[0].reason,
              QStringLiteral("Breite/Länge „1.250“ ist mehrdeutig: keine Zahl des Blatts zeigt, "
                             "ob „.“ Tausender oder Dezimalstellen abtrennt"));
}

// A heading says which column is which, whatever order the sheet has them in; one that names no
// column of the grid refuses the sheet. The notation is not decided by a cell that would make the
// others a hundred times smaller, quoted line breaks keep the line numbers, a space that cannot
// break groups thousands, and a written third decimal 5 rounds up.
TEST(MeasurementSheetTest, HeadingsNotationsAndQuotedCellsAsTheDealerWroteThem)
{
    struct Case
    {
        const char *text;
        QList<QStringList> lines;
        QList<int> refusedLines;
        const char *order;
    };
    const auto line = [](const char *a, const char *b, const char *c) {
        return QStringList { QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c) };
    };
    const char *const asTheGridHasThem = "Menge; Breite/Länge; Höhe";
    const Case cases[] = {
        { "Anzahl; Höhe; Breite\n2;150;120\n",
          { line("2,00", "120,00", "150,00") },
          {},
          "Menge; Höhe; Breite/Länge" },
        { "Breite; Höhe; Stück\n120,5;150;3\n",
          { line("3,00", "120,50", "150,00") },
          {},
          "Breite/Länge; Höhe; Menge" },
        { "H (cm)\tB [cm]\tStk.\n150\t120\t1\n",
          { line("1,00", "120,00", "150,00") },
          {},
          "Höhe; Breite/Länge; Menge" },
        { "Menge;Breite(cm);Höhe(cm)\n1;100;100\n",
          { line("1,00", "100,00", "100,00") },
          {},
          asTheGridHasThem },
        // Names the grid has no column for, or one named twice: nothing is taken.
        { "Pos;Breite;Höhe\n1;100;100\n", {}, { 1 }, "" },
        { "Menge;Breite;Breite\n1;100;100\n", {}, { 1 }, "" },
        // A quoted heading cell over two lines: the lines below keep their numbers.
        { "\"Menge\";\"Breite\n(cm)\";Höhe\n1;100;100\n2;1x;100\n",
          { line("1,00", "100,00", "100,00") },
          { 4 },
          asTheGridHasThem },
        // One "98.5" does not make every "1.250" 1,25: undecided, refused.
        { "1;1.250;1.250\n1;98.5;1.250\n1;1.250;1.250\n", {}, { 1, 2, 3 }, asTheGridHasThem },
        // A first line of numbers in another notation than the rest is no heading.
        { "1;1,250.5;100\n1;99.5;100\n",
          { line("1,00", "1250,50", "100,00"), line("1,00", "99,50", "100,00") },
          {},
          asTheGridHasThem },
        { "1;1.250.000;100\n", { line("1,00", "1250000,00", "100,00") }, {}, asTheGridHasThem },
        // Thousands grouped by a space that cannot break.
        { "1;1\u00A0250,5;100\n", { line("1,00", "1250,50", "100,00") }, {}, asTheGridHasThem },
        // The third decimal as written: 1,005 is 1,01, as the printed documents round it.
        { "1;1,005;100,5\n", { line("1,00", "1,01", "100,50") }, {}, asTheGridHasThem },
    };
    for (const Case &c : cases) {
        const MeasurementSheet sheet = MeasurementSheet::read(QString::fromUtf8(c.text), 3);
        EXPECT_EQ(sheet.lines, c.lines) << c.text;
        EXPECT_EQ(refusedLines(sheet), c.refusedLines) << c.text;
        EXPECT_EQ(sheet.columnOrder, QString::fromUtf8(c.order)) << c.text;
    }
    const MeasurementSheet unknown
        = MeasurementSheet::read(QStringLiteral("Pos;Breite;Höhe\n1;100;100\n"), 3);
    ASSERT_EQ(unknown.refused.size(), 1);
    EXPECT_EQ(unknown.refused[0].reason,
              QStringLiteral("die Überschrift „Pos; Breite; Höhe“ lässt sich den Spalten Menge, "
                             "Breite/Länge, Höhe nicht zuordnen; es wurde nichts eingefügt"));
}

// Room for a paste: the project's positions, the grid's filled lines above the paste and those
// below it that the paste does not overwrite; never beyond the grid's last line.
TEST(MeasurementSheetTest, RoomCountsTheFilledLinesAroundThePaste)
{
    QList<bool> filled(99, false);
    EXPECT_EQ(MeasurementSheet::room(10, 95, filled, 0, 999), 5);
    EXPECT_EQ(MeasurementSheet::room(3, 1, filled, 997, 999), 2);
    filled[4] = true; // line 5, below the paste
    EXPECT_EQ(MeasurementSheet::room(3, 1, filled, 997, 999), 1);
    filled[0] = filled[1] = filled[3] = true; // lines 1 and 2 above, line 4 overwritten
    filled[4] = false;
    EXPECT_EQ(MeasurementSheet::room(5, 3, filled, 995, 999), 2);
    EXPECT_EQ(MeasurementSheet::room(5, 3, filled, 999, 999), 0);
}

} // namespace
