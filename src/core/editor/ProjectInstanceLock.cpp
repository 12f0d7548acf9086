#include "core/editor/ProjectInstanceLock.h"

#include "core/settings/PlainFileName.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>

ProjectInstanceLock::ProjectInstanceLock(const QString &folder, const QString &dealer,
                                         const QString &portal, qlonglong projectId)
    : m_file(QDir(folder).filePath(namePrefix(dealer, portal) + QString::number(projectId)
                                   + QStringLiteral(".lock")))
{
}

QString ProjectInstanceLock::namePrefix(const QString &dealer, const QString &portal)
{
    // The portal as a short digest: an address holds characters no file name may.
    const QString portalDigest = QString::fromLatin1(
        QCryptographicHash::hash(portal.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
    return plainFileName(QStringLiteral("QuendraTellaro-%1-%2-").arg(dealer, portalDigest));
}

ProjectInstanceLock::~ProjectInstanceLock() = default;

QString ProjectInstanceLock::machineWideFolder()
{
#ifdef Q_OS_WIN
    // The last of the shared data folders is that of all users ("C:/ProgramData").
    const QStringList shared
        = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    return QDir(shared.isEmpty() ? QDir::tempPath() : shared.last())
        .filePath(QStringLiteral("QuendraTellaro/Sperren"));
#else
    const QFileInfo system(QStringLiteral("/run/lock"));
    return system.isDir() && system.isWritable() ? system.filePath() : QDir::tempPath();
#endif
}

ProjectInstanceLock::Outcome ProjectInstanceLock::take()
{
    QDir().mkpath(QFileInfo(m_file).path());
    m_lock = std::make_unique<QLockFile>(m_file);
    // Held as long as the project is open: only a holder that is gone leaves a stale lock.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return Outcome::Taken;
    if (m_lock->error() != QLockFile::LockFailedError)
        return Outcome::NotWritable; // no lock file there, held by nobody
    qint64 pid = 0;
    QString host;
    QString application;
    if (m_lock->getLockInfo(&pid, &host, &application) && !host.isEmpty()
        && host != QSysInfo::machineHostName() && m_lock->removeStaleLockFile()
        && m_lock->tryLock(0))
        return Outcome::Taken;
    return Outcome::HeldElsewhere;
}

QString ProjectInstanceLock::holder() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!m_lock || !m_lock->getLockInfo(&pid, &host, &application))
        return QStringLiteral("Prozessnummer unbekannt");
    return QStringLiteral("Prozessnummer %1 auf %2").arg(pid).arg(host);
}
