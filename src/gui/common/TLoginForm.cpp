#include "gui/common/TLoginForm.h"

#include "core/answers/Errors.h"
#include "core/common/ErrorDisplay.h"
#include "core/common/Prompts.h"
#include "core/connection/CredentialStore.h"
#include "core/connection/PortalPaths.h"
#include "core/connection/TDatenModul3.h"
#include "core/connection/TrustedCertificates.h"
#include "core/settings/Settings.h"
#include "core/settings/TDatenModul.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QGroupBox *groupWith(const QString &title, QLineEdit *edit, QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(6, 2, 6, 4);
    layout->addWidget(edit);
    return group;
}

} // namespace

TLoginForm::TLoginForm(TDatenModul &datenModul, TDatenModul3 &datenModul3,
                       TrustedCertificates &trusted, CredentialStore &credentials, Prompts &prompts,
                       QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::MSWindowsFixedSizeDialogHint)
    , BenutzerEdit(new QLineEdit(this))
    , PasswortEdit(new QLineEdit(this))
    , LoginButton(new QPushButton(QStringLiteral("&OK"), this))
    , SchliessenButton(new QPushButton(QStringLiteral("Schließen"), this))
    , LoginTimer(new QTimer(this))
    , m_datenModul(datenModul)
    , m_datenModul3(datenModul3)
    , m_trusted(trusted)
    , m_credentials(credentials)
    , m_prompts(prompts)
{
    setModal(true);
    GroupBox1 = groupWith(QStringLiteral("Kundennummer"), BenutzerEdit, this);
    GroupBox2 = groupWith(QStringLiteral("Passwort"), PasswortEdit, this);
    PasswortEdit->setEchoMode(QLineEdit::Password);
    LoginButton->setAutoDefault(false);
    SchliessenButton->setAutoDefault(false);
    LoginButton->setDefault(true); // Return logs in
    for (QPushButton *button : { LoginButton, SchliessenButton })
        button->setMinimumWidth(121);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 4, 0);
    buttons->addWidget(LoginButton);
    buttons->addStretch();
    buttons->addWidget(SchliessenButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 5);
    layout->setSpacing(6);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addLayout(buttons);
    setMinimumWidth(463);
    setFixedHeight(sizeHint().height());

    LoginTimer->setInterval(20);
    LoginTimer->setSingleShot(true);
    connect(LoginTimer, &QTimer::timeout, this, &TLoginForm::LoginTimerTimer);
    connect(LoginButton, &QPushButton::clicked, this, &TLoginForm::LoginButtonClick);
    connect(SchliessenButton, &QPushButton::clicked, this, &TLoginForm::SchliessenButtonClick);
}

void TLoginForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TLoginForm::FormShow()
{
    IniFile &settings = m_datenModul.UserIni();
    m_datenModul.Webroot = settings.read(UserSettings::Webroot);
    setWindowTitle(QStringLiteral("Login - ") + m_datenModul.Webroot);
    BenutzerEdit->setText(settings.read(UserSettings::Benutzer));
    PasswortEdit->setText(m_credentials.readPassword(BenutzerEdit->text()).value_or(QString()));
    // An older installation kept the password in clear text; it moves to the store on close.
    if (PasswortEdit->text().isEmpty())
        PasswortEdit->setText(settings.read(UserSettings::LegacyPasswort));
    if (PasswortEdit->text().isEmpty())
        PasswortEdit->setFocus();
    else
        LoginButton->setFocus();
    if (settings.read(UserSettings::AutoLogin))
        LoginTimer->start();
}

void TLoginForm::LoginTimerTimer()
{
    LoginTimer->stop();
    LoginButtonClick();
}

void TLoginForm::LoginButtonClick()
{
    runGuarded(m_prompts, [this] { tryLogin(); });
}

void TLoginForm::tryLogin()
{
    m_datenModul3.setCredentials(BenutzerEdit->text(), PasswortEdit->text());
    m_datenModul.Benutzer = BenutzerEdit->text();

    QString answer;
    try {
        answer = m_datenModul3.MainClient().getText(m_datenModul.Webroot + PortalPaths::AccessTest);
    } catch (const UntrustedCertificateError &error) {
        if (!askToTrust(error.hostKey(), error.fingerprint()))
            return;
        m_trusted.trust(error.hostKey(), error.fingerprint());
        answer = m_datenModul3.MainClient().getText(m_datenModul.Webroot + PortalPaths::AccessTest);
    }
    if (answer == u"OK") {
        LoginSucceeded = true;
        accept();
        return;
    }
    m_prompts.message(QString(), QStringLiteral("Verbindungsfehler !"));
    m_datenModul3.MainClient().disconnectFromHost();
}

bool TLoginForm::askToTrust(const QString &hostKey, const QString &fingerprint)
{
    return m_prompts.riskyQuestion(
        QStringLiteral("Zertifikat"),
        QStringLiteral(
            "Das Zertifikat des Servers %1 ist von keiner bekannten Stelle bestätigt.\n\n"
            "SHA-256-Fingerabdruck:\n%2\n\n"
            "Vergleichen Sie den Fingerabdruck mit dem, den Ihnen Ihr Großhändler genannt hat. "
            "Möchten Sie diesem Zertifikat vertrauen?")
            .arg(hostKey, fingerprint));
}

void TLoginForm::SchliessenButtonClick()
{
    m_leavingByButton = true;
    reject();
    m_leavingByButton = false;
}

// The dialog is left only through its own buttons: Escape or the window's close button would end
// the program without the dealer meaning to.
void TLoginForm::reject()
{
    if (m_leavingByButton)
        QDialog::reject();
}

void TLoginForm::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TLoginForm::FormClose()
{
    runGuarded(m_prompts, [this] {
        m_datenModul.UserIni().write(UserSettings::Benutzer, BenutzerEdit->text());
        storePassword();
    });
}

// The password goes to the desktop's credential store only; without one it is not kept.
void TLoginForm::storePassword()
{
    const bool available = m_credentials.isAvailable();
    if (PasswortEdit->text().isEmpty()) {
        if (available)
            m_credentials.deletePassword(BenutzerEdit->text());
        removeClearTextPassword(); // the dealer emptied it: nothing is to be kept
        return;
    }
    if (!available || !m_credentials.writePassword(BenutzerEdit->text(), PasswortEdit->text())) {
        tellStoreMissing();
        return;
    }
    // Only now that the store holds it may the clear-text copy of an older installation go.
    removeClearTextPassword();
}

void TLoginForm::removeClearTextPassword()
{
    m_datenModul.UserIni().removeKey(UserSettings::LegacyPasswort.section,
                                     UserSettings::LegacyPasswort.key);
}

void TLoginForm::tellStoreMissing()
{
    if (m_toldStoreMissing)
        return;
    m_toldStoreMissing = true;
    m_prompts.message(
        QStringLiteral("Passwort"),
        QStringLiteral(
            "Das Passwort kann nicht gespeichert werden, da auf diesem Rechner kein "
            "Schlüsselbund verfügbar ist. Bitte geben Sie es beim nächsten Start erneut ein."));
}
