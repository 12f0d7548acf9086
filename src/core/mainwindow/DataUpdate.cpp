#include "core/mainwindow/DataUpdate.h"

#include "core/answers/Errors.h"
#include "core/connection/PortalPaths.h"
#include "core/connection/TDatenModul3.h"
#include "core/mainwindow/DocumentLibrary.h"
#include "core/mainwindow/VersionFile.h"
#include "core/settings/AtomicFile.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/settings/TDatenModul.h"

#include <QFile>

DataUpdate::DataUpdate(TDatenModul &datenModul, TDatenModul3 &datenModul3)
    : m_datenModul(datenModul)
    , m_datenModul3(datenModul3)
{
}

DataUpdate::Result DataUpdate::run()
{
    Result result;
    refreshVersionFile(m_datenModul, m_datenModul3);
    fetchCovers(kKatalog, result);
    fetchCovers(kProspekt, result);
    fetchTemplate(QStringLiteral("angebot.fr3"), result);
    fetchTemplate(QStringLiteral("bestellung.fr3"), result);
    try {
        result.news = m_datenModul3.MainClient().getText(m_datenModul.Webroot + PortalPaths::News);
        result.newsLoaded = true;
    } catch (const RequestError &error) {
        result.failures.append(error.message());
    }
    if (result.failures.isEmpty()) {
        const int version = VersionFile(*m_datenModul.SoftwareIni()).serverVersion();
        m_datenModul.UserIni().write(UserSettings::Version, version);
    }
    return result;
}

void DataUpdate::refreshVersionFile(TDatenModul &datenModul, TDatenModul3 &datenModul3)
{
    const QString text = datenModul3.GetWithRetry(datenModul.Webroot + PortalPaths::VersionFile);
    saveFileAtomically(datenModul.softwareIniPath(), text.toUtf8());
    datenModul.openSoftwareIni();
}

void DataUpdate::fetchCovers(const DocumentKind &kind, Result &result)
{
    const VersionFile versionFile(*m_datenModul.SoftwareIni());
    for (int n = 1; n <= VersionFile::kMaxSeriesCodes; ++n) {
        const QString code = versionFile.seriesCode(n);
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
            const QString path = versionFile.document(kind, code, k).bild;
            if (path.isEmpty() || !enabled)
                break;
            const QString file = m_datenModul.CacheDir + u'/'
                + VersionFile::cacheFileName(kind, code, k, QStringLiteral(".jpg"));
            try {
                saveCover(m_datenModul3.DownloadClient().getBytes(m_datenModul.Webroot + path),
                          path, file);
            } catch (const QuendraError &error) {
                result.failures.append(error.message());
            }
        }
    }
}

void DataUpdate::fetchTemplate(const QString &name, Result &result)
{
    try {
        const QByteArray bytes = m_datenModul3.MainClient().getBytes(
            m_datenModul.Webroot + PortalPaths::Templates + name);
        saveFileAtomically(m_datenModul.VorlagenDir + u'/' + name, bytes);
    } catch (const QuendraError &error) {
        result.failures.append(error.message());
    }
}
