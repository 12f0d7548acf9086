#include "core/settings/AtomicFile.h"

#include "core/answers/Errors.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A file system of 64 KB of its own, mounted for the test and gone with it.
class SmallFileSystem
{
public:
    SmallFileSystem()
    {
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      { QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                        QStringLiteral("-o"), QStringLiteral("size=64k"),
                                        QStringLiteral("tmpfs"), m_folder.path() })
            == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), { m_folder.path() });
    }
    bool mounted() const { return m_mounted; }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }
    // Takes the free space but a little.
    void fill() const
    {
        QFile filler(filePath(QStringLiteral("voll")));
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(1024, 'x');
        while (filler.write(block) == block.size() && filler.flush()) { }
    }

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
};

// On a full disk the old file stays as it was and the write is refused, whichever way it is
// written: a small file that fits into the write buffer, a large one, and one streamed in (a
// download, a PDF).
TEST(AtomicFileTest, AFullDiskKeepsTheOldFileAndIsReported)
{
    const SmallFileSystem disk;
    if (!disk.mounted())
        GTEST_SKIP() << "needs to mount a tmpfs (as root): the full disk is not tried";
    const QString file = disk.filePath(QStringLiteral("journal.json"));
    const QByteArray old(20000, 'a');
    saveFileAtomically(file, old);
    disk.fill();

    for (const int size : { 8000, 40000 }) {
        EXPECT_THROW(saveFileAtomically(file, QByteArray(size, 'b')), FileError) << size;
        QFile kept(file);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), old) << size;
    }
    QSaveFile streamed(file);
    ASSERT_TRUE(streamed.open(QIODevice::WriteOnly));
    streamed.write(QByteArray(4000, 'c'));
    EXPECT_THROW(commitWhole(streamed, file), FileError);
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), old);
    EXPECT_EQ(QDir(disk.filePath(QString())).entryList(QDir::Files).size(), 2) << "no leftover";
}

} // namespace
