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

// Numbers laid out from their glyphs measure and look exactly as the text engine lays them out,
// wherever between two pixels they start; any other text is simply handed to the text engine.
TEST(NumberText, NumbersLookAsTheTextEngineDrawsThem)
{
    const char *const texts[]
        = { "0,00",          "22,05",    "1.234.567,89", "-12,34",     "+7,10",
            "9999999999,99", "1 000,50", "11,11",        "Fehler 1,5", "1,5 m²" };
    for (const QFont &font : { QApplication::font(), QFont(QApplication::font().family(), 14),
                               QFont(QApplication::font().family(), 9, QFont::Bold) }) {
        const NumberText &layout = NumberText::of(font);
        const QFontMetricsF metrics(font);
        for (const char *text : texts) {
            const QString number = QString::fromUtf8(text);
            EXPECT_EQ(layout.width(number), metrics.horizontalAdvance(number)) << text;
            for (int eighth = 0; eighth < 8; ++eighth) {
                const QPointF origin(10 + eighth / 8.0, 28);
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

// Kept once for each font, so that a repaint never lays out the characters again.
TEST(NumberText, TheLayoutOfAFontIsKept)
{
    QFont large = QApplication::font();
    large.setPointSize(20);
    const NumberText &first = NumberText::of(large);
    EXPECT_EQ(&NumberText::of(QApplication::font()), &NumberText::of(QApplication::font()));
    EXPECT_EQ(&NumberText::of(large), &first);
    EXPECT_EQ(first.font(), large);
}

} // namespace
