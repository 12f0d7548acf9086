#include "gui/common/NumberText.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QImage blank()
{
    QImage image(160, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

QList<QFont> testFonts()
{
    const QFont font = QApplication::font();
    return { font, QFont(font.family(), 14), QFont(font.family(), 9, QFont::Bold) };
}

const char *const kTexts[]
    = { "0,00",          "22,05",    "1.234.567,89", "-12,34",     "+7,10",
        "9999999999,99", "1 000,50", "11,11",        "Fehler 1,5", "1,5 m²" };

// Numbers laid out from their glyphs measure and look exactly as the text engine lays them out,
// wherever between two pixels they start; any other text is simply handed to the text engine.
TEST(NumberText, NumbersLookAsTheTextEngineDrawsThem)
{
    for (const QFont &font : testFonts()) {
        const NumberText &layout = NumberText::of(font);
        ASSERT_TRUE(layout.drawsGlyphs()) << font.toString().toStdString();
        const QFontMetricsF metrics(font);
        for (const char *text : kTexts) {
            const QString number = QString::fromUtf8(text);
            EXPECT_EQ(layout.width(number), metrics.horizontalAdvance(number)) << text;
            for (int eighth = 0; eighth < 8; ++eighth) {
                const QPointF origin(10 + eighth / 8.0, 28 - eighth / 8.0);
                QImage drawn = blank();
                {
                    QPainter painter(&drawn);
                    painter.setPen(Qt::darkBlue);
                    layout.draw(painter, origin, number);
                }
                QImage expected = blank();
                {
                    QPainter painter(&expected);
                    painter.setPen(Qt::darkBlue);
                    painter.setFont(font);
                    painter.drawText(origin, number);
                }
                EXPECT_EQ(drawn, expected) << text << " at +" << eighth << "/8 px";
            }
        }
    }
}

// Right-aligned at the top or centred in a rectangle, as QPainter::drawText puts a line there;
// a number that does not fit is clipped to the rectangle as drawText clips it.
TEST(NumberText, ARightAlignedNumberLiesWhereDrawTextPutsIt)
{
    for (const QFont &font : testFonts()) {
        const NumberText &layout = NumberText::of(font);
        for (const char *text : kTexts)
            for (const Qt::Alignment vertical : { Qt::AlignTop, Qt::AlignVCenter })
                for (const QRect rect :
                     { QRect(5, 3, 140, 30), QRect(5, 3, 139, 21), QRect(6, 4, 140, 17),
                       QRect(5, 3, 40, 30), QRect(5, 3, 140, 8) }) {
                    const QString number = QString::fromUtf8(text);
                    QImage drawn = blank();
                    {
                        QPainter painter(&drawn);
                        layout.drawRightAligned(painter, rect, vertical, number);
                    }
                    QImage expected = blank();
                    {
                        QPainter painter(&expected);
                        painter.setFont(font);
                        painter.drawText(rect, int(Qt::AlignRight | vertical), number);
                    }
                    EXPECT_EQ(drawn, expected)
                        << text << " in " << rect.width() << "x" << rect.height()
                        << (vertical == Qt::AlignTop ? " at the top" : " centred");
                }
    }
}

// A decorated font is left to the text engine, which draws the line under or through it.
TEST(NumberText, ADecoratedFontGoesTheTextEnginesWay)
{
    QFont underlined = QApplication::font();
    underlined.setUnderline(true);
    QFont struckOut = QApplication::font();
    struckOut.setStrikeOut(true);
    EXPECT_FALSE(NumberText(underlined).drawsGlyphs());
    EXPECT_FALSE(NumberText(struckOut).drawsGlyphs());
}

// Kept once for each font, so that a repaint never lays out the characters again, and a layout
// once handed out stays valid however many fonts follow.
TEST(NumberText, TheLayoutOfAFontIsKept)
{
    QFont large = QApplication::font();
    large.setPointSize(20);
    const NumberText &first = NumberText::of(large);
    for (int size = 5; size < 30; ++size)
        NumberText::of(QFont(large.family(), size, QFont::Light));
    EXPECT_EQ(&NumberText::of(QApplication::font()), &NumberText::of(QApplication::font()));
    EXPECT_EQ(&NumberText::of(large), &first);
    EXPECT_EQ(first.font(), large);
}

} // namespace
