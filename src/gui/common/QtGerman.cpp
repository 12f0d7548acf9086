/*
 * Loads Qt's qtbase catalogue for German from the library's translations folder; if that fails,
 * nothing is installed and Qt's texts stay as they were.
 */
#include "gui/common/QtGerman.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void installQtGerman(QTranslator &translator)
{
    if (translator.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&translator);
}
