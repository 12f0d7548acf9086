#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The demo portal, started for a test on a free loopback port with a fresh data folder, and
// stopped with SIGTERM when the object goes.
class PortalProcess
{
public:
    PortalProcess();
    ~PortalProcess();

    const QString &webroot() const { return m_webroot; } // "https://127.0.0.1:PORT/"
    const QString &fingerprint() const { return m_fingerprint; }
    QString hostKey() const; // "127.0.0.1:PORT", as the client pins certificates
    QString dataFolder() const { return m_data.path(); }
    qint64 pid() const { return m_process.processId(); }
    int port() const;

private:
    QTemporaryDir m_data;
    QProcess m_process;
    QString m_webroot;
    QString m_fingerprint;
};
