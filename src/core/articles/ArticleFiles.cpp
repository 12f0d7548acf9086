#include "core/articles/ArticleFiles.h"

#include "core/common/Prompts.h"
#include "core/connection/HttpClient.h"
#include "core/connection/Portal.h"
#include "core/settings/AtomicFile.h"
#include "core/settings/PlainFileName.h"
#include "core/settings/TDatenModul.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

QString folderName(ArticleFiles::Kind kind)
{
    return kind == ArticleFiles::Kind::Attachment ? QStringLiteral("Artikel")
                                                  : QStringLiteral("Produktbilder");
}

} // namespace

ArticleFiles::ArticleFiles(Portal &portal)
    : m_portal(portal)
    , m_datenModul(portal.datenModul())
    , m_prompts(portal.prompts())
{
}

QString ArticleFiles::serverPath(Kind kind, qlonglong id, const QString &originalName)
{
    return QStringLiteral("/anlagen/%1/%2_%3")
        .arg(folderName(kind).toLower())
        .arg(id)
        .arg(originalName);
}

QString ArticleFiles::previewPath(qlonglong id, const QString &originalName)
{
    return serverPath(Kind::Picture, id, originalName) + QStringLiteral("_thumb.jpg");
}

QString ArticleFiles::localFileName(const QString &originalName)
{
    return plainFileName(
        QString(originalName).replace(QStringLiteral(".jpeg"), QStringLiteral(".jpg")));
}

bool ArticleFiles::opensSafely(const QString &fileName)
{
    // What a desktop would run, or hand to an interpreter, when asked to open it.
    static const QSet<QString> runnable {
        QStringLiteral("exe"),     QStringLiteral("com"),      QStringLiteral("bat"),
        QStringLiteral("cmd"),     QStringLiteral("msi"),      QStringLiteral("scr"),
        QStringLiteral("pif"),     QStringLiteral("cpl"),      QStringLiteral("hta"),
        QStringLiteral("jar"),     QStringLiteral("js"),       QStringLiteral("jse"),
        QStringLiteral("vbs"),     QStringLiteral("vbe"),      QStringLiteral("wsf"),
        QStringLiteral("ps1"),     QStringLiteral("lnk"),      QStringLiteral("reg"),
        QStringLiteral("sh"),      QStringLiteral("bash"),     QStringLiteral("zsh"),
        QStringLiteral("csh"),     QStringLiteral("ksh"),      QStringLiteral("py"),
        QStringLiteral("pl"),      QStringLiteral("rb"),       QStringLiteral("php"),
        QStringLiteral("desktop"), QStringLiteral("appimage"), QStringLiteral("run"),
        QStringLiteral("bin"),     QStringLiteral("elf"),      QStringLiteral("deb"),
        QStringLiteral("rpm"),     QStringLiteral("apk"),      QStringLiteral("flatpakref"),
        QStringLiteral("url"),     QStringLiteral("so"),       QStringLiteral("dll"),
    };
    return !runnable.contains(QFileInfo(fileName).suffix().toLower());
}

QByteArray ArticleFiles::fetch(Kind kind, qlonglong id, const QString &originalName)
{
    // The client percent-encodes the blanks and umlauts of the server's name.
    return m_portal.mainClient().getBytes(m_portal.fileUrl(serverPath(kind, id, originalName)),
                                          kMaxFileBytes);
}

QString ArticleFiles::open(Kind kind, qlonglong id, const QString &originalName)
{
    const QByteArray bytes = fetch(kind, id, originalName);
    const QString folder = m_datenModul.ProgramDir + QStringLiteral("Anlagen/") + folderName(kind);
    if (!QDir().mkpath(folder))
        throwWriteError(folder, QStringLiteral("Der Ordner kann nicht angelegt werden."));
    QString file = folder + u'/' + localFileName(originalName); // a plain name already
    saveFileAtomically(file, bytes);
    if (opensSafely(file)) {
        m_prompts.openWithSystem(file);
    } else {
        m_prompts.message(QString(),
                          QStringLiteral("Die Datei wurde unter \"%1\" gespeichert. Sie wird nicht "
                                         "geöffnet, weil sie ein Programm enthalten kann.")
                              .arg(QDir::toNativeSeparators(file)));
    }
    return file;
}

QString ArticleFiles::saveAs(Kind kind, qlonglong id, const QString &originalName)
{
    QString target = m_prompts.saveFileName(QString(), plainFileName(originalName), QString());
    if (target.isEmpty())
        return QString();
    saveFileAtomically(target, fetch(kind, id, originalName));
    return target;
}
