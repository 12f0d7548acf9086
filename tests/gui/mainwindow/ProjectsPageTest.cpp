#include "gui/mainwindow/ProjectsPage.h"

#include "CannedPortal.h"
#include "DarkPalette.h"
#include "DealerFixture.h"
#include "UiWait.h"
#include "core/common/StringGrid.h"
#include "core/editor/OrdersInDoubt.h"
#include "core/mainwindow/ProjectsList.h"
#include "gui/common/CellColours.h"
#include "gui/mainwindow/ProjectRowDelegate.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// The grid grows while another request keeps the dealer waiting, with the notice up.
TEST(ProjectsPageTest, AResizeDuringASlowRequestLoadsOnlyAfterIt)
{
    CannedPortal portal;
    portal.answer(CannedPortal::kProjectsPath, CannedPortal::projectsAnswer("40", 40), "text/xml");
    // The times leave room for a slow build on a busy machine: the resize comes while the
    // answer is awaited with the notice up, and has had its chance before the answer comes.
    portal.answer("langsam.php", "fertig", "text/plain", 200, 1500 * kWaitScale);
    portal.notice.cancelWhenShown = false;

    ProjectsPage page(*portal.portal);
    page.resize(600, 150);
    page.show();
    page.LoadProjectsPage(true);
    ASSERT_EQ(portal.hits(CannedPortal::kProjectsPath), 1);
    // Only the request below is slow enough for the notice, however long the first page took.
    portal.datenModul3->setSlowAnswerMs(200 * kWaitScale);
    const int hiddenBefore = portal.notice.timesHidden;

    int loadsDuringTheWait = -1;
    bool noticeUpAfterTheResize = false;
    QTimer::singleShot(500 * kWaitScale, &page, [&] {
        page.resize(600, 600); // more rows come into view
        letEventsRun(300 * kWaitScale); // what the resize asked for has had its chance
        loadsDuringTheWait = portal.hits(CannedPortal::kProjectsPath) - 1;
        noticeUpAfterTheResize = portal.notice.isShown();
    });
    EXPECT_EQ(
        portal.datenModul3->GetWithRetry(portal.datenModul.Webroot + QStringLiteral("langsam.php")),
        QStringLiteral("fertig"));
    EXPECT_EQ(loadsDuringTheWait, 0);
    EXPECT_TRUE(noticeUpAfterTheResize); // "Abbrechen" stayed within reach
    EXPECT_EQ(portal.notice.timesHidden - hiddenBefore, 1);

    // Once the request is over, the rows that came into view are filled.
    ASSERT_TRUE(waitUntil([&] { return portal.hits(CannedPortal::kProjectsPath) == 2; }, 5000));
    EXPECT_EQ(portal.mostAtOnce(), 1);
    EXPECT_FALSE(page.projectsGrid().cell(0, page.visibleRows() - 1).isEmpty());
}

// A project's row in its own colours (a quote's navy text on white); selected, its text takes
// the selection's text colour, so that it stays readable on the bar.
TEST(ProjectsPageTest, ASelectedRowIsWrittenInTheSelectionsTextColour)
{
    StringGrid grid(9);
    grid.setGridRowCount(2);
    grid.setFixedRows(1);
    grid.setCell(ProjectsList::ColumnTextColour, 1, QStringLiteral("8388608")); // navy
    grid.setCell(ProjectsList::ColumnBackground, 1, QStringLiteral("16777215")); // white
    grid.setCell(ProjectsList::ColumnDokument, 1, QStringLiteral("Angebot WWWWWWWW"));
    ProjectRowDelegate delegate(grid, nullptr);
    const QColor navy(0, 0, 128);
    for (const bool selected : { false, true }) {
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 200, 20);
        option.palette.setColor(QPalette::Highlight, QColor(0, 0, 255));
        option.palette.setColor(QPalette::HighlightedText, QColor(Qt::white));
        option.state = selected ? QStyle::State_Selected : QStyle::State_None;
        QImage drawn(option.rect.size(), QImage::Format_RGB32);
        drawn.fill(Qt::gray);
        {
            QPainter painter(&drawn);
            delegate.paint(&painter, option, grid.index(0, ProjectsList::ColumnDokument));
        }
        int navyPixels = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                navyPixels += drawn.pixelColor(x, y) == navy ? 1 : 0;
        EXPECT_EQ(navyPixels > 0, !selected) << (selected ? "selected" : "not selected");
    }
}

