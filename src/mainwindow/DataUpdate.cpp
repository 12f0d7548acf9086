/*
 * Refreshes the local copies of the server's version file, covers and two templates, and fetches
 * the news text. The version file comes first because the covers are looked up in it; an error
 * there is not caught here and ends the run. Later download errors are collected in the Result, so
 * one bad file does not stop the others.
 */
#include "DataUpdate.h"

#include "AtomicFile.h"
#include "Errors.h"
#include "IniFile.h"
#include "Settings.h"
#include "TDatenModul.h"
#include "TDatenModul3.h"
#include "VersionFile.h"

#include <QFile>
#include <QImage>

namespace {

const QString kNewsPath
    = QStringLiteral("programm/funktionen_xml/neuigkeiten/neuigkeiten_lesen.php");

} // namespace

DataUpdate::DataUpdate(TDatenModul &datenModul, TDatenModul3 &datenModul3)
    : m_datenModul(datenModul)
    , m_datenModul3(datenModul3)
{
}

DataUpdate::Result DataUpdate::run()
{
    Result result;
    fetchVersionFile();
    fetchCovers(kKatalog, result);
    fetchCovers(kProspekt, result);
    fetchTemplate(QStringLiteral("angebot.fr3"), result);
    fetchTemplate(QStringLiteral("bestellung.fr3"), result);
    // The flag newsLoaded lets the caller tell an empty news text from one that could not be
    // fetched.
    try {
        result.news = m_datenModul3.MainClient().getText(m_datenModul.Webroot + kNewsPath);
        result.newsLoaded = true;
    } catch (const RequestError &error) {
        result.failures.append(error.message());
    }
    // The server version is stored only after a run without failures; a single failed cover leaves
    // the old number in the user settings.
    if (result.failures.isEmpty()) {
        const int version = VersionFile(*m_datenModul.SoftwareIni()).serverVersion();
        m_datenModul.UserIni().write(UserSettings::Version, version);
    }
    return result;
}

void DataUpdate::fetchVersionFile()
{
    const QString text
        = m_datenModul3.GetWithRetry(m_datenModul.Webroot + QStringLiteral("update/tellaro.ini"));
    // The new text must be on disk before the settings are reopened, since fetchCovers() and run()
    // read it through SoftwareIni().
    saveFileAtomically(m_datenModul.softwareIniPath(), text.toUtf8());
    m_datenModul.openSoftwareIni();
}

void DataUpdate::fetchCovers(const DocumentKind &kind, Result &result)
{
    const VersionFile versionFile(*m_datenModul.SoftwareIni());
    for (int n = 1; n <= VersionFile::kMaxSeriesCodes; ++n) {
        const QString code = versionFile.seriesCode(n);
        // An unused code is skipped and the search goes on, unlike the documents below, where the
        // first empty path ends the series.
        if (code.isEmpty())
            continue;
        const bool enabled = m_datenModul.UserIni().read(
            UserSettings::seriesEnabled(VersionFile::seriesName(code)));
        for (int k = 1; k <= VersionFile::kMaxDocuments; ++k) {
            // The cached PDF goes too, so that the next opening fetches the current one.
            QFile::remove(m_datenModul.CacheDir + u'/'
                          + VersionFile::cacheFileName(kind, code, k, QStringLiteral(".jpg")));
            QFile::remove(m_datenModul.CacheDir + u'/'
                          + VersionFile::cacheFileName(kind, code, k, QStringLiteral(".pdf")));
            // This check comes after the deletion: with two documents listed, round 3 still
            // removes the files of number 3 and then stops.
            const QString path = versionFile.document(kind, code, k).bild;
            if (path.isEmpty() || !enabled)
                break;
            const QString file = m_datenModul.CacheDir + u'/'
                + VersionFile::cacheFileName(kind, code, k, QStringLiteral(".jpg"));
            try {
                const QByteArray bytes
                    = m_datenModul3.DownloadClient().getBytes(m_datenModul.Webroot + path);
                // The bytes are decoded before saving, so an error page sent in place of a picture
                // does not land in the cache as a .jpg.
                if (QImage::fromData(bytes, "JPEG").isNull())
                    throw RequestError(
                        QStringLiteral("Das Titelbild %1 ist kein gültiges JPEG-Bild.").arg(path));
                saveFileAtomically(file, bytes);
            } catch (const QuendraError &error) {
                result.failures.append(error.message());
            }
        }
    }
}

// A failed download skips the save, so a template already in place stays usable. The error only
// adds a line to the failures.
void DataUpdate::fetchTemplate(const QString &name, Result &result)
{
    try {
        const QByteArray bytes = m_datenModul3.MainClient().getBytes(
            m_datenModul.Webroot + QStringLiteral("/update/") + name);
        saveFileAtomically(m_datenModul.VorlagenDir + u'/' + name, bytes);
    } catch (const QuendraError &error) {
        result.failures.append(error.message());
    }
}
