#include "CredentialStore.h"
#include "QtPrompts.h"
#include "RetryDialog.h"
#include "TDatenModul.h"
#include "TDatenModul3.h"
#include "TFehlermeldungForm.h"
#include "TLoginForm.h"
#include "TMainForm.h"
#include "TrustedCertificates.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuendraTellaro"));
    QApplication::setOrganizationName(QStringLiteral("Quendra"));

    // Qt's own German texts, so that no dialog shows an English button.
    QTranslator qtGerman;
    if (qtGerman.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtGerman);

    TFehlermeldungForm fehlermeldungForm;
    QtPrompts prompts(fehlermeldungForm);
    TDatenModul datenModul;
    if (!datenModul.DataModuleCreate(prompts))
        return 1;

    TrustedCertificates trusted(datenModul.UserIni());
    RetryDialog retryDialog;
    TDatenModul3 datenModul3(trusted, retryDialog);
    KeychainCredentialStore credentials;
    TLoginForm loginForm(datenModul, datenModul3, trusted, credentials, prompts);
    TMainForm mainForm(datenModul, datenModul3, prompts, loginForm);
    prompts.setParent(&mainForm);
    mainForm.showMaximized();
    return application.exec();
}
