/*
 * Keeps the controls of the tool bar and a ReportPreview in step, in both directions. Actions,
 * page box and zoom box call goToPage, setFit or setZoom on the preview, and its signals come back
 * to showPage and showZoom. The preview counts pages from 0, the page box from 1. After setReport
 * the owner has to call pagesChanged, since the preview has no signal for a new number of pages.
 * The preview must outlive the bar, which holds it by reference.
 */
#include "gui/documents/PreviewToolBar.h"

#include "gui/documents/ReportPreview.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>

namespace {

// The zoom choices; 0 stands for the fitted ones.
struct ZoomChoice
{
    const char *caption;
    qreal zoom;
    ReportPreview::Fit fit;
};

// The combo box is filled in this order, and zoomChosen uses its index to look up the entry here.
// The first entry matches the fit a new ReportPreview starts with.
constexpr ZoomChoice kZoomChoices[] = {
    { "Seitenbreite", 0, ReportPreview::Fit::Width },
    { "Ganze Seite", 0, ReportPreview::Fit::WholePage },
    { "50 %", 0.5, ReportPreview::Fit::None },
    { "75 %", 0.75, ReportPreview::Fit::None },
    { "100 %", 1.0, ReportPreview::Fit::None },
    { "150 %", 1.5, ReportPreview::Fit::None },
    { "200 %", 2.0, ReportPreview::Fit::None },
};

} // namespace

PreviewToolBar::PreviewToolBar(ReportPreview &preview, QWidget *parent)
    : QToolBar(parent)
    , pageSpin(new QSpinBox(this))
    , pageCountLabel(new QLabel(this))
    , zoomCombo(new QComboBox(this))
    , m_preview(preview)
{
    setMovable(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto navigation = [this](QStyle::StandardPixmap icon, const QString &text, auto target) {
        QAction *action = addAction(style()->standardIcon(icon), text);
        action->setToolTip(text);
        // The target is worked out at the click, from the page then in view. It may be out of
        // range, such as -1 for the page before the first, because goToPage clamps it.
        connect(action, &QAction::triggered, this,
                [this, target] { m_preview.goToPage(target(m_preview)); });
        m_navigation.append(action);
        return action;
    };
    navigation(QStyle::SP_MediaSkipBackward, QStringLiteral("Erste Seite"),
               [](const ReportPreview &) { return 0; });
    navigation(QStyle::SP_MediaSeekBackward, QStringLiteral("Vorige Seite"),
               [](const ReportPreview &p) { return p.currentPage() - 1; });
    auto *page = new QLabel(QStringLiteral(" Seite "), this);
    page->setBuddy(pageSpin);
    addWidget(page);
    addWidget(pageSpin);
    addWidget(pageCountLabel);
    navigation(QStyle::SP_MediaSeekForward, QStringLiteral("Nächste Seite"),
               [](const ReportPreview &p) { return p.currentPage() + 1; });
    navigation(QStyle::SP_MediaSkipForward, QStringLiteral("Letzte Seite"),
               [](const ReportPreview &p) { return p.pageCount() - 1; });
    addSeparator();
    for (const ZoomChoice &choice : kZoomChoices)
        zoomCombo->addItem(QString::fromUtf8(choice.caption));
    zoomCombo->setToolTip(QStringLiteral("Zoom (auch Strg + Mausrad)"));
    addWidget(zoomCombo);
    addSeparator();
    printAction = addAction(QStringLiteral("Drucken …"));
    printAction->setToolTip(QStringLiteral("Dokument drucken"));

    connect(pageSpin, &QSpinBox::valueChanged, this,
            [this](int page) { m_preview.goToPage(page - 1); });
    connect(&m_preview, &ReportPreview::currentPageChanged, this, &PreviewToolBar::showPage);
    connect(&m_preview, &ReportPreview::zoomChanged, this, &PreviewToolBar::showZoom);
    connect(zoomCombo, &QComboBox::activated, this, &PreviewToolBar::zoomChosen);
    connect(printAction, &QAction::triggered, this, &PreviewToolBar::printRequested);
    pagesChanged();
}

void PreviewToolBar::pagesChanged()
{
    const int pages = m_preview.pageCount();
    // setRange may change the value, and its valueChanged would scroll the preview.
    const QSignalBlocker blocker(pageSpin);
    pageSpin->setRange(pages > 0 ? 1 : 0, pages);
    pageCountLabel->setText(QStringLiteral(" von %1 ").arg(pages));
    for (QAction *action : m_navigation)
        action->setEnabled(pages > 1);
    pageSpin->setEnabled(pages > 1);
    printAction->setEnabled(pages > 0);
    // currentPageChanged may have come while the old range still cut the number off, so the page
    // is set again.
    showPage(m_preview.currentPage());
}

void PreviewToolBar::showPage(int index)
{
    // Unblocked, the new value would go back through goToPage and pull the sheet to its top while
    // the dealer is scrolling through it.
    const QSignalBlocker blocker(pageSpin);
    pageSpin->setValue(m_preview.pageCount() > 0 ? index + 1 : 0);
}

void PreviewToolBar::showZoom(qreal zoom)
{
    zoomCombo->setToolTip(
        QStringLiteral("Zoom: %1 % (auch Strg + Mausrad)").arg(qRound(zoom * 100)));
}

void PreviewToolBar::zoomChosen(int index)
{
    const ZoomChoice &choice = kZoomChoices[index];
    if (choice.fit != ReportPreview::Fit::None)
        m_preview.setFit(choice.fit);
    else
        m_preview.setZoom(choice.zoom);
}
