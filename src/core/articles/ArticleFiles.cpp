/*
 * Builds the server address of an article's file, downloads it and either opens a local copy or
 * stores it where the user chooses. Both ways share one download routine, which writes straight to
 * the target file under a size limit. The server's name is used in two forms: percent-encoded for
 * the address, and reduced to a plain file name on disk. Whether a copy is opened depends on its
 * extension alone.
 */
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
#include <QUrl>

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
    // The name is filled in last because its encoded form contains "%", which a later arg() could
    // take for a place marker. A picture 12 named "a b#1.jpg" gives
    // "/anlagen/produktbilder/12_a%20b%231.jpg".
    return QStringLiteral("/anlagen/%1/%2_%3")
        .arg(folderName(kind).toLower())
        .arg(id)
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(originalName, "/")));
}

QString ArticleFiles::previewPath(qlonglong id, const QString &originalName)
{
    // The suffix follows the full name, extension included: "12_a.jpg" becomes
    // "12_a.jpg_thumb.jpg".
    return serverPath(Kind::Picture, id, originalName) + QStringLiteral("_thumb.jpg");
}

QString ArticleFiles::localFileName(const QString &originalName)
{
    // The match is case-sensitive, so "a.jpeg" becomes "a.jpg" while "a.JPEG" keeps its spelling.
    return plainFileName(
        QString(originalName).replace(QStringLiteral(".jpeg"), QStringLiteral(".jpg")));
}

bool ArticleFiles::opensSafely(const QString &fileName)
{
    // Documents, pictures and tables the desktop shows without running anything. Anything else
    // (programs, scripts, web pages and vector graphics that may run script or fetch from the
    // network, launcher files) is kept, not opened.
    static const QSet<QString> harmless {
        QStringLiteral("pdf"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
        QStringLiteral("png"),  QStringLiteral("gif"),  QStringLiteral("bmp"),
        QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("webp"),
        QStringLiteral("txt"),  QStringLiteral("csv"),  QStringLiteral("rtf"),
        QStringLiteral("doc"),  QStringLiteral("docx"), QStringLiteral("xls"),
        QStringLiteral("xlsx"), QStringLiteral("ppt"),  QStringLiteral("pptx"),
        QStringLiteral("odt"),  QStringLiteral("ods"),  QStringLiteral("odp"),
    };
    // Just the last extension counts, in lower case: "plan.pdf.exe" is judged as "exe" and
    // "PLAN.PDF" as "pdf". A name without an extension is not in the set.
    return harmless.contains(QFileInfo(fileName).suffix().toLower());
}

void ArticleFiles::fetch(Kind kind, qlonglong id, const QString &originalName, const QString &file)
{
    // Written to the file as it arrives.
    m_portal.mainClient().download(m_portal.fileUrl(serverPath(kind, id, originalName)), file,
                                   kMaxFileBytes, [](const QByteArray &) { return true; });
}

QString ArticleFiles::open(Kind kind, qlonglong articleId, qlonglong id,
                           const QString &originalName)
{
    // ProgramDir is joined without a separator, so it has to end with one.
    const QString folder = m_datenModul.ProgramDir + QStringLiteral("Anlagen/") + folderName(kind)
        + u'/' + QString::number(articleId);
    // The folder must exist before the download writes into it.
    if (!QDir().mkpath(folder))
        throwFolderError(folder);
    QString file = folder + u'/' + localFileName(originalName); // a plain name already
    fetch(kind, id, originalName, file);
    // Judged by the local name, the one the desktop will see. If the download throws, neither
    // branch is reached.
    if (opensSafely(file)) {
        m_prompts.openWithSystem(file);
    } else {
        m_prompts.message(QString(),
                          QStringLiteral("Die Datei wurde unter „%1“ gespeichert. Sie wird nicht "
                                         "geöffnet, weil Dateien dieser Art Programme oder Skripte "
                                         "enthalten können; geöffnet werden nur PDF-Dateien, "
                                         "Bilder, Texte, Tabellen und Office-Dokumente.")
                              .arg(QDir::toNativeSeparators(file)));
    }
    return file;
}

QString ArticleFiles::saveAs(Kind kind, qlonglong id, const QString &originalName)
{
    // The proposed name keeps ".jpeg", unlike the copy made by open(). An empty answer means
    // cancelled, and returning here sends no request.
    QString target = m_prompts.saveFileName(QString(), plainFileName(originalName), QString());
    if (target.isEmpty())
        return QString();
    fetch(kind, id, originalName, target);
    return target;
}
