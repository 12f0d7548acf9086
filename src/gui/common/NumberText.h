#pragma once

#include <QFont>
#include <QRawFont>
#include <QString>
#include <array>

class QPainter;
class QPointF;

// Lays out and draws formatted numbers as the font's glyphs side by side. Qt's text engine
// itemizes and shapes a text anew on every measurement and every paint; for the numbers the
// grid and the total repaint on each edit that was most of the cost of drawing them. The
// characters of a number (digits, separators, sign) take their plain advances in the fonts a
// desktop uses; a font in which any two of them would be kerned, or which lacks one of them,
// and a text with any other character, go the text engine's way. Either way the pixels are the
// ones QPainter::drawText gives.
class NumberText
{
public:
    // The layout for this font, made once per font and kept for the next paints.
    static const NumberText &of(const QFont &font);

    explicit NumberText(const QFont &font);

    const QFont &font() const { return m_font; }
    // The width QFontMetricsF::horizontalAdvance gives the text.
    qreal width(const QString &text) const;
    // Draws the text with its baseline starting at origin, as QPainter::drawText(origin, text).
    void draw(QPainter &painter, const QPointF &origin, const QString &text) const;

private:
    static constexpr QStringView kCharacters = u"0123456789,.-+ ";

    bool isPlain(const QString &text) const;

    QFont m_font;
    QRawFont m_rawFont;
    bool m_usable = false; // the font draws every character of kCharacters unkerned
    std::array<quint32, kCharacters.size()> m_glyphs {};
    std::array<qreal, kCharacters.size()> m_advances {};
};
