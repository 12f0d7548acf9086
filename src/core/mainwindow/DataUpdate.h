#pragma once

#include <QString>
#include <QStringList>

struct DocumentKind;
class TDatenModul;
class TDatenModul3;

// Brings the local data up to the server's state: the version file, the covers of the enabled
// series, the two report templates and the news. A failed download does not stop the update:
// the other steps run, and the failures are reported together. The data version is recorded
// only when nothing failed, so that an incomplete update runs again at the next start.
class DataUpdate
{
public:
    struct Result
    {
        QStringList failures; // one German line per file that could not be fetched
        bool newsLoaded = false;
        QString news;
    };

    DataUpdate(TDatenModul &datenModul, TDatenModul3 &datenModul3);

    Result run();

    // Fetches the version file, replaces the local copy and opens it as SoftwareIni.
    static void refreshVersionFile(TDatenModul &datenModul, TDatenModul3 &datenModul3);

private:
    void fetchCovers(const DocumentKind &kind, Result &result);
    void fetchTemplate(const QString &name, Result &result);

    TDatenModul &m_datenModul;
    TDatenModul3 &m_datenModul3;
};
