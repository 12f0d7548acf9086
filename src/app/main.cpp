#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "QtPrompts.h"
#include "TDatenModul.h"
#include "TFehlermeldungForm.h"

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
    return 0;
}
