#pragma once

#include <QFont>
#include <QRawFont>
#include <QString>
#include <array>

class QPainter;
class QPointF;
class QRect;

// Lays out and draws formatted numbers as the font's glyphs side by side. Qt's text engine
// itemizes and shapes a text anew on every measurement and every paint; for the numbers the
// grid and the total repaint on each edit that was most of the cost of drawing them. The
// characters of a number (digits, separators, sign) are laid out one after the other with
// their plain advances in the fonts a desktop uses; a font the text engine lays out otherwise
// for any two of them (kerning, a substitution), a font that lacks one of them or is
// decorated, and a text with any other character go the text engine's way.
class NumberText
{
public:
    // The layout for this font, made once per font and kept while the application runs. For
    // painting on the GUI thread.
    static const NumberText &of(const QFont &font);

    explicit NumberText(const QFont &font);

    const QFont &font() const { return m_font; }
    // Whether numbers are drawn from the glyphs; false where the text engine draws them.
    bool drawsGlyphs() const { return m_usable; }
    // The width QFontMetricsF::horizontalAdvance gives the text.
    qreal width(const QString &text) const;
    // Draws the text with its baseline starting at origin, as QPainter::drawText(origin, text).
    void draw(QPainter &painter, const QPointF &origin, const QString &text) const;
    // Draws one line right-aligned in the rectangle, at its top or centred, as
    // QPainter::drawText(rect, Qt::AlignRight | vertical, text) does; a text that does not fit
    // is left to drawText, which clips it.
    void drawRightAligned(QPainter &painter, const QRect &rect, Qt::Alignment vertical,
                          const QString &text) const;

private:
    static constexpr QStringView kCharacters = u"0123456789,.-+ ";

    bool isPlain(const QString &text) const;
    // The width of a plain text: the sum of its characters' advances.
    qreal plainWidth(const QString &text) const;
    bool laysOutPlainly() const;

    QFont m_font;
    QRawFont m_rawFont;
    bool m_usable = false; // the font draws every character of kCharacters plainly
    std::array<quint32, kCharacters.size()> m_glyphs {};
    std::array<qreal, kCharacters.size()> m_advances {};
};
