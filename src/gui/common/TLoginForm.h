#pragma once

#include "core/connection/Login.h"

#include <QDialog>

class ActionRunner;
class CredentialStore;
class Prompts;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTimer;
class Portal;
class TrustedCertificates;

// The login: customer number and password, checked with one request to the portal. On success
// every later request carries them as basic authentication.
class TLoginForm : public QDialog
{
    Q_OBJECT

public:
    TLoginForm(Portal &portal, TrustedCertificates &trusted, CredentialStore &credentials,
               QWidget *parent = nullptr);

    bool LoginSucceeded = false;

    QGroupBox *GroupBox1;
    QLineEdit *BenutzerEdit;
    QGroupBox *GroupBox2;
    QLineEdit *PasswortEdit;
    QPushButton *LoginButton;
    QPushButton *SchliessenButton;
    QTimer *LoginTimer;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void reject() override;

private:
    void FormShow();
    void FormClose();
    void LoginTimerTimer();
    void LoginButtonClick();
    void SchliessenButtonClick();
    void tryLogin();

    Portal &m_portal;
    Prompts &m_prompts;
    ActionRunner *m_runner;
    Login m_login;
    bool m_leavingByButton = false;
};