// A project whose order is in doubt says so in its row, and its tooltip says what to do; selected,
// a row keeps the portal's colour under the selection's, so that an ordered one still looks it.
TEST(ProjectsPageTest, AnOrderInDoubtIsMarkedAndASelectedRowKeepsItsStateColour)
{
    CannedPortal portal;
    portal.answer(CannedPortal::kProjectsPath, CannedPortal::projectsAnswer("3", 3), "text/xml");
    OrdersInDoubt(portal.datenModul.ProgramDir)
        .remember({ portal.datenModul.Webroot, portal.datenModul.Benutzer, 2 },
                  { QDateTime(QDate(2027, 1, 5), QTime(14, 3)),
                    QStringLiteral("Die Antwort war leer.") });
    ProjectsPage page(*portal.portal);
    page.resize(700, 300);
    page.show();
    page.LoadProjectsPage(true);
    QTableView &view = *page.ProjekteStringGrid;
    ASSERT_GT(view.model()->rowCount(), 2);
    for (int row = 0; row < 3; ++row) {
        const QString doubt = page.projectsGrid().cell(ProjectsList::ColumnOrderInDoubt, row + 1);
        EXPECT_EQ(doubt.startsWith(QStringLiteral("Bestellung unklar: Dieses Projekt wurde "
                                                  "bestellt, am 5.1.2027 um 14:03 Uhr; Die "
                                                  "Antwort war leer.")),
                  row == 1)
            << doubt.toStdString();
    }
    // The mark beside the document, and the tooltip over the row.
    struct Shown : ProjectRowDelegate
    {
        using ProjectRowDelegate::ProjectRowDelegate;
        QString text(const QModelIndex &index) const
        {
            QStyleOptionViewItem option;
            initStyleOption(&option, index);
            return option.text;
        }
    };
    const Shown delegateOfPage(page.projectsGrid(), nullptr);
    EXPECT_EQ(delegateOfPage.text(view.model()->index(1, ProjectsList::ColumnDokument)),
              QStringLiteral("Angebot (Bestellung unklar)"));
    EXPECT_EQ(delegateOfPage.text(view.model()->index(0, ProjectsList::ColumnDokument)),
              QStringLiteral("Angebot"));
    const QRect cell = view.visualRect(view.model()->index(1, ProjectsList::ColumnDokument));
    QHelpEvent help(QEvent::ToolTip, cell.center(), view.viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(view.viewport(), &help);
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("Bestellung unklar: ")))
        << QToolTip::text().toStdString();

    // Two selected rows of different state colours still look different.
    StringGrid grid(ProjectsList::kColumns);
    grid.setGridRowCount(3);
    grid.setFixedRows(1);
    for (const int row : { 1, 2 }) {
        grid.setCell(ProjectsList::ColumnTextColour, row, QStringLiteral("0"));
        grid.setCell(ProjectsList::ColumnDokument, row, QStringLiteral("Angebot"));
    }
    grid.setCell(ProjectsList::ColumnBackground, 1, QStringLiteral("16777215")); // white
    grid.setCell(ProjectsList::ColumnBackground, 2, QStringLiteral("65280")); // green
    ProjectRowDelegate delegate(grid, nullptr);
    QList<QRgb> faces;
    for (const int row : { 1, 2 }) {
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 200, 20);
        option.palette.setColor(QPalette::Highlight, QColor(0, 0, 255));
        option.state = QStyle::State_Selected;
        QImage drawn(option.rect.size(), QImage::Format_RGB32);
        {
            QPainter painter(&drawn);
            delegate.paint(&painter, option, grid.index(row - 1, ProjectsList::ColumnDokument));
        }
        faces.append(drawn.pixel(199, 0));
    }
    EXPECT_NE(faces[0], faces[1]);
    EXPECT_NE(faces[0], QColor(0, 0, 255).rgb());
}

// The lines between the portal's light rows on a dark desktop: the palette's grid line colour,
// not the style's near-black.
TEST(ProjectsPageTest, TheGridLinesTakeThePalettesColour)
{
    CannedPortal portal;
    portal.answer(CannedPortal::kProjectsPath, CannedPortal::projectsAnswer("5", 5), "text/xml");
    ProjectsPage page(*portal.portal);
    page.setPalette(darkPalette());
    page.resize(700, 300);
    page.show();
    page.LoadProjectsPage(true);
    QTableView &view = *page.ProjekteStringGrid;
    ASSERT_GT(view.model()->rowCount(), 1);
    const QImage drawn = view.viewport()->grab().toImage();
    const int column = ProjectsList::ColumnDokument;
    const QPoint line(view.columnViewportPosition(column) + view.columnWidth(column) - 1,
                      view.rowViewportPosition(0) + view.rowHeight(0) / 2);
    EXPECT_EQ(drawn.pixel(line), CellColours::gridLines(page.palette()).rgb());
}

