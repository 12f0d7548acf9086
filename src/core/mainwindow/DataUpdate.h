#pragma once

#include <QString>
#include <QStringList>

struct DocumentKind;
class Portal;
class TDatenModul;

// Brings the local data up to the server's state: the version file, the covers of the enabled
// series, the two report templates and the news. Nothing that works is given up for what has
// not arrived: a file is replaced only by a replacement that arrived whole and passed its check.
// A failed download does not stop the update: the other steps run, and the failures are
// reported together. The data version is recorded by the caller, last, and only when nothing
// failed, so that an incomplete update runs again at the next start.
class DataUpdate
{
public:
    struct Result
    {
        QStringList failures; // one German line per file that could not be fetched
        bool newsLoaded = false;
        QString news;

        // What the dealer is told of an update that ran: what could not be fetched, or that it
        // succeeded.
        QString message() const;
    };
    // What the dealer is told of an update the server's version file stopped.
    static QString failedMessage(const QString &why);

    explicit DataUpdate(Portal &portal);

    // Throws AnswerError, before anything changed, when the server's version file is none.
    Result run();
    // Records the data version of the version file as installed.
    void recordVersion();

    // Fetches the version file and, when it reads as one, replaces the local copy and opens it
    // as SoftwareIni. Throws AnswerError for anything else; the local copy then stays.
    static void refreshVersionFile(Portal &portal);

private:
    void fetchCovers(const DocumentKind &kind, Result &result);
    void fetchTemplate(const QString &name, Result &result);

    Portal &m_portal;
    TDatenModul &m_datenModul;
};
