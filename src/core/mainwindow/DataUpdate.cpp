/*
 * Fetches the server's version file first, because the cover paths are read from it, then the
 * covers, the two templates and the news. A version file that is refused throws out of run()
 * before the other downloads begin. After that, download and file errors become lines in
 * Result::failures and the remaining steps go on. Downloads are checked before they replace a
 * local file. recordVersion() stands apart from run(), so that the caller can look at the failures
 * before the version counts as installed.
 */
#include "core/mainwindow/DataUpdate.h"

#include "core/answers/Errors.h"
#include "core/connection/HttpClient.h"
#include "core/connection/Portal.h"
#include "core/documents/TemplateReader.h"
#include "core/mainwindow/DocumentLibrary.h"
#include "core/mainwindow/News.h"
#include "core/mainwindow/VersionFile.h"
#include "core/settings/AtomicFile.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/settings/TDatenModul.h"

#include <QFile>
#include <pugixml.hpp>

namespace {

// A report template is an XML document with the report as its root.
bool isReportTemplate(const QByteArray &bytes)
{
    // Both tests are needed: load_buffer() refuses text that is not well-formed XML, and the root
    // name refuses well-formed XML of another kind, such as an XHTML page sent in place of the
    // template.
    pugi::xml_document document;
    return document.load_buffer(bytes.constData(), size_t(bytes.size()))
        && std::string_view(document.document_element().name()) == "TfrxReport";
}

} // namespace

DataUpdate::DataUpdate(Portal &portal)
    : m_portal(portal)
    , m_datenModul(portal.datenModul())
{
}

DataUpdate::Result DataUpdate::run()
{
    Result result;
    // Stands outside any try, so its exception ends the run. The cover steps below read the
    // SoftwareIni it puts in place.
    refreshVersionFile(m_portal);
    fetchCovers(kKatalog, result);
    fetchCovers(kProspekt, result);
    fetchTemplate(QStringLiteral("angebot.fr3"), result);
    fetchTemplate(QStringLiteral("bestellung.fr3"), result);
    try {
        result.news = News::fetch(m_portal);
        // Set after the fetch has returned, so that empty news can be told from news that failed
        // to load.
        result.newsLoaded = true;
    } catch (const RequestError &error) {
        result.failures.append(error.message());
    }
    return result;
}

void DataUpdate::recordVersion()
{
    // Reads the version from the SoftwareIni in use, which after a completed run() is the file
    // just fetched. One must be loaded, since the pointer is dereferenced unchecked.
    m_datenModul.UserIni().write(UserSettings::Version,
                                 VersionFile(*m_datenModul.SoftwareIni()).serverVersion());
}

void DataUpdate::refreshVersionFile(Portal &portal)
{
    TDatenModul &datenModul = portal.datenModul();
    const HttpAttempt answer = portal.getWhole(Portal::Endpoint::VersionFile);
    const QString text = decodeBody(answer.body, answer.contentType);
    IniFile versionFile = IniFile::fromText(text, datenModul.softwareIniPath());
    const QString path = Portal::path(Portal::Endpoint::VersionFile);
    if (!VersionFile(versionFile).isVersionFile())
        throw AnswerError(
            QStringLiteral("Die Versionsdatei %1 des Servers ist keine Versionsdatei (ihr fehlt "
                           "[Einstellungen] Version).")
                .arg(path));
    // A file cut off on its way would withdraw the documents it no longer names, covers and
    // all: nothing that works is given up for what has not arrived.
    QString cut = VersionFile::whyCut(text, versionFile);
    // A smaller document count alone is no proof of a cut, since the server may have withdrawn
    // some. With 40 documents before and 38 now, the file is taken if arrivedWhole() confirms it
    // and refused if not; with 40 or more now, that check is not asked. Without a SoftwareIni
    // there is nothing to compare with.
    if (cut.isEmpty() && datenModul.SoftwareIni()
        && VersionFile(versionFile).documentCount()
            < VersionFile(*datenModul.SoftwareIni()).documentCount()
        && !answer.arrivedWhole())
        cut = QStringLiteral("sie nennt weniger Dokumente als die bisherige, und ihre Größe ließ "
                             "sich nicht prüfen");
    if (!cut.isEmpty())
        throw AnswerError(QStringLiteral("Die Versionsdatei %1 des Servers ist nicht vollständig "
                                         "angekommen: %2. Die bisherige Datei und die Titelbilder "
                                         "bleiben; bitte versuchen Sie die Aktualisierung später "
                                         "noch einmal.")
                              .arg(path, cut));
    // Saved before it is put to use: if the write throws, the program keeps working with the
    // SoftwareIni it had. The decoded text is stored as UTF-8, whatever encoding the server sent.
    saveFileAtomically(datenModul.softwareIniPath(), text.toUtf8());
    datenModul.useSoftwareIni(std::move(versionFile));
}

