/*
 * Builds the default webroot on first use, so that header constants initialised from it at program
 * start find it ready.
 */
#include "core/settings/Settings.h"

const QString &UserSettings::defaultWebroot()
{
    static const QString webroot = QStringLiteral(QUENDRA_DEFAULT_WEBROOT);
    return webroot;
}
