#pragma once

#include <QSslCertificate>
#include <QString>

class IniFile;

// Server certificates the dealer chose to trust although no authority vouches for them, pinned
// per "host:port" by their SHA-256 fingerprint in the user settings. A changed certificate no
// longer matches and is refused again.
class TrustedCertificates
{
public:
    explicit TrustedCertificates(IniFile &settings);

    bool isTrusted(const QString &hostKey, const QSslCertificate &certificate) const;
    void trust(const QString &hostKey, const QString &fingerprint);

    // "AB:CD:..." over the DER form, as the portal prints it at start.
    static QString fingerprint(const QSslCertificate &certificate);
    static QString hostKey(const QString &host, int port);

private:
    IniFile &m_settings;
};
