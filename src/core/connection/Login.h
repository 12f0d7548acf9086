#pragma once

#include <QString>

class CredentialStore;
class Portal;
class TrustedCertificates;

// The dealer's login to the portal: the customer number and password kept between runs, and
// the access test that checks them. The password lives in the desktop's credential store only.
class Login
{
public:
    Login(Portal &portal, TrustedCertificates &trusted, CredentialStore &credentials);

    struct Remembered
    {
        QString benutzer;
        QString passwort;
        bool autoLogin = false;
    };
    // What the login shows when it opens; takes the portal's address from the settings.
    Remembered remembered();

    // Sends the access test with these credentials, which every later request carries. A
    // certificate nobody trusts is put to the dealer with its fingerprint. True when the portal
    // let the dealer in; false when it refused him (a wrong customer number or password, an
    // answer other than "OK"), and he has been told why. A request that failed otherwise throws.
    bool logIn(const QString &benutzer, const QString &passwort);

    // Keeps the customer number in the settings and the password in the credential store. Where
    // the desktop has no store the dealer is told, once, that the password is not kept.
    void keep(const QString &benutzer, const QString &passwort);

private:
    QString notOkText(const QString &answer) const;
    bool askToTrust(const QString &hostKey, const QString &fingerprint);
    void removeClearTextPassword();
    void tellStoreMissing();

    Portal &m_portal;
    TrustedCertificates &m_trusted;
    CredentialStore &m_credentials;
    bool m_toldStoreMissing = false;
};
