/*
 * Keeps one fingerprint per host key in the user settings and trusts a certificate only if its own
 * fingerprint equals the stored one, letter case aside; a null certificate or a missing entry is
 * not trusted.
 */
#include "core/connection/TrustedCertificates.h"

#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"

#include <QCryptographicHash>

TrustedCertificates::TrustedCertificates(IniFile &settings)
    : m_settings(settings)
{
}

bool TrustedCertificates::isTrusted(const QString &hostKey,
                                    const QSslCertificate &certificate) const
{
    const QString pinned = m_settings.read(UserSettings::trustedCertificate(hostKey));
    return !certificate.isNull() && !pinned.isEmpty()
        && pinned.compare(fingerprint(certificate), Qt::CaseInsensitive) == 0;
}

void TrustedCertificates::trust(const QString &hostKey, const QString &fingerprint)
{
    m_settings.write(UserSettings::trustedCertificate(hostKey), fingerprint);
}

QString TrustedCertificates::fingerprint(const QSslCertificate &certificate)
{
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

QString TrustedCertificates::hostKey(const QString &host, int port)
{
    // Lower case because host names ignore it: "Server" and "server" at port 443 share one entry.
    return host.toLower() + u':' + QString::number(port);
}
