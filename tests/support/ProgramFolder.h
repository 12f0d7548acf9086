#pragma once

#include "core/common/Prompts.h"
#include "core/settings/TDatenModul.h"

#include <QString>

// Creates the data module with its program folder in `folder`, as a start with QUENDRA_HOME
// set would; the environment is left as it was.
inline bool createInFolder(TDatenModul &datenModul, const QString &folder, Prompts &prompts)
{
    qputenv("QUENDRA_HOME", folder.toUtf8());
    const bool created = datenModul.DataModuleCreate(prompts);
    qunsetenv("QUENDRA_HOME");
    datenModul.MailDir = folder + QStringLiteral("/Dokumente/Quendra Tellaro/E-Mail");
    return created;
}