void DataUpdate::fetchCovers(const DocumentKind &kind, Result &result)
{
    // Needs a loaded SoftwareIni, which refreshVersionFile() provides when run() calls it first.
    const VersionFile versionFile(*m_datenModul.SoftwareIni());
    const auto cacheFile = [&](const QString &code, int k, const QString &extension) -> QString {
        return m_datenModul.CacheDir + u'/' + VersionFile::cacheFileName(kind, code, k, extension);
    };
    for (int n = 1; n <= VersionFile::kMaxSeriesCodes; ++n) {
        const QString code = versionFile.seriesCode(n);
        // A gap among the series codes is passed over, unlike a gap among a series' documents,
        // which ends that series below.
        if (code.isEmpty())
            continue;
        // The setting is stored under the series name, not its code. For a series switched off,
        // the document loop removes cover 1 and stops, which leaves loadCovers() nothing to show.
        const bool enabled = m_datenModul.UserIni().read(
            UserSettings::seriesEnabled(VersionFile::seriesName(code)));
        for (int k = 1; k <= VersionFile::kMaxDocuments; ++k) {
            const QString path = versionFile.document(kind, code, k).bild;
            if (path.isEmpty() || !enabled) {
                // The server offers no such document (or the dealer switched the series off):
                // its cover goes, so that the covers shown end here.
                QFile::remove(cacheFile(code, k, QStringLiteral(".jpg")));
                // One removal is enough, because loadCovers() stops at the first missing file. If
                // covers 1 to 3 are cached and the server now names document 1 alone, cover 2
                // goes; cover 3 stays on disk but is no longer reached.
                break;
            }
            // The try sits inside the loop, so a failed cover adds its line to the failures and
            // the next document still gets its turn. The failed document keeps its old cover, and
            // its local version is not marked stale.
            try {
                const QByteArray cover
                    = m_portal.downloadClient().getBytes(m_portal.fileUrl(path), kMaxCoverBytes);
                saveCover(cover, path, cacheFile(code, k, QStringLiteral(".jpg")));
                // The cached PDF stays for the dealer until its replacement is fetched at the
                // next opening.
                DocumentLibrary::markStale(cacheFile(code, k, QStringLiteral(".ini")));
            } catch (const RequestError &error) {
                result.failures.append(error.message());
            } catch (const FileError &error) {
                result.failures.append(error.message());
            }
        }
    }
}

void DataUpdate::fetchTemplate(const QString &name, Result &result)
{
    const QString url = m_portal.url(Portal::Endpoint::Templates, name);
    try {
        const QByteArray bytes = m_portal.mainClient().getBytes(url, TemplateReader::kMaxFileBytes);
        // Thrown into the handler below, so a file that is no template is reported like a failed
        // download and the template already on disk stays in use.
        if (!isReportTemplate(bytes))
            throw RequestError(
                QStringLiteral("Die Vorlage %1 ist keine gültige Berichtsvorlage.").arg(url));
        saveFileAtomically(m_datenModul.VorlagenDir + u'/' + name, bytes);
    } catch (const RequestError &error) {
        result.failures.append(error.message());
    } catch (const FileError &error) {
        result.failures.append(error.message());
    }
}

QString DataUpdate::Result::message() const
{
    // The failures alone decide the wording; missing news counts too, because run() adds its error
    // to the same list.
    if (failures.isEmpty())
        return QStringLiteral("Das Software wurde erfolgreich aktualisiert !");
    return QStringLiteral(
               "Die Aktualisierung ist unvollständig. Folgendes konnte nicht geladen werden:\n\n")
        + failures.join(u'\n')
        + QStringLiteral("\n\nDie Aktualisierung wird beim nächsten Start wiederholt.");
}

// For a run() that threw: it returned no Result whose message() could be asked.
QString DataUpdate::failedMessage(const QString &why)
{
    return QStringLiteral("Die Aktualisierung ist fehlgeschlagen: ") + why
        + QStringLiteral("\n\nDie bisherigen Daten bleiben erhalten.");
}
