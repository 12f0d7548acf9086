#pragma once

#include "PortalSession.h"
#include "ScriptedPrompts.h"
#include "ScriptedRetryNotice.h"
#include "core/connection/CredentialStore.h"
#include "core/connection/Portal.h"
#include "core/connection/TDatenModul3.h"
#include "core/connection/TrustedCertificates.h"
#include "core/settings/Settings.h"
#include "core/settings/TDatenModul.h"
#include "gui/common/TLoginForm.h"
#include "gui/mainwindow/TMainForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

// Types the login into the dialog and clicks "&OK" once the dialog is up; it runs its own event
// loop, so a timer of its own does it.
inline void logInWhenAsked(TLoginForm &loginForm, const QString &user, const QString &password)
{
    auto *typist = new QTimer(&loginForm);
    QObject::connect(typist, &QTimer::timeout, &loginForm, [&loginForm, typist, user, password] {
        if (!loginForm.isVisible())
            return;
        typist->stop();
        loginForm.BenutzerEdit->setText(user);
        loginForm.PasswortEdit->setText(password);
        loginForm.LoginButton->click();
    });
    typist->start(20);
}

// One run of the program against the shared portal, in a settings folder that outlives it, so
// that a second run is a second start.
class ProgramRun
{
public:
    // trustPortal: the portal's certificate is pinned already, as after an earlier login.
    ProgramRun(const QString &home, ScriptedPrompts &prompts, CredentialStore &credentials,
               bool trustPortal = true)
    {
        qputenv("QUENDRA_HOME", home.toUtf8());
        if (!datenModul.DataModuleCreate(prompts))
            throw std::runtime_error("Programmordner kann nicht angelegt werden");
        datenModul.UserIni().write(UserSettings::Webroot, sharedPortal().webroot());
        trusted = std::make_unique<TrustedCertificates>(datenModul.UserIni());
        if (trustPortal)
            trusted->trust(sharedPortal().hostKey(), sharedPortal().fingerprint());
        notice.cancelWhenShown = true;
        datenModul3 = std::make_unique<TDatenModul3>(*trusted, notice);
        // A loaded test machine may answer slowly; only a failure may bring up the notice.
        datenModul3->setSlowAnswerMs(kNoSlowNoticeMs);
        portal = std::make_unique<Portal>(datenModul, *datenModul3, prompts);
        loginForm = std::make_unique<TLoginForm>(*portal, *trusted, credentials);
        mainForm = std::make_unique<TMainForm>(*portal, *loginForm);
        mainForm->resize(1000, 700);
    }

    // Shows the main window and logs in through the dialog as a dealer would.
    void start(const QString &user, const QString &password)
    {
        logInWhenAsked(*loginForm, user, password);
        mainForm->show();
    }

    TDatenModul datenModul;
    std::unique_ptr<TrustedCertificates> trusted;
    ScriptedRetryNotice notice;
    std::unique_ptr<TDatenModul3> datenModul3;
    std::unique_ptr<Portal> portal;
    std::unique_ptr<TLoginForm> loginForm;
    std::unique_ptr<TMainForm> mainForm;
};
