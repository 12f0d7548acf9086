#include "gui/editor/TotalField.h"

#include "gui/common/NumberText.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

TotalField::TotalField(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TotalField::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleDescription(text);
    update(contentsRect());
}

QSize TotalField::sizeHint() const
{
    // Room for a total of ten digits before the comma.
    const QSize text(fontMetrics().horizontalAdvance(QStringLiteral("9999999999,99")),
                     fontMetrics().height());
    return text + rect().size() - textRect().size();
}

QRect TotalField::textRect() const
{
    // As far from the frame as a framed label keeps its text: half an "x", at least the margin.
    const int right = qMax(kMargin, fontMetrics().horizontalAdvance(u'x') / 2);
    return contentsRect().adjusted(kMargin, kMargin, -right, -kMargin);
}

void TotalField::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (!contentsRect().contains(event->rect()))
        drawFrame(&painter);
    // Right-aligned and centred as QPainter::drawText places a line in a rectangle.
    const QRect area = textRect();
    const NumberText &layout = NumberText::of(font());
    const QFontMetricsF metrics(font());
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(painter,
                QPointF(area.x() + area.width() - layout.width(m_text),
                        area.y() + (area.height() - metrics.height()) / 2 + metrics.ascent()),
                m_text);
}
