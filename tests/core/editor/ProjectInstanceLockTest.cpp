#include "core/editor/ProjectInstanceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One editor per project on this computer: a second lock is refused and says who holds it, and
// is taken once the first is let go. A lock file another computer left is taken over; the
// folder is that of every user of the computer.
TEST(ProjectInstanceLockTest, OneInstanceHoldsAProjectAndAForeignLeftoverIsTakenOver)
{
    QTemporaryDir folder;
    const QString portal = QStringLiteral("https://portal.example:8443/");
    auto first = std::make_unique<ProjectInstanceLock>(folder.path(), QStringLiteral("K10001"),
                                                       portal, 77);
    ProjectInstanceLock second(folder.path(), QStringLiteral("K10001"), portal, 77);
    ASSERT_TRUE(first->tryLock());
    EXPECT_FALSE(second.tryLock());
    EXPECT_TRUE(second.holder().contains(QString::number(QCoreApplication::applicationPid())))
        << second.holder().toStdString();
    // Another project, dealer or portal is another lock.
    EXPECT_TRUE(ProjectInstanceLock(folder.path(), QStringLiteral("K10001"), portal, 78).tryLock());
    EXPECT_TRUE(ProjectInstanceLock(folder.path(), QStringLiteral("K10002"), portal, 77).tryLock());
    EXPECT_TRUE(ProjectInstanceLock(folder.path(), QStringLiteral("K10001"),
                                    QStringLiteral("https://andere.example/"), 77)
                    .tryLock());
    first.reset();
    EXPECT_TRUE(second.tryLock());

    ProjectInstanceLock leftover(folder.path(), QStringLiteral("K10001"), portal, 79);
    QFile foreign(leftover.filePath());
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("4711\nquendra-tellaro\nANDERER-PC\n");
    foreign.close();
    EXPECT_TRUE(leftover.tryLock());

    const QString machineWide = ProjectInstanceLock::machineWideFolder();
    EXPECT_FALSE(machineWide.startsWith(QDir::homePath())) << machineWide.toStdString();
}

} // namespace