class ProjectsPageAgainstThePortal : public DealerFixture
{
protected:
    // The grid row of the first project whose document is this designation.
    int rowOf(ProjectsPage &page, const QString &designation)
    {
        StringGrid &grid = page.projectsGrid();
        for (int row = grid.fixedRows(); row < grid.gridRowCount(); ++row)
            if (grid.cell(ProjectsList::ColumnDokument, row) == designation)
                return row;
        return -1;
    }
    // The grid's context menu at the row, as a right click brings it up: the entries and
    // whether each can be chosen; the entry named `choose` is chosen, if any.
    QStringList menuAt(ProjectsPage &page, int row, const QString &choose = QString())
    {
        QTableView *view = page.ProjekteStringGrid;
        const QPoint at
            = view->visualRect(page.projectsGrid().index(page.projectsGrid().modelRow(row),
                                                         ProjectsList::ColumnDokument))
                  .center();
        QStringList entries;
        QTimer::singleShot(0, view, [&] {
            EXPECT_TRUE(waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction *chosen = nullptr;
            for (QAction *action : menu->actions()) {
                entries.append(action->isEnabled() ? action->text()
                                                   : action->text() + QStringLiteral(" (aus)"));
                if (action->text() == choose)
                    chosen = action;
            }
            if (chosen)
                menu->setActiveAction(chosen);
            QTest::keyClick(menu, chosen ? Qt::Key_Return : Qt::Key_Escape);
        });
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &click);
        return entries;
    }
};

// A right click selects the project under the pointer and offers both copies for a quote, only
// the duplicate for an order; the buttons beside "Erstellen" follow the selection.
TEST_F(ProjectsPageAgainstThePortal, TheCopyCommandsFollowTheProjectClickedOn)
{
    ProjectsPage page(portal);
    page.resize(1000, 500);
    page.show();
    page.LoadProjectsPage(true);
    EXPECT_FALSE(page.AlsBestellungBitBtn->isEnabled());
    EXPECT_FALSE(page.DuplizierenBitBtn->isEnabled());
    QList<std::pair<qlonglong, ProjectCopy::Kind>> requested;
    QObject::connect(&page, &ProjectsPage::projectCopyRequested, &page,
                     [&](qlonglong id, ProjectCopy::Kind kind) {
                         requested.append({ id, kind });
                     });

    const int quote = rowOf(page, QStringLiteral("Angebot"));
    const int order = rowOf(page, QStringLiteral("Bestellung"));
    ASSERT_GT(quote, 0);
    ASSERT_GT(order, 0);
    const auto idIn = [&](int row) {
        return page.projectsGrid().cell(ProjectsList::ColumnId, row).toLongLong();
    };

    EXPECT_EQ(menuAt(page, order, QStringLiteral("Duplizieren")),
              QStringList({ QStringLiteral("Als Bestellung übernehmen (aus)"),
                            QStringLiteral("Duplizieren") }));
    ASSERT_TRUE(page.projectsList().selectedProject());
    EXPECT_EQ(page.projectsList().selectedProject()->id.toLongLong(), idIn(order));
    EXPECT_FALSE(page.AlsBestellungBitBtn->isEnabled());
    EXPECT_TRUE(page.DuplizierenBitBtn->isEnabled());

    EXPECT_EQ(menuAt(page, quote, QStringLiteral("Als Bestellung übernehmen")),
              QStringList(
                  { QStringLiteral("Als Bestellung übernehmen"), QStringLiteral("Duplizieren") }));
    EXPECT_TRUE(page.AlsBestellungBitBtn->isEnabled());
    page.DuplizierenBitBtn->click();

    const QList<std::pair<qlonglong, ProjectCopy::Kind>> expected {
        { idIn(order), ProjectCopy::Kind::Duplicate },
        { idIn(quote), ProjectCopy::Kind::AsOrder },
        { idIn(quote), ProjectCopy::Kind::Duplicate },
    };
    EXPECT_EQ(requested, expected);
}

} // namespace
