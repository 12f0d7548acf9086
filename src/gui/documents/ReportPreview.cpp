/*
 * Lays the report's pages out as one tall column in content coordinates and paints the part the
 * scroll bars bring into the viewport. updateScrollRanges rebuilds m_sheetTops from the pages and
 * m_zoom; sheetRect reads it, and through it currentPage, goToPage and painting, so it must run
 * after a change of report or zoom before these can answer for the new state. applyFit derives
 * m_zoom from the viewport unless a fixed zoom was set. Scrolling reports a new current page
 * through currentPageChanged.
 */
#include "gui/documents/ReportPreview.h"

#include "core/documents/ReportPainter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

constexpr int kDeskMargin = 16;
constexpr qreal kMinimumZoom = 0.1;
constexpr qreal kMaximumZoom = 5.0;

} // namespace

ReportPreview::ReportPreview(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setAccessibleName(QStringLiteral("Vorschau"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
}

void ReportPreview::setReport(std::shared_ptr<const PreparedReport> report)
{
    m_report = std::move(report);
    m_lastReportedPage = -1;
    applyFit();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    // Setting a scroll bar that is at 0 to 0 moves nothing and reports nothing, so the page is
    // sent here.
    Q_EMIT currentPageChanged(currentPage());
}

void ReportPreview::clear()
{
    setReport(nullptr);
}

int ReportPreview::pageCount() const
{
    return m_report ? int(m_report->pages.size()) : 0;
}

qreal ReportPreview::pixelsPerTemplatePixel() const
{
    // Page sizes are in units of 1/96 inch. At zoom 1.5 on a screen of 120 dpi one unit takes 1.5
    // * 120 / 96 = 1.875 pixels.
    return m_zoom * logicalDpiX() / 96.0;
}

QRectF ReportPreview::sheetRect(int index) const
{
    // Needs a report and a valid index. The sheet is centred: 800 pixels wide in a viewport of
    // 1000 it starts at 100, while one of 1200 gets a column of 1232 and starts at 16, the desk
    // margin.
    const QSizeF size = m_report->pages[index].size * pixelsPerTemplatePixel();
    const qreal widest = std::max<qreal>(viewport()->width(), size.width() + 2 * kDeskMargin);
    return QRectF(QPointF((widest - size.width()) / 2, m_sheetTops.value(index)), size);
}

int ReportPreview::currentPage() const
{
    if (pageCount() == 0)
        return 0;
    // The line that decides lies a third of the way down the view: scrolled to 1000 in a view 900
    // high it is at 1300, and the next sheet counts once its top has reached it.
    const qreal middle = verticalScrollBar()->value() + viewport()->height() / 3.0;
    for (int index = 0; index < pageCount(); ++index) {
        if (sheetRect(index).bottom() + kDeskMargin > middle)
            return index;
    }
    return pageCount() - 1;
}

void ReportPreview::goToPage(int index)
{
    if (pageCount() == 0)
        return;
    index = std::clamp(index, 0, pageCount() - 1);
    verticalScrollBar()->setValue(int(sheetRect(index).top()) - kDeskMargin);
}

void ReportPreview::setZoom(qreal zoom)
{
    m_fit = Fit::None;
    // Read before the zoom changes, while m_sheetTops and m_zoom still belong together.
    const int page = currentPage();
    m_zoom = std::clamp(zoom, kMinimumZoom, kMaximumZoom);
    updateScrollRanges();
    goToPage(page);
    viewport()->update();
    Q_EMIT zoomChanged(m_zoom);
}

void ReportPreview::setFit(Fit fit)
{
    m_fit = fit;
    const int page = currentPage();
    applyFit();
    goToPage(page);
}

void ReportPreview::applyFit()
{
    if (m_fit != Fit::None && pageCount() > 0) {
        // The first sheet stands for all of them. At 96 dpi a sheet 800 wide in a view of 1032
        // gets (1032 - 32) / 800 = 1.25; a view narrower than its margins gives a negative value,
        // which the clamp lifts to 0.1.
        const QSizeF sheet = m_report->pages.first().size * (logicalDpiX() / 96.0);
        const qreal byWidth = (viewport()->width() - 2 * kDeskMargin) / sheet.width();
        const qreal byHeight = (viewport()->height() - 2 * kDeskMargin) / sheet.height();
        m_zoom = std::clamp(m_fit == Fit::Width ? byWidth : std::min(byWidth, byHeight),
                            kMinimumZoom, kMaximumZoom);
        Q_EMIT zoomChanged(m_zoom);
    }
    updateScrollRanges();
    viewport()->update();
}

void ReportPreview::updateScrollRanges()
{
    m_sheetTops.clear();
    // Two sheets 1000 high get the tops 16 and 1032; the column ends at 2032 + 16 = 2048, so a
    // view 900 high scrolls from 0 to 1148.
    qreal top = kDeskMargin;
    for (int index = 0; index < pageCount(); ++index) {
        m_sheetTops.append(top);
        top += m_report->pages[index].size.height() * pixelsPerTemplatePixel() + kDeskMargin;
    }
    if (pageCount() == 0) {
        verticalScrollBar()->setRange(0, 0);
        horizontalScrollBar()->setRange(0, 0);
        return;
    }
    const QRectF last = sheetRect(pageCount() - 1);
    qreal widest = 0;
    for (const PreparedPage &page : m_report->pages)
        widest = std::max(widest, page.size.width() * pixelsPerTemplatePixel());
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(
        0, std::max(0, int(last.bottom()) + kDeskMargin - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(
        0, std::max(0, int(widest) + 2 * kDeskMargin - viewport()->width()));
}

void ReportPreview::paintEvent(QPaintEvent *event)
{
    if (pageCount() == 0)
        return;
    QPainter painter(viewport());
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRectF visible = QRectF(event->rect()).translated(scroll);
    for (int index = 0; index < pageCount(); ++index) {
        const QRectF sheet = sheetRect(index);
        if (sheet.top() > visible.bottom())
            break;
        if (!sheet.intersects(visible))
            continue;
        const QRectF onScreen = sheet.translated(-scroll);
        painter.fillRect(onScreen.translated(3, 3), QColor(0, 0, 0, 60));
        painter.fillRect(onScreen, Qt::white);
        painter.save();
        painter.setClipRect(onScreen);
        painter.translate(onScreen.topLeft());
        painter.scale(pixelsPerTemplatePixel(), pixelsPerTemplatePixel());
        ReportPainter::paintPage(painter, *m_report, index);
        painter.restore();
    }
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    applyFit();
}

void ReportPreview::scrollContentsBy(int, int)
{
    viewport()->update();
    const int page = currentPage();
    if (page != m_lastReportedPage) {
        m_lastReportedPage = page;
        Q_EMIT currentPageChanged(page);
    }
}

void ReportPreview::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        setZoom(m_zoom * (event->angleDelta().y() > 0 ? 1.1 : 1 / 1.1));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}
