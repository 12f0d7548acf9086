#pragma once

#include "core/documents/PreparedReport.h"

#include <QAbstractScrollArea>
#include <memory>

// The prepared pages one below the other on a grey desk, as sheets of paper at a zoom factor.
// Only the sheets in view are painted.
class ReportPreview : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class Fit { None, Width, WholePage };

    explicit ReportPreview(QWidget *parent = nullptr);

    void setReport(std::shared_ptr<const PreparedReport> report);
    void clear();
    int pageCount() const;
    // The sheet at the top of the view, from 0.
    int currentPage() const;
    void goToPage(int index);

    qreal zoom() const { return m_zoom; }
    // 1.0 shows the paper at its real size.
    void setZoom(qreal zoom);
    // Keeps the zoom fitted to the window's width or to a whole sheet as the window resizes.
    void setFit(Fit fit);

Q_SIGNALS:
    void currentPageChanged(int index);
    void zoomChanged(qreal zoom);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    qreal pixelsPerTemplatePixel() const;
    // The sheet's rectangle in content coordinates (before scrolling).
    QRectF sheetRect(int index) const;
    // The sheets' places and the scroll ranges, after a change of pages, zoom or size.
    void updateScrollRanges();
    void applyFit();

    std::shared_ptr<const PreparedReport> m_report;
    QList<qreal> m_sheetTops; // content coordinates at the zoom
    qreal m_zoom = 1.0;
    Fit m_fit = Fit::Width;
    int m_lastReportedPage = -1;
};
