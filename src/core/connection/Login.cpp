/*
 * Checks the dealer's credentials against the portal and carries them from one run to the next.
 * The portal's address must be in place before logIn, and remembered() is what copies it from the
 * settings into the shared data module. logIn then hands the credentials to the shared connection
 * and fetches the access test through the portal. It stores nothing itself: keep is a separate
 * call, which writes what a later remembered() reads back.
 */
#include "core/connection/Login.h"

#include "core/answers/Errors.h"
#include "core/common/Prompts.h"
#include "core/connection/CredentialStore.h"
#include "core/connection/HttpClient.h"
#include "core/connection/Portal.h"
#include "core/connection/TDatenModul3.h"
#include "core/connection/TrustedCertificates.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/settings/TDatenModul.h"

Login::Login(Portal &portal, TrustedCertificates &trusted, CredentialStore &credentials)
    : m_portal(portal)
    , m_trusted(trusted)
    , m_credentials(credentials)
{
}

Login::Remembered Login::remembered()
{
    TDatenModul &datenModul = m_portal.datenModul();
    IniFile &settings = datenModul.UserIni();
    // Portal builds an address from Webroot at the moment of a request, so this assignment already
    // applies to the next one.
    datenModul.Webroot = settings.read(UserSettings::Webroot);
    Remembered remembered;
    remembered.benutzer = settings.read(UserSettings::Benutzer);
    // A store without an entry and an entry that is empty look the same from here on: both lead to
    // the fallback below.
    remembered.passwort = m_credentials.readPassword(remembered.benutzer).value_or(QString());
    // An older installation kept the password in clear text; it moves to the store on close.
    if (remembered.passwort.isEmpty())
        remembered.passwort = settings.read(UserSettings::LegacyPasswort);
    remembered.autoLogin = settings.read(UserSettings::AutoLogin);
    return remembered;
}

// Only an answer of exactly "OK" counts as a login; "ok" or "OK" followed by a line break ends in
// the message at the bottom.
bool Login::logIn(const QString &benutzer, const QString &passwort)
{
    // The credentials must be set before the access test, which is sent with them. They stay set
    // when the login fails, until another call replaces them.
    m_portal.connection().setCredentials(benutzer, passwort);
    m_portal.datenModul().Benutzer = benutzer;

    QString answer;
    try {
        try {
            answer = m_portal.getOnce(Portal::Endpoint::AccessTest);
        } catch (const UntrustedCertificateError &error) {
            // A dealer who declines has just seen the question, so no further message follows.
            if (!askToTrust(error.hostKey(), error.fingerprint()))
                return false;
            // Trust has to be recorded before the repeat, which would otherwise meet the same
            // refusal. The repeat runs inside the handler: another untrusted certificate is not
            // put to the dealer again, while a 401 still reaches the outer catch.
            m_trusted.trust(error.hostKey(), error.fingerprint());
            answer = m_portal.getOnce(Portal::Endpoint::AccessTest);
        }
    } catch (const RequestError &error) {
        // A wrong customer number or password is the dealer's to mend, not a failure.
        if (error.httpStatus() != 401)
            throw;
        m_portal.prompts().message(QStringLiteral("Anmeldung"), error.message());
        return false;
    }
    if (answer == u"OK")
        return true;
    m_portal.prompts().message(QStringLiteral("Anmeldung"), notOkText(answer));
    m_portal.mainClient().disconnectFromHost();
    return false;
}

QString Login::notOkText(const QString &answer) const
{
    // The connection worked: what came instead of "OK" (an error page, a login form) is shown
    // as far as a line of it tells what it is.
    constexpr qsizetype kShown = 120;
    // Line breaks and runs of blanks shrink to single blanks, so an answer of nothing but white
    // space ends up empty and is reported as "leer". An answer of 300 characters is shown as its
    // first 120 and the ellipsis.
    QString shown = answer.simplified();
    if (shown.size() > kShown)
        shown = shown.left(kShown) + QStringLiteral(" …");
    // Both values go into one arg call, which fills the places in a single pass. With two chained
    // calls, a "%20" in the encoded address could be taken for a place to fill.
    return QStringLiteral("Verbindungsfehler !\n\nDer Server hat den Zugangstest nicht mit „OK“ "
                          "beantwortet. Bitte wenden Sie sich an Ihren Großhändler.\n")
        + QStringLiteral("Adresse: %1 (Antwort: %2)")
              .arg(m_portal.url(Portal::Endpoint::AccessTest),
                   shown.isEmpty() ? QStringLiteral("leer") : u'„' + shown + u'“');
}

bool Login::askToTrust(const QString &hostKey, const QString &fingerprint)
{
    return m_portal.prompts().riskyQuestion(
        QStringLiteral("Zertifikat"),
        QStringLiteral(
            "Das Zertifikat des Servers %1 ist von keiner bekannten Stelle bestätigt.\n\n"
            "SHA-256-Fingerabdruck:\n%2\n\n"
            "Vergleichen Sie den Fingerabdruck mit dem, den Ihnen Ihr Großhändler genannt hat. "
            "Möchten Sie diesem Zertifikat vertrauen?")
            .arg(hostKey, fingerprint));
}

void Login::keep(const QString &benutzer, const QString &passwort)
{
    // Written first, so the customer number is kept even when the password cannot be.
    m_portal.datenModul().UserIni().write(UserSettings::Benutzer, benutzer);
    const bool available = m_credentials.isAvailable();
    if (passwort.isEmpty()) {
        if (available)
            m_credentials.deletePassword(benutzer);
        // remembered() falls back to the clear-text copy when the store yields nothing, so a copy
        // left here would bring the emptied password back.
        removeClearTextPassword(); // the dealer emptied it: nothing is to be kept
        return;
    }
    // A store that fails to write is treated like one that is absent. The early return leaves the
    // clear-text copy alone, as it may be the only one.
    if (!available || !m_credentials.writePassword(benutzer, passwort)) {
        tellStoreMissing();
        return;
    }
    // Only now that the store holds it may the clear-text copy of an older installation go.
    removeClearTextPassword();
}

void Login::removeClearTextPassword()
{
    m_portal.datenModul().UserIni().removeKey(UserSettings::LegacyPasswort.section,
                                              UserSettings::LegacyPasswort.key);
}

void Login::tellStoreMissing()
{
    if (m_toldStoreMissing)
        return;
    // Set before the message opens, so a call arriving meanwhile already returns above. The flag
    // lasts as long as this object.
    m_toldStoreMissing = true;
    m_portal.prompts().message(
        QStringLiteral("Passwort"),
        QStringLiteral(
            "Das Passwort kann nicht gespeichert werden, da auf diesem Rechner kein "
            "Schlüsselbund verfügbar ist. Bitte geben Sie es beim nächsten Start erneut ein."));
}
