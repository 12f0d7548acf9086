#include "gui/common/NumberText.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QVarLengthArray>
#include <memory>
#include <vector>

namespace {

// A window paints in a handful of fonts; the oldest layout makes room beyond that.
constexpr std::size_t kKeptFonts = 8;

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
    std::vector<std::unique_ptr<NumberText>> &kept = keptLayouts();
    for (const std::unique_ptr<NumberText> &layout : kept)
        if (layout->font() == font)
            return *layout;
    if (kept.empty())
        qAddPostRoutine(forgetLayouts);
    else if (kept.size() == kKeptFonts)
        kept.erase(kept.begin());
    kept.push_back(std::make_unique<NumberText>(font));
    return *kept.back();
}

NumberText::NumberText(const QFont &font)
    : m_font(font)
    , m_rawFont(QRawFont::fromFont(font))
{
    if (!m_rawFont.isValid())
        return;
    const QString characters = kCharacters.toString();
    const QList<quint32> glyphs = m_rawFont.glyphIndexesForString(characters);
    if (glyphs.size() != characters.size() || glyphs.contains(0))
        return;
    const QList<QPointF> advances = m_rawFont.advancesForGlyphIndexes(glyphs);
    for (qsizetype i = 0; i < characters.size(); ++i) {
        m_glyphs[i] = glyphs[i];
        m_advances[i] = advances[i].x();
    }
    // Every pair as the text engine lays it out: a kerning pair or a ligature among the
    // characters of numbers leaves this font to the text engine.
    const QFontMetricsF metrics(font);
    for (qsizetype first = 0; first < characters.size(); ++first)
        for (qsizetype second = 0; second < characters.size(); ++second) {
            const QString pair = QString(characters[first]) + characters[second];
            if (metrics.horizontalAdvance(pair) != m_advances[first] + m_advances[second])
                return;
        }
    m_usable = true;
}

bool NumberText::isPlain(const QString &text) const
{
    if (!m_usable)
        return false;
    for (const QChar character : text)
        if (!kCharacters.contains(character))
            return false;
    return true;
}

qreal NumberText::width(const QString &text) const
{
    if (!isPlain(text))
        return QFontMetricsF(m_font).horizontalAdvance(text);
    qreal width = 0;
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
    qreal x = 0;
    for (const QChar character : text) {
        const qsizetype at = kCharacters.indexOf(character);
        glyphs.append(m_glyphs[at]);
        positions.append(QPointF(x, 0));
        x += m_advances[at];
    }
    QGlyphRun run;
    run.setRawFont(m_rawFont);
    run.setRawData(glyphs.constData(), positions.constData(), glyphs.size());
    painter.drawGlyphRun(origin, run);
}
