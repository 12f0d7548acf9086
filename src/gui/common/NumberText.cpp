/*
 * Draws and measures numbers from a per-font table of glyphs and advances. The constructor fills
 * the table and sets m_usable only after laysOutPlainly() has compared it with the text engine.
 * From then on width() and the draw methods check each text with isPlain() and either add up the
 * table's advances or hand the text to Qt. Both ways must agree to the pixel, or a number would
 * shift when it changes from one to the other.
 */
#include "gui/common/NumberText.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRect>
#include <QTextLayout>
#include <QThread>
#include <QVarLengthArray>
#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<NumberText>> &keptLayouts()
{
    static std::vector<std::unique_ptr<NumberText>> kept;
    return kept;
}

// The fonts go with the application: a raw font must not outlive the font engines.
void forgetLayouts()
{
    keptLayouts().clear();
}

} // namespace

const NumberText &NumberText::of(const QFont &font)
{
    // The kept list has no lock, so it belongs to the GUI thread alone.
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    // A window paints its numbers in one or two fonts; a layout, once made, is never dropped
    // while the application runs, so a reference to it stays valid.
    std::vector<std::unique_ptr<NumberText>> &kept = keptLayouts();
    for (const std::unique_ptr<NumberText> &layout : kept)
        if (layout->font() == font)
            return *layout;
    if (kept.empty())
        qAddPostRoutine(forgetLayouts);
    // Growing the vector moves the pointers but not the layouts they own, which is why references
    // handed out earlier survive.
    kept.push_back(std::make_unique<NumberText>(font));
    return *kept.back();
}

NumberText::NumberText(const QFont &font)
    : m_font(font)
    , m_rawFont(QRawFont::fromFont(font))
{
    // Each early return leaves m_usable false, and with it every text goes to the text engine.
    if (!m_rawFont.isValid() || font.underline() || font.overline() || font.strikeOut())
        return;
    const QString characters = kCharacters.toString();
    const QList<quint32> glyphs = m_rawFont.glyphIndexesForString(characters);
    // The tables are indexed by position in kCharacters, so there must be exactly one glyph per
    // character. Glyph 0 is the font's mark for a missing character.
    if (glyphs.size() != characters.size() || glyphs.contains(0))
        return;
    const QList<QPointF> advances = m_rawFont.advancesForGlyphIndexes(glyphs);
    for (qsizetype i = 0; i < characters.size(); ++i) {
        m_glyphs[i] = glyphs[i];
        m_advances[i] = advances[i].x();
    }
    m_usable = laysOutPlainly();
}

// Every pair of characters as the text engine lays it out: the same glyphs, the second where
// the first one's advance ends, and the pair as wide as both advances.
bool NumberText::laysOutPlainly() const
{
    // Checking pairs is enough to add single advances later: kerning or a substitution between
    // neighbours shows up in one of the 15 x 15 combinations.
    const QFontMetricsF metrics(m_font);
    for (qsizetype first = 0; first < kCharacters.size(); ++first)
        for (qsizetype second = 0; second < kCharacters.size(); ++second) {
            const QString pair = QString(kCharacters[first]) + kCharacters[second];
            QTextLayout layout(pair, m_font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            // More than one run means the engine split the pair, for instance by taking a
            // character from another font.
            if (runs.size() != 1)
                return false;
            const QList<quint32> glyphs = runs.first().glyphIndexes();
            const QList<QPointF> positions = runs.first().positions();
            // The comparison is exact: if "1" advances by 7 and "." by 3, the second glyph must
            // start at 7 and the pair measure 10.
            if (glyphs != QList<quint32> { m_glyphs[first], m_glyphs[second] }
                || positions.size() != 2 || positions[1].x() - positions[0].x() != m_advances[first]
                || metrics.horizontalAdvance(pair) != m_advances[first] + m_advances[second])
                return false;
        }
    return true;
}

bool NumberText::isPlain(const QString &text) const
{
    if (!m_usable)
        return false;
    // An empty text passes as plain and has the width 0.
    for (const QChar character : text)
        if (!kCharacters.contains(character))
            return false;
    return true;
}

qreal NumberText::width(const QString &text) const
{
    return isPlain(text) ? plainWidth(text) : QFontMetricsF(m_font).horizontalAdvance(text);
}

qreal NumberText::plainWidth(const QString &text) const
{
    qreal width = 0;
    // Callers check isPlain() first: indexOf gives -1 for any other character, which would read
    // outside the table.
    for (const QChar character : text)
        width += m_advances[kCharacters.indexOf(character)];
    return width;
}

void NumberText::draw(QPainter &painter, const QPointF &origin, const QString &text) const
{
    if (!isPlain(text)) {
        painter.save();
        painter.setFont(m_font);
        painter.drawText(origin, text);
        painter.restore();
        return;
    }
    QVarLengthArray<quint32, 32> glyphs;
    QVarLengthArray<QPointF, 32> positions;
    // Positions are relative to the baseline origin: with advances of 7 for digits and 3 for the
    // point, "1.5" has its glyphs at 0, 7 and 10.
    qreal x = 0;
    for (const QChar character : text) {
        const qsizetype at = kCharacters.indexOf(character);
        glyphs.append(m_glyphs[at]);
        positions.append(QPointF(x, 0));
        x += m_advances[at];
    }
    QGlyphRun run;
    run.setRawFont(m_rawFont);
    // The run refers to the two arrays without copying them, so they must live until it is drawn.
    run.setRawData(glyphs.constData(), positions.constData(), glyphs.size());
    painter.drawGlyphRun(origin, run);
}

void NumberText::drawRightAligned(QPainter &painter, const QRect &rect, Qt::Alignment vertical,
                                  const QString &text) const
{
    const QFontMetricsF metrics(m_font);
    const bool plain = isPlain(text);
    const qreal textWidth = plain ? plainWidth(text) : 0;
    // A text exactly as wide as the rectangle still fits and is drawn from the glyphs.
    if (!plain || textWidth > rect.width() || metrics.height() > rect.height()) {
        painter.save();
        painter.setFont(m_font);
        painter.drawText(rect, int(Qt::AlignRight | vertical), text);
        painter.restore();
        return;
    }
    // In a rectangle 20 high, a font 16 high with an ascent of 13 gets a top of 2 and its baseline
    // 15 below the upper edge.
    const qreal top = vertical & Qt::AlignVCenter ? (rect.height() - metrics.height()) / 2 : 0;
    // Adds x and width because QRect::right() lies one pixel short of the edge: x 100, width 60
    // and a text 24 wide start at 136.
    draw(painter, QPointF(rect.x() + rect.width() - textWidth, rect.y() + top + metrics.ascent()),
         text);
}
