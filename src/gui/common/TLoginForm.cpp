/*
 * Asks for customer number and password and checks them through m_login until a login succeeds or
 * the dealer leaves. Showing the dialog fills the fields with the remembered entries and, if
 * automatic login is on, starts LoginTimer, which then takes the same way as a click on OK.
 * LoginButtonClick has m_runner carry out tryLogin, which on success sets LoginSucceeded and
 * accepts. Accepting and leaving through Schließen both end in done, and there the entries are
 * handed to m_login.keep before the dialog closes.
 */
#include "gui/common/TLoginForm.h"

#include "core/common/Prompts.h"
#include "core/connection/Portal.h"
#include "core/settings/TDatenModul.h"
#include "gui/common/ActionRunner.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QGroupBox *groupWith(const QString &title, QLineEdit *edit, QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(6, 2, 6, 4);
    layout->addWidget(edit);
    return group;
}

// The dialog's width at 100 %, as the design gives it.
constexpr int kWidth = 463;

} // namespace

TLoginForm::TLoginForm(Portal &portal, TrustedCertificates &trusted, CredentialStore &credentials,
                       QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::MSWindowsFixedSizeDialogHint)
    , BenutzerEdit(new QLineEdit(this))
    , PasswortEdit(new QLineEdit(this))
    , LoginButton(new QPushButton(QStringLiteral("&OK"), this))
    , SchliessenButton(new QPushButton(QStringLiteral("Schließen"), this))
    , LoginTimer(new QTimer(this))
    , m_portal(portal)
    , m_prompts(portal.prompts())
    , m_runner(new ActionRunner(this, m_prompts))
    , m_login(portal, trusted, credentials)
{
    setModal(true);
    GroupBox1 = groupWith(QStringLiteral("Kundennummer"), BenutzerEdit, this);
    GroupBox2 = groupWith(QStringLiteral("Passwort"), PasswortEdit, this);
    PasswortEdit->setEchoMode(QLineEdit::Password);
    // An automatic default would move with the focus: with the focus on Schließen, Return would
    // then leave instead of logging in.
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

    // One shot after 20 ms: the automatic login starts from the event loop, once showEvent has
    // returned, not in the middle of showing the dialog.
    LoginTimer->setInterval(20);
    LoginTimer->setSingleShot(true);
    connect(LoginTimer, &QTimer::timeout, this, &TLoginForm::LoginTimerTimer);
    connect(LoginButton, &QPushButton::clicked, this, &TLoginForm::LoginButtonClick);
    connect(SchliessenButton, &QPushButton::clicked, this, &TLoginForm::SchliessenButtonClick);
}

void TLoginForm::showEvent(QShowEvent *event)
{
    // Fixed to what its contents need once they are polished with the desktop's font and scale:
    // nothing cut below the buttons, and nothing a window manager would offer to maximise.
    setFixedSize(std::max(kWidth, sizeHint().width()), sizeHint().height());
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Running FormShow then would overwrite what the dealer has typed and could start
    // the automatic login again.
    if (!event->spontaneous())
        FormShow();
}

void TLoginForm::FormShow()
{
    const Login::Remembered remembered = m_login.remembered();
    setWindowTitle(QStringLiteral("Login - ") + m_portal.datenModul().Webroot);
    BenutzerEdit->setText(remembered.benutzer);
    PasswortEdit->setText(remembered.passwort);
    if (PasswortEdit->text().isEmpty())
        PasswortEdit->setFocus();
    else
        LoginButton->setFocus();
    if (remembered.autoLogin)
        LoginTimer->start();
}

void TLoginForm::LoginTimerTimer()
{
    LoginTimer->stop();
    LoginButtonClick();
}

void TLoginForm::LoginButtonClick()
{
    m_runner->run([this] { tryLogin(); });
}

void TLoginForm::tryLogin()
{
    // Whatever went wrong, the dealer types the password again first.
    const auto selectPassword = qScopeGuard([this] {
        // The guard runs after a refused login and also when logIn throws; after a success the
        // fields are left alone.
        if (LoginSucceeded)
            return;
        PasswortEdit->setFocus();
        PasswortEdit->selectAll();
    });
    if (m_login.logIn(BenutzerEdit->text(), PasswortEdit->text())) {
        LoginSucceeded = true;
        accept();
    }
}

void TLoginForm::SchliessenButtonClick()
{
    // Set only for the length of this call, so that a later Escape is ignored again.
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
    // Both accept and reject come through here, so the entries also go to keep when the dealer
    // leaves without a login.
    FormClose();
    QDialog::done(result);
}

void TLoginForm::FormClose()
{
    m_runner->runNow([this] { m_login.keep(BenutzerEdit->text(), PasswortEdit->text()); });
}
