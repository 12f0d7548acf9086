/*
 * Starts the desktop program: it sets up logging and the German Qt texts, loads the local data
 * module, then wires connection, login and main window together and enters the event loop. Objects
 * are passed by reference down the chain, so the declaration order matters: locals are destroyed
 * in reverse, and each one outlives those built from it.
 */
#include "core/common/Log.h"
#include "core/connection/CredentialStore.h"
#include "core/connection/Portal.h"
#include "core/connection/TDatenModul3.h"
#include "core/connection/TrustedCertificates.h"
#include "core/settings/TDatenModul.h"
#include "gui/common/ModalWindows.h"
#include "gui/common/QtGerman.h"
#include "gui/common/QtPrompts.h"
#include "gui/common/RetryDialog.h"
#include "gui/common/TFehlermeldungForm.h"
#include "gui/common/TLoginForm.h"
#include "gui/mainwindow/TMainForm.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuendraTellaro"));
    QApplication::setOrganizationName(QStringLiteral("Quendra"));
    holdIdleWorkWhileModal();
    // First of all, so that a program that ends before its login window leaves its reason.
    Log::start(TDatenModul::programDirectory());
    qCInfo(lcMainWindow) << "started, version" << PROJECT_VERSION;

    QTranslator qtGerman;
    installQtGerman(qtGerman);

    TFehlermeldungForm fehlermeldungForm;
    QtPrompts prompts(fehlermeldungForm);
    TDatenModul datenModul;
    // A failed load ends the program with code 1 before the connection objects or the login and
    // main windows exist.
    if (!datenModul.DataModuleCreate(prompts))
        return 1;

    TrustedCertificates trusted(datenModul.UserIni());
    RetryDialog retryDialog;
    TDatenModul3 datenModul3(trusted, retryDialog);
    KeychainCredentialStore credentials;
    Portal portal(datenModul, datenModul3, prompts);
    TLoginForm loginForm(portal, trusted, credentials);
    TMainForm mainForm(portal, loginForm);
    // The prompts are needed for loading the data module, long before there is a main window, so
    // the window is handed over afterwards.
    prompts.setParent(&mainForm);
    mainForm.showMaximized();
    return application.exec();
}
