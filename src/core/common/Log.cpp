/*
 * Copies Qt's log messages into a file and notes there the signal that ends the program. start()
 * rotates the old files, opens the log and then installs the message and crash handlers; stop()
 * takes them out again before closing. Both handlers write through one shared descriptor, which is
 * negative while no log is open.
 */
#include "core/common/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcCommon, "quendra.common", QtInfoMsg)
Q_LOGGING_CATEGORY(lcConnection, "quendra.connection", QtInfoMsg)
Q_LOGGING_CATEGORY(lcEditor, "quendra.editor", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMainWindow, "quendra.mainwindow", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSettings, "quendra.settings", QtInfoMsg)

namespace {

// A plain descriptor, not a QFile: the crash handler may only call what is async-signal-safe.
int g_logFd = -1;
QtMessageHandler g_previousHandler = nullptr;
// Keeps lines from different threads whole and keeps stop() from closing the file during a write.
// The crash handler does not take it, because the interrupted thread may already hold it and the
// program would hang.
QMutex g_writeMutex;

const char *typeName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "?";
}

// write() may accept only part of the data, so the rest is offered again; on an error the
// remainder is dropped. It allocates nothing and takes no lock, which the crash handler depends
// on.
void writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0)
            return;
        data += written;
        size -= size_t(written);
    }
}

void writeMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The line is complete before the lock is taken, so the lock covers only the write.
    const QByteArray line
        = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8()
        + ' ' + typeName(type) + ' ' + (context.category ? context.category : "default") + ": "
        + message.toUtf8() + '\n';
    const QMutexLocker lock(&g_writeMutex);
    writeAll(g_logFd, line.constData(), size_t(line.size()));
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (g_logFd >= 0)
        writeMessage(type, context, message);
    // stderr as before; a fatal message aborts there, after it is in the file.
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// Leaves the signal's name in the file, then lets the default action end the program, so that
// a core dump or the desktop's crash report still comes about.
extern "C" void handleCrash(int signalNumber)
{
    if (g_logFd >= 0) {
        static const char prefix[] = "crash: the program ended on signal ";
        writeAll(g_logFd, prefix, sizeof prefix - 1);
        // Gives a short name such as "SEGV" without allocating, or null for an unknown signal,
        // which is logged as "?".
        const char *name = sigabbrev_np(signalNumber);
        writeAll(g_logFd, name ? name : "?", name ? std::strlen(name) : 1);
        writeAll(g_logFd, "\n", 1);
    }
    // The default action must be back before the signal is raised again, or it would lead into
    // this handler once more.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

// Moves from the highest number down, because QFile::rename does not overwrite an existing file.
// With three kept files, .3 is removed, .2 becomes .3, .1 becomes .2 and the log becomes .1. A
// missing log has size 0 and is left alone.
void rotate(const QString &path)
{
    if (QFileInfo(path).size() < Log::kMaxFileSize)
        return;
    QFile::remove(path + u'.' + QString::number(Log::kKeptFiles));
    for (int i = Log::kKeptFiles - 1; i >= 1; --i)
        QFile::rename(path + u'.' + QString::number(i), path + u'.' + QString::number(i + 1));
    QFile::rename(path, path + QStringLiteral(".1"));
}

} // namespace

QString Log::filePath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("QuendraTellaro.log"));
}

bool Log::start(const QString &folder)
{
    // Without this a second start() would lose the open descriptor and record handleMessage as its
    // own predecessor, so that each message would call itself endlessly.
    stop();
    QDir().mkpath(folder);
    const QString path = filePath(folder);
    rotate(path);
    // Only the owner can read or write a newly created log, and programs started from here do not
    // inherit the descriptor.
    g_logFd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                     0600);
    if (g_logFd < 0)
        return false;
    g_previousHandler = qInstallMessageHandler(handleMessage);
    for (const int signalNumber : { SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL })
        std::signal(signalNumber, handleCrash);
    return true;
}

void Log::stop()
{
    if (g_logFd < 0)
        return;
    // The signals go back to their default action, not to handlers set before start().
    for (const int signalNumber : { SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL })
        std::signal(signalNumber, SIG_DFL);
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
    // Waits for a line still being written by another thread before the descriptor is closed.
    const QMutexLocker lock(&g_writeMutex);
    ::close(g_logFd);
    g_logFd = -1;
}
