#include "core/settings/AtomicFile.h"

#include "core/answers/Errors.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

void saveFileAtomically(const QString &file, const QByteArray &bytes, bool privateToUser)
{
    QSaveFile out(file);
    const bool opened = out.open(QIODevice::WriteOnly);
    if (opened && privateToUser)
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!opened || out.write(bytes) != bytes.size()) {
        const QString reason = out.errorString();
        out.cancelWriting();
        throwWriteError(file, reason);
    }
    commitWhole(out, file);
}

void commitWhole(QSaveFile &out, const QString &file)
{
    // The bytes are flushed and counted before the rename: on a full disk Qt 6.4's commit()
    // renames the file over the old one although its last flush failed, leaving it empty.
    if (!out.flush() || out.error() != QFileDevice::NoError || out.size() != out.pos()) {
        const QString reason = out.errorString();
        out.cancelWriting();
        throwWriteError(file, reason);
    }
    if (!out.commit())
        throwWriteError(file, out.errorString());
}

void makePrivateFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throwFolderError(folder);
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void throwWriteError(const QString &file, const QString &reason)
{
    throw FileError(QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden (%2). Bitte "
                                   "prüfen Sie, ob Sie dort schreiben dürfen und genug Platz frei "
                                   "ist.")
                        .arg(file, reason));
}

void throwFolderError(const QString &folder)
{
    throw FileError(QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden. Bitte prüfen "
                                   "Sie, ob Sie dort schreiben dürfen.")
                        .arg(folder));
}

void removeUnfinishedWrites(const QString &folder, const QStringList &ourFiles)
{
    // QSaveFile writes to the final name followed by a dot and six random letters or digits.
    static const QRegularExpression leftover(QStringLiteral("^(.+)\\.[A-Za-z0-9]{6}$"));
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = leftover.match(name);
        // "a.ini.x1Y2z3" is tested as "a.ini" against the patterns; "a.ini.bak" stays, its ending
        // being too short. A write under way in this folder would lose its temporary file too.
        if (match.hasMatch() && QDir::match(ourFiles, match.captured(1)))
            QFile::remove(dir.filePath(name));
    }
}
