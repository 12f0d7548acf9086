/*
 * Sets up the folders, settings files and workstation name that the rest of the program works
 * with. DataModuleCreate must run first: the accessors for the user and design settings
 * dereference pointers that it fills. It works out the program folder, clears up unfinished writes
 * before the two settings files are opened, then creates the cache and template folders below it.
 * The version file is separate and is opened later, on request.
 */
#include "core/settings/TDatenModul.h"

#include "core/common/Prompts.h"
#include "core/editor/ProjectJournal.h"
#include "core/settings/AtomicFile.h"
#include "core/settings/Settings.h"

#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>

namespace {

const QString kUserIniName = QStringLiteral("QuendraTellaro.ini");
const QString kDesignIniName = QStringLiteral("QuendraTellaroDesign.ini");

// The name is part of the lock identity the portal stores; it was always at most 15 characters.
constexpr int kComputerNameLength = 15;

QString computerName()
{
    // Longer host names are cut, so "WORKSTATION-BERLIN" becomes "WORKSTATION-BER". An empty name
    // gets a fixed substitute, so that bearbeiter() always has something after the "@".
    const QString name = QSysInfo::machineHostName().left(kComputerNameLength);
    return name.isEmpty() ? QStringLiteral("unbekannt") : name;
}

} // namespace

QString TDatenModul::programDirectory()
{
    QString folder = qEnvironmentVariable("QUENDRA_HOME");
    // An environment variable that is set but empty counts as not set.
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    folder = QDir::fromNativeSeparators(folder);
    // Callers append file and folder names directly, so the slash at the end is part of the
    // contract: "/srv/q" becomes "/srv/q/", while "/srv/q/" stays as it is.
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString TDatenModul::mailDirectory(const QString &programDir)
{
    // Mail programs installed as snap or flatpak read the documents folder, but not a hidden
    // folder in the home folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a known documents folder the mail folder lies in the program folder. Either way only
    // the path is worked out here; DataModuleCreate does not create it.
    if (documents.isEmpty())
        return programDir + QStringLiteral("E-Mail");
    return QDir(documents).filePath(QStringLiteral("Quendra Tellaro/E-Mail"));
}

bool TDatenModul::DataModuleCreate(Prompts &prompts)
{
    ProgramDir = programDirectory();
    // The result can be ignored: the cache folder lies below this one, so if this fails, creating
    // the cache fails too and is reported.
    QDir().mkpath(ProgramDir);
    removeUnfinishedWrites(ProgramDir, { kUserIniName, kDesignIniName });
    removeUnfinishedWrites(ProjectJournal::folder(ProgramDir), { QStringLiteral("*.json") });
    m_userIni = std::make_unique<IniFile>(ProgramDir + kUserIniName);
    m_designIni = std::make_unique<IniFile>(ProgramDir + kDesignIniName);
    Webroot = UserSettings::defaultWebroot();
    ComputerName = computerName();

    CacheDir = ProgramDir + QStringLiteral("Cache");
    const bool cacheCreated = createFolder(
        CacheDir,
        QStringLiteral(
            "Das Zwischenspeicher-Verzeichnis konnte nicht erstellt werden. Bitte prüfen "
            "Sie ob Sie Schreibrechte auf diesem Laufwerk haben."),
        prompts);
    VorlagenDir = ProgramDir + QStringLiteral("Vorlagen");
    MailDir = mailDirectory(ProgramDir);
    // Tried even when the cache folder failed, because each result is kept in its own variable and
    // combined only at the end; the dealer may therefore see both messages.
    const bool vorlagenCreated = createFolder(
        VorlagenDir,
        QStringLiteral("Das Vorlagen-Verzeichnis konnte nicht erstellt werden. Bitte prüfen Sie ob "
                       "Sie Schreibrechte auf diesem Laufwerk haben."),
        prompts);
    removeUnfinishedWrites(CacheDir,
                           { QStringLiteral("software.ini"), QStringLiteral("Katalog*"),
                             QStringLiteral("Prospekt*") });
    removeUnfinishedWrites(VorlagenDir, { QStringLiteral("*.fr3") });
    return cacheCreated && vorlagenCreated;
}

bool TDatenModul::createFolder(const QString &path, const QString &failureMessage, Prompts &prompts)
{
    // mkpath also succeeds for a folder that already exists, so a normal later start passes here
    // without a message.
    if (QDir().mkpath(path))
        return true;
    prompts.message(QStringLiteral("Fehler"), failureMessage);
    return false;
}

IniFile &TDatenModul::openSoftwareIni()
{
    // Replaces the object of an earlier call, so references and pointers to the former version
    // file are no longer valid.
    m_softwareIni = std::make_unique<IniFile>(softwareIniPath());
    return *m_softwareIni;
}

QString TDatenModul::clerkName() const
{
    // The fallback is the customer number stored in the settings file, not the member Benutzer.
    return m_userIni->readString(UserSettings::Sachbearbeiter.section,
                                 UserSettings::Sachbearbeiter.key,
                                 m_userIni->read(UserSettings::Benutzer));
}
