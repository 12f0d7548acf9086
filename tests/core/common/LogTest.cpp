#include "core/common/Log.h"

#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

QByteArray logText(const QString &folder)
{
    QFile file(Log::filePath(folder));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Log, MessagesGoToTheFileWithTheirCategory)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(Log::start(folder.path()));
    qCWarning(lcConnection) << "attempt 1 failed";
    qCDebug(lcEditor) << "not enabled, not written";
    Log::stop();
    qCWarning(lcConnection) << "after the log was stopped";

    const QByteArray text = logText(folder.path());
    EXPECT_TRUE(text.contains("warning quendra.connection: attempt 1 failed\n"))
        << text.constData();
    EXPECT_FALSE(text.contains("not enabled"));
    EXPECT_FALSE(text.contains("after the log was stopped"));
}

// A full file is moved aside when the program starts; the oldest of the kept files goes.
TEST(Log, AFullFileIsMovedAsideAtTheStart)
{
    const QTemporaryDir folder;
    const QString path = Log::filePath(folder.path());
    for (const auto &[suffix, content] :
         { std::pair { QString(), QByteArray(Log::kMaxFileSize, 'n') },
           std::pair { QStringLiteral(".1"), QByteArray("first") },
           std::pair { QStringLiteral(".3"), QByteArray("oldest") } }) {
        QFile file(path + suffix);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    ASSERT_TRUE(Log::start(folder.path()));
    qCWarning(lcSettings) << "fresh";
    Log::stop();

    const QByteArray fresh = logText(folder.path());
    EXPECT_TRUE(fresh.endsWith("warning quendra.settings: fresh\n"));
    EXPECT_LT(fresh.size(), 200);
    QFile moved(path + QStringLiteral(".1"));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.size(), Log::kMaxFileSize);
    QFile second(path + QStringLiteral(".2"));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), QByteArray("first"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".3"))); // the oldest went
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".4")));
}

// A crash leaves its signal in the file, and the program still ends on that signal.
TEST(LogDeathTest, ACrashLeavesItsReason)
{
    // The child is forked and writes into this test's folder; each test runs in a process of
    // its own, so no other thread is about.
    GTEST_FLAG_SET(death_test_style, "fast");
    const QTemporaryDir folder;
    EXPECT_EXIT(
        {
            Log::start(folder.path());
            qCCritical(lcEditor) << "about to crash";
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    const QByteArray text = logText(folder.path());
    EXPECT_TRUE(text.contains("critical quendra.editor: about to crash\n")) << text.constData();
    EXPECT_TRUE(text.contains("crash: the program ended on signal SEGV\n")) << text.constData();
}

} // namespace
