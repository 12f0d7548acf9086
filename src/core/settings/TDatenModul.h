#pragma once

#include "core/settings/IniFile.h"

#include <QString>
#include <memory>

class Prompts;

// Owns the settings files, the program's folders and the identity of the logged-in dealer.
class TDatenModul
{
public:
    // Fills the members and creates the folders. Returns false when a folder could not be
    // created: the dealer has been told, and the program must end.
    bool DataModuleCreate(Prompts &prompts);

    // The folder of settings and data, ending with "/": $QUENDRA_HOME, else the per-user data
    // folder.
    static QString programDirectory();
    // A folder of the program's own in the desktop's documents folder.
    static QString mailDirectory(const QString &programDir);

    IniFile &UserIni() { return *m_userIni; }
    IniFile &DesignIni() { return *m_designIni; }
    // The local version file; null until the start sequence or the data update opens it.
    IniFile *SoftwareIni() { return m_softwareIni.get(); }
    IniFile &openSoftwareIni();
    // Takes a version file just stored at softwareIniPath(), without reading it again.
    void useSoftwareIni(IniFile ini) { m_softwareIni = std::make_unique<IniFile>(std::move(ini)); }
    QString softwareIniPath() const { return CacheDir + QStringLiteral("/software.ini"); }

    // The clerk's name, by default the stored customer number.
    QString clerkName() const;

    QString ProgramDir;
    QString CacheDir;
    QString VorlagenDir;
    // Where the documents handed to the mail program are kept for a while.
    QString MailDir;
    QString Webroot;
    QString Benutzer;
    QString ComputerName;

    // The lock identity of this workstation: customer number "@" computer name.
    QString bearbeiter() const { return Benutzer + u'@' + ComputerName; }

private:
    bool createFolder(const QString &path, const QString &failureMessage, Prompts &prompts);

    std::unique_ptr<IniFile> m_userIni;
    std::unique_ptr<IniFile> m_designIni;
    std::unique_ptr<IniFile> m_softwareIni;
};
