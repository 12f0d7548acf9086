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
    constexpr auto Taken = ProjectInstanceLock::Outcome::Taken;
    QTemporaryDir folder;
    const QString portal = QStringLiteral("https://portal.example:8443/");
    const auto lock = [&](const char *dealer, const QString &at, qlonglong project) {
        return std::make_unique<ProjectInstanceLock>(folder.path(), QString::fromLatin1(dealer), at,
                                                     project);
    };
    auto first = lock("K10001", portal, 77);
    const auto second = lock("K10001", portal, 77);
    ASSERT_EQ(first->take(), Taken);
    EXPECT_EQ(second->take(), ProjectInstanceLock::Outcome::HeldElsewhere);
    EXPECT_TRUE(second->holder().contains(QString::number(QCoreApplication::applicationPid())))
        << second->holder().toStdString();
    // Another project, dealer or portal is another lock.
    EXPECT_EQ(lock("K10001", portal, 78)->take(), Taken);
    EXPECT_EQ(lock("K10002", portal, 77)->take(), Taken);
    EXPECT_EQ(lock("K10001", QStringLiteral("https://andere.example/"), 77)->take(), Taken);
    first.reset();
    EXPECT_EQ(second->take(), Taken);

    ProjectInstanceLock leftover(folder.path(), QStringLiteral("K10001"), portal, 79);
    QFile foreign(leftover.filePath());
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("4711\nquendra-tellaro\nANDERER-PC\n");
    foreign.close();
    EXPECT_EQ(leftover.take(), Taken);

    // A folder that takes no lock file is no lock held by another window.
    QFile notAFolder(folder.filePath(QStringLiteral("Datei")));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    EXPECT_EQ(
        ProjectInstanceLock(notAFolder.fileName(), QStringLiteral("K10001"), portal, 77).take(),
        ProjectInstanceLock::Outcome::NotWritable);

    const QString machineWide = ProjectInstanceLock::machineWideFolder();
    EXPECT_FALSE(machineWide.startsWith(QDir::homePath())) << machineWide.toStdString();
}

} // namespace
