#pragma once

#include "core/connection/FormFields.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <string>

// The demo portal, started for a test on a free loopback port with a fresh data folder, and
// stopped with SIGTERM when the object goes.
class PortalProcess
{
public:
    // A request as the portal's log holds it.
    struct Request
    {
        QString method;
        QString path; // without the query
        FormFields fields; // the query's or the form's, in the order sent
    };

    // answerDelayMs: every answer leaves this much later, as from a distant portal.
    explicit PortalProcess(int answerDelayMs = 0);
    ~PortalProcess();

    const QString &webroot() const { return m_webroot; } // "https://127.0.0.1:PORT/"
    const QString &fingerprint() const { return m_fingerprint; }
    QString hostKey() const; // "127.0.0.1:PORT", as the client pins certificates
    QString dataFolder() const { return m_data.path(); }
    std::string databaseFile() const
    {
        return QString(dataFolder() + QStringLiteral("/portal.db")).toStdString();
    }
    qint64 pid() const { return m_process.processId(); }
    int port() const;
    // The requests the portal took whose path ends with this, oldest first.
    QList<Request> requests(const QString &pathEnd) const;

private:
    QString requestLogPath() const;

    QTemporaryDir m_data;
    QProcess m_process;
    QString m_webroot;
    QString m_fingerprint;
};
