/*
 * Keeps covers, PDFs and small version files in the cache directory under names built from kind,
 * series code and document number. openDocument() compares the cached version with the server's
 * and downloads when they differ or the PDF is missing, while markStale() forces that difference.
 * loadCovers() works from the cache alone.
 */
#include "core/mainwindow/DocumentLibrary.h"

#include "core/answers/Errors.h"
#include "core/common/Prompts.h"
#include "core/connection/HttpClient.h"
#include "core/connection/Portal.h"
#include "core/settings/AtomicFile.h"
#include "core/settings/IniFile.h"
#include "core/settings/TDatenModul.h"

#include <QFile>

namespace {

const QString kGeneral = QStringLiteral("GENERAL");
const QString kVersion = QStringLiteral("VERSION");

} // namespace

void saveCover(const QByteArray &bytes, const QString &path, const QString &file)
{
    // Decoded before anything is written, so bytes that are no JPEG leave the existing cover
    // untouched.
    if (QImage::fromData(bytes, "JPEG").isNull())
        throw RequestError(
            QStringLiteral("Das Titelbild %1 ist kein gültiges JPEG-Bild.").arg(path));
    saveFileAtomically(file, bytes);
}

void DocumentLibrary::markStale(const QString &versionFile)
{
    // Version 0 is never a version the server gives a document.
    IniFile(versionFile).writeInteger(kGeneral, kVersion, 0);
}

DocumentLibrary::DocumentLibrary(Portal &portal)
    : m_portal(portal)
    , m_datenModul(portal.datenModul())
    , m_prompts(portal.prompts())
{
}

QList<QImage> DocumentLibrary::loadCovers(const DocumentKind &kind, const QString &seriesCode) const
{
    QList<QImage> covers;
    for (int k = 1; k <= VersionFile::kMaxDocuments; ++k) {
        const QString file = m_datenModul.CacheDir + u'/'
            + VersionFile::cacheFileName(kind, seriesCode, k, QStringLiteral(".jpg"));
        // The covers must be numbered without gaps: with files 1, 2 and 4 present, two covers are
        // returned.
        if (!QFile::exists(file))
            break;
        QImage cover;
        // One unreadable file fails the whole call, and the covers loaded before it are not
        // returned.
        if (!cover.load(file, "JPEG"))
            throw QuendraError(
                QStringLiteral("Das Titelbild „%1“ ist kein gültiges JPEG-Bild.").arg(file));
        covers.append(cover);
    }
    return covers;
}

void DocumentLibrary::openDocument(const DocumentKind &kind, const QString &seriesCode, int k)
{
    IniFile *softwareIni = m_datenModul.SoftwareIni();
    if (!softwareIni)
        return;
    const LibraryDocument document = VersionFile(*softwareIni).document(kind, seriesCode, k);
    const QString pdf = m_datenModul.CacheDir + u'/'
        + VersionFile::cacheFileName(kind, seriesCode, k, QStringLiteral(".pdf"));
    const QString cover = m_datenModul.CacheDir + u'/'
        + VersionFile::cacheFileName(kind, seriesCode, k, QStringLiteral(".jpg"));
    IniFile localVersion(m_datenModul.CacheDir + u'/'
                         + VersionFile::cacheFileName(kind, seriesCode, k, QStringLiteral(".ini")));

    // A missing local version counts as 1, so a cached PDF without a version file is current while
    // the server says 1. Otherwise, server 3 against local 3 opens the cache, and against local 0
    // or 2 goes on to the download.
    if (document.version == localVersion.readInteger(kGeneral, kVersion, 1)) {
        if (QFile::exists(pdf)) {
            m_prompts.openWithSystem(pdf);
            return;
        }
        // The versions agree but the PDF is gone: with a path it is fetched again, without one
        // there is nothing to open.
        if (document.url.isEmpty())
            return;
    }
    // A document without a path has nothing to fetch; the portal's start page is no PDF.
    if (!document.url.isEmpty())
        m_portal.mainClient().download(
            m_portal.fileUrl(document.url), pdf, HttpClient::kMaxFileBytes,
            [](const QByteArray &head) { return head.contains("%PDF-"); });
    if (!document.bild.isEmpty())
        saveCover(m_portal.mainClient().getBytes(m_portal.fileUrl(document.bild), kMaxCoverBytes),
                  document.bild, cover);
    // Written last: a download or cover that throws leaves the old number, so the next opening
    // tries again.
    localVersion.writeInteger(kGeneral, kVersion, document.version);
    // Checked again because a document without a path was not downloaded, though an older PDF may
    // still be cached.
    if (QFile::exists(pdf))
        m_prompts.openWithSystem(pdf);
}
