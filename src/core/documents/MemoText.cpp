/*
 * Breaks a memo's text into lines once, in the constructor, and keeps each line's top and height
 * in two parallel lists. Measuring, splitting between pages and drawing all read those lists, so
 * they agree on where every line sits. Drawing adds only what depends on the place on the sheet:
 * rotation, gaps, vertical alignment and clipping.
 */
#include "core/documents/MemoText.h"

#include <QPainter>
#include <QTextOption>

namespace {

Qt::Alignment horizontalAlignment(ReportObject::HAlign alignment)
{
    switch (alignment) {
    case ReportObject::HAlign::Center:
        return Qt::AlignHCenter;
    case ReportObject::HAlign::Right:
        return Qt::AlignRight;
    case ReportObject::HAlign::Block:
        return Qt::AlignJustify;
    case ReportObject::HAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

// The box as the text sees it: turned by a quarter, its width is the box's height.
QSizeF turnedSize(const ReportObject &memo, QSizeF size)
{
    return memo.rotation == 90 || memo.rotation == 270 ? size.transposed() : size;
}

QSizeF turnedSize(const ReportObject &memo)
{
    return turnedSize(memo, memo.rect.size());
}

} // namespace

// Keeps a reference to the memo, not a copy: the memo must outlive this object, because draw()
// still reads its gaps, colour and alignment.
MemoText::MemoText(const ReportObject &memo, const RichText &text)
    : m_memo(memo)
    , m_layout(text.text, memo.font)
{
    QTextOption option(horizontalAlignment(memo.hAlign));
    option.setWrapMode(memo.wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    m_layout.setTextOption(option);
    m_layout.setFormats(text.formats);
    m_layout.setCacheEnabled(true);
    // Gaps wider than the memo would give a negative width, so at least one pixel is left.
    const qreal width = std::max<qreal>(1, turnedSize(memo).width() - 2 * memo.gapX);
    qreal y = 0;
    m_layout.beginLayout();
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        m_lineTops.append(y);
        m_lineHeights.append(line.height());
        m_widerThanMemo = m_widerThanMemo || line.naturalTextWidth() > width;
        y += line.height() + memo.lineSpacing;
    }
    m_layout.endLayout();
}

qreal MemoText::height(int first, int end) const
{
    if (end < 0)
        end = lineCount();
    if (first >= end)
        return 0;
    return m_lineTops[end - 1] + m_lineHeights[end - 1] - m_lineTops[first];
}

// Returns 0 when not even the line at `first` fits, so a caller that splits text must not expect
// progress from every call.
int MemoText::linesFitting(int first, qreal space) const
{
    int end = first;
    while (end < lineCount() && height(first, end + 1) <= space)
        ++end;
    return end - first;
}

void MemoText::draw(QPainter &painter, const QRectF &placed, int first, int end) const
{
    end = end < 0 ? lineCount() : std::min(end, lineCount());
    if (first >= end)
        return;
    painter.save();
    QRectF rect = placed;
    if (m_memo.rotation != 0) {
        // Drawn upright in a box of the turned size around the origin, then turned into place.
        painter.translate(placed.center());
        // QPainter turns clockwise for positive angles; the minus makes the memo's angle run
        // counter-clockwise.
        painter.rotate(-m_memo.rotation);
        const QSizeF size = turnedSize(m_memo, placed.size());
        rect = QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
    }
    const QRectF inner = rect.adjusted(m_memo.gapX, m_memo.gapY, -m_memo.gapX, -m_memo.gapY);
    qreal top = inner.top();
    // A part of a split text starts at the top; only a whole text has spare height to share out.
    // With 30 inside and 20 of text, centring moves it down by 5.
    if (first == 0 && end == lineCount()) {
        const qreal spare = inner.height() - height();
        if (m_memo.vAlign == ReportObject::VAlign::Center)
            top += spare / 2;
        else if (m_memo.vAlign == ReportObject::VAlign::Bottom)
            top += spare;
    }
    painter.setPen(m_memo.textColor);
    // Lines that do not fit the memo's height are cut off; a word wider than the memo runs past
    // its sides up to the sheet's edge.
    constexpr qreal kBeyondAnySheet = 100000;
    painter.setClipRect(QRectF(rect.left() - kBeyondAnySheet, rect.top(),
                               rect.width() + 2 * kBeyondAnySheet, rect.height()),
                        Qt::IntersectClip);
    // Each line carries its own top from the layout, so the top of the first drawn line is taken
    // off again; otherwise a continued text would start too low.
    const QPointF origin(inner.left(), top - m_lineTops[first]);
    for (int i = first; i < end; ++i)
        m_layout.lineAt(i).draw(&painter, origin);
    painter.restore();
}
