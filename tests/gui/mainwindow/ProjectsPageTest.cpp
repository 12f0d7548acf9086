#include "gui/mainwindow/ProjectsPage.h"

#include "CannedPortal.h"
#include "UiWait.h"
#include "core/common/StringGrid.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The grid grows while another request keeps the dealer waiting, with the notice up.
TEST(ProjectsPageTest, AResizeDuringASlowRequestLoadsOnlyAfterIt)
{
    CannedPortal portal;
    portal.answer(CannedPortal::kProjectsPath, CannedPortal::projectsAnswer("40", 40), "text/xml");
    portal.answer("langsam.php", "fertig", "text/plain", 200, 1500);
    portal.notice.cancelWhenShown = false;
    portal.datenModul3->setSlowAnswerMs(200);

    ProjectsPage page(*portal.portal);
    page.resize(600, 150);
    page.show();
    page.LoadProjectsPage(true);
    ASSERT_EQ(portal.hits(CannedPortal::kProjectsPath), 1);

    int loadsDuringTheWait = -1;
    bool noticeUpAfterTheResize = false;
    QTimer::singleShot(500, &page, [&] {
        page.resize(600, 600); // more rows come into view
        letEventsRun(300); // what the resize asked for has had its chance
        loadsDuringTheWait = portal.hits(CannedPortal::kProjectsPath) - 1;
        noticeUpAfterTheResize = portal.notice.isShown();
    });
    EXPECT_EQ(
        portal.datenModul3->GetWithRetry(portal.datenModul.Webroot + QStringLiteral("langsam.php")),
        QStringLiteral("fertig"));
    EXPECT_EQ(loadsDuringTheWait, 0);
    EXPECT_TRUE(noticeUpAfterTheResize); // "Abbrechen" stayed within reach
    EXPECT_EQ(portal.notice.timesHidden, 1);

    // Once the request is over, the rows that came into view are filled.
    ASSERT_TRUE(waitUntil([&] { return portal.hits(CannedPortal::kProjectsPath) == 2; }, 5000));
    EXPECT_EQ(portal.mostAtOnce(), 1);
    EXPECT_FALSE(page.projectsGrid().cell(0, page.visibleRows() - 1).isEmpty());
}

} // namespace
