#pragma once

#include <QDialog>

class CredentialStore;
class Prompts;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTimer;
class TDatenModul;
class TDatenModul3;
class TrustedCertificates;

// The login: customer number and password, checked with one request to the portal. On success
// every later request carries them as basic authentication.
class TLoginForm : public QDialog
{
    Q_OBJECT

public:
    TLoginForm(TDatenModul &datenModul, TDatenModul3 &datenModul3, TrustedCertificates &trusted,
               CredentialStore &credentials, Prompts &prompts, QWidget *parent = nullptr);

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
    void removeClearTextPassword();
    void LoginTimerTimer();
    void LoginButtonClick();
    void SchliessenButtonClick();
    void tryLogin();
    bool askToTrust(const QString &hostKey, const QString &fingerprint);
    void storePassword();
    void tellStoreMissing();

    TDatenModul &m_datenModul;
    TDatenModul3 &m_datenModul3;
    TrustedCertificates &m_trusted;
    CredentialStore &m_credentials;
    Prompts &m_prompts;
    bool m_toldStoreMissing = false;
    bool m_leavingByButton = false;
};
