#pragma once

#include "PortalProcess.h"
#include "PortalSession.h"
#include "ProgramFolder.h"
#include "ScriptedPrompts.h"
#include "core/connection/Portal.h"
#include "core/settings/TDatenModul.h"
#include "gui/articles/TArtikelForm.h"
#include "gui/editor/TProjekteEditForm.h"

#include <QTemporaryDir>

// The dealer's project editor with its article browser, in a fresh program folder, logged in to
// a demo portal through the session's connection.
struct DemoEditor
{
    DemoEditor(const PortalProcess &portalProcess, PortalSession &session)
        : portal(datenModul, session.modul(), prompts)
    {
        createInFolder(datenModul, home.path(), prompts);
        datenModul.Webroot = portalProcess.webroot();
        datenModul.Benutzer = kDealer1;
        datenModul.ComputerName = QStringLiteral("MESSUNG");
        editor.resize(1280, 800);
    }

    QTemporaryDir home;
    ScriptedPrompts prompts;
    TDatenModul datenModul;
    Portal portal;
    TArtikelForm browser { portal };
    TProjekteEditForm editor { portal, browser };
};
