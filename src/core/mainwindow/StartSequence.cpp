/*
 * Works out after login whether the dealer's data can be used or must be updated first.
 * afterLogin() passes the stored proxy to the portal's main client, then has the local version
 * file refreshed and compares its version with the one in the dealer's settings. The refresh has
 * to come before the comparison, which reads the file that is open by then.
 */
#include "core/mainwindow/StartSequence.h"

#include "core/answers/Errors.h"
#include "core/common/Prompts.h"
#include "core/connection/HttpClient.h"
#include "core/connection/Portal.h"
#include "core/mainwindow/DataUpdate.h"
#include "core/mainwindow/News.h"
#include "core/mainwindow/VersionFile.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/settings/TDatenModul.h"

#include <QFile>

StartSequence::StartSequence(Portal &portal)
    : m_portal(portal)
{
}

StartSequence::Decision StartSequence::afterLogin()
{
    TDatenModul &datenModul = m_portal.datenModul();
    IniFile &settings = datenModul.UserIni();
    m_portal.mainClient().setProxy(settings.read(UserSettings::ProxyServer),
                                   settings.read(UserSettings::ProxyPort));
    Decision decision;
    // The defaults of Decision then stand: no local data, update needed.
    if (!QFile::exists(datenModul.softwareIniPath()))
        return decision; // never updated: the data comes first
    refreshVersionFile();
    decision.haveLocalData = true;
    // Stored 7 against 8 in the file asks for an update; 8 against 8 does not.
    decision.needsUpdate = settings.read(UserSettings::Version)
        < VersionFile(*datenModul.SoftwareIni()).serverVersion();
    return decision;
}

QString StartSequence::news()
{
    return News::fetch(m_portal);
}

void StartSequence::refreshVersionFile()
{
    try {
        DataUpdate::refreshVersionFile(m_portal);
    } catch (const AnswerError &error) {
        m_portal.prompts().message(QStringLiteral("Update"), error.message());
        // afterLogin() dereferences SoftwareIni() right after this, so a file must be open even
        // when the refresh failed.
        if (!m_portal.datenModul().SoftwareIni())
            m_portal.datenModul().openSoftwareIni();
    }
}
