#include "core/editor/MeasurementSheet.h"

#include <gtest/gtest.h>

namespace {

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

} // namespace
