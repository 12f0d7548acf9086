#include "core/editor/OrdersInDoubt.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An order in doubt is kept for its dealer on its portal, and marked where every user of the
// computer sees it: another user, the same workstation to the portal, finds it as well, until
// the one who sent it settles it.
TEST(OrdersInDoubtTest, KeptPerProjectAndSeenByEveryUserOfTheComputer)
{
    QTemporaryDir alice;
    QTemporaryDir bob;
    QTemporaryDir computer;
    const OrdersInDoubt::Project project { QStringLiteral("https://portal.example/"),
                                           QStringLiteral("K10001"), 17 };
    const QDateTime sent(QDate(2027, 1, 5), QTime(14, 3, 7, 250));
    OrdersInDoubt(alice.path(), computer.path())
        .remember(project, { sent, QStringLiteral("Die Antwort war leer.") });

    const auto own = OrdersInDoubt(alice.path(), computer.path()).find(project);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->sent, sent);
    EXPECT_EQ(own->told, QStringLiteral("Die Antwort war leer."));
    const OrdersInDoubt other(bob.path(), computer.path());
    const auto seen = other.find(project);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->sent, sent);
    EXPECT_EQ(seen->told, OrdersInDoubt::kOrderedByAnotherUser);
    EXPECT_EQ(other.ofDealer(project.portal, project.dealer).keys(), QList<qlonglong> { 17 });
    // Another project, dealer or portal knows nothing of it.
    EXPECT_FALSE(other.find({ project.portal, project.dealer, 18 }));
    EXPECT_FALSE(other.find({ project.portal, QStringLiteral("K10002"), 17 }));
    EXPECT_TRUE(
        other.ofDealer(QStringLiteral("https://andere.example/"), project.dealer).isEmpty());

    OrdersInDoubt(alice.path(), computer.path()).forget(project);
    EXPECT_FALSE(OrdersInDoubt(alice.path(), computer.path()).find(project));
    EXPECT_FALSE(other.find(project));
}

} // namespace
