#pragma once

#include "core/documents/ReportTemplate.h"
#include "core/documents/RichText.h"

#include <QTextLayout>

class QPainter;

// The text of one printed memo, broken into lines once: measured by the layout, drawn by the
// painter, and split between pages at a line boundary.
class MemoText
{
public:
    MemoText(const ReportObject &memo, const RichText &text);
    MemoText(const MemoText &) = delete;
    MemoText &operator=(const MemoText &) = delete;

    QString text() const { return m_layout.text(); }
    int lineCount() const { return int(m_lineTops.size()); }
    // Whether a word wider than the memo runs past its sides: a word is never broken, so that
    // an amount always prints whole.
    bool widerThanMemo() const { return m_widerThanMemo; }
    // Whether a line begins only below `space`, so that a memo of that height would not show it.
    bool losesLinesBelow(qreal space) const
    {
        return !m_lineTops.isEmpty() && m_lineTops.last() >= space;
    }
    // Height of the lines [first, end) with the memo's line spacing between them.
    qreal height(int first = 0, int end = -1) const;
    // How many lines from `first` on fit into `space`.
    int linesFitting(int first, qreal space) const;

    // Draws the lines [first, end) into the memo's rectangle on the page, inside its gaps, and
    // aligned vertically when the whole text is drawn.
    void draw(QPainter &painter, const QRectF &rect, int first, int end) const;

private:
    const ReportObject &m_memo;
    QTextLayout m_layout;
    QList<qreal> m_lineTops; // from the top of the first line
    QList<qreal> m_lineHeights;
    bool m_widerThanMemo = false;
};
