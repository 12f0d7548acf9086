/*
 * Starts TDatenModul in a temporary home folder and checks what it creates, reports, reads and
 * clears away. The folder reaches the module through the environment variable QUENDRA_HOME, which
 * must be set before DataModuleCreate runs. That call returns false when a folder cannot be
 * created, and its messages are collected by ScriptedPrompts, so an empty list means a silent
 * start.
 */
#include "core/settings/TDatenModul.h"

#include "ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TDatenModulTest : public ::testing::Test
{
protected:
    // The home member already exists when SetUp runs. The variable is removed again in TearDown,
    // before the folder is deleted with the fixture, so later tests in the process do not inherit
    // a path that is gone.
    void SetUp() override { qputenv("QUENDRA_HOME", home.path().toUtf8()); }
    void TearDown() override { qunsetenv("QUENDRA_HOME"); }

    QTemporaryDir home;
    ScriptedPrompts prompts;
};

TEST_F(TDatenModulTest, FirstStartCreatesFoldersAndReadsDefaults)
{
    TDatenModul modul;
    ASSERT_TRUE(modul.DataModuleCreate(prompts));
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(modul.ProgramDir, home.path() + u'/');
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("Cache"))).exists());
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("Vorlagen"))).exists());
    // A start reads the settings but does not write them, so the defaults checked below come
    // without a file.
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("QuendraTellaro.ini"))));
    EXPECT_EQ(modul.Webroot, QStringLiteral("https://127.0.0.1:8443/"));
    EXPECT_FALSE(modul.ComputerName.isEmpty());
    EXPECT_LE(modul.ComputerName.size(), 15);
    EXPECT_EQ(modul.UserIni().read(UserSettings::Webroot), modul.Webroot);
    EXPECT_EQ(modul.DesignIni().read(DesignSettings::Projekte.column(2)), 200);

    // A second start with the folders present says nothing either.
    TDatenModul again;
    EXPECT_TRUE(again.DataModuleCreate(prompts));
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(TDatenModulTest, FoldersThatCannotBeCreatedAreReportedAndEndTheProgram)
{
    // Files where the folders belong: creating them fails even for root.
    for (const char *name : { "Cache", "Vorlagen" }) {
        QFile blocker(home.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    TDatenModul modul;
    EXPECT_FALSE(modul.DataModuleCreate(prompts));
    // Two messages show that the failure of the first folder does not keep the second from being
    // tried. ASSERT protects the indexing below.
    ASSERT_EQ(prompts.messages.size(), 2);
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Fehler"));
    EXPECT_EQ(prompts.messages[0].text,
              QStringLiteral(
                  "Das Zwischenspeicher-Verzeichnis konnte nicht erstellt werden. Bitte prüfen "
                  "Sie ob Sie Schreibrechte auf diesem Laufwerk haben."));
    EXPECT_EQ(
        prompts.messages[1].text,
        QStringLiteral("Das Vorlagen-Verzeichnis konnte nicht erstellt werden. Bitte prüfen Sie ob "
                       "Sie Schreibrechte auf diesem Laufwerk haben."));
}

TEST_F(TDatenModulTest, ClerkDefaultsToTheCustomerNumber)
{
    TDatenModul modul;
    ASSERT_TRUE(modul.DataModuleCreate(prompts));
    modul.UserIni().write(UserSettings::Benutzer, QStringLiteral("K10001"));
    // No clerk is stored yet, so the customer number stands in. The name is worked out at each
    // call, since the value written next shows up without a new start.
    EXPECT_EQ(modul.clerkName(), QStringLiteral("K10001"));
    modul.UserIni().write(UserSettings::Sachbearbeiter, QStringLiteral("Frau Öztürk"));
    EXPECT_EQ(modul.clerkName(), QStringLiteral("Frau Öztürk"));
}

TEST_F(TDatenModulTest, WritesCutShortByAKillAreClearedAtStart)
{
    // The folder has to exist before the start because some of the leftovers are placed in it.
    QDir(home.path()).mkpath(QStringLiteral("Cache"));
    QStringList leftovers { QStringLiteral("QuendraTellaro.ini.aB3dE9"),
                            QStringLiteral("Cache/software.ini.Zz0011"),
                            QStringLiteral("Cache/Katalog_ROLLTEC1.jpg.q1w2e3") };
    // These must survive: two are complete files without a suffix, and "Notizen.txt.aB3dE9" shows
    // that a six-character suffix alone is not enough when the name before it is not one of the
    // program's.
    const QStringList kept { QStringLiteral("QuendraTellaro.ini"),
                             QStringLiteral("Notizen.txt.aB3dE9"),
                             QStringLiteral("Cache/Katalog_ROLLTEC1.jpg") };
    // The name a real atomic write of the design settings uses, where it uses a named file.
    {
        QSaveFile pending(home.filePath(QStringLiteral("QuendraTellaroDesign.ini")));
        ASSERT_TRUE(pending.open(QIODevice::WriteOnly));
        for (const QString &name : QDir(home.path()).entryList(QDir::Files)) {
            // The dot at the end of the prefix keeps out the settings file itself and matches
            // names with a suffix.
            if (name.startsWith(QStringLiteral("QuendraTellaroDesign.ini.")))
                leftovers.append(name);
        }
        // Giving up the write removes the temporary file when the block ends, so the loop below
        // creates it again under the recorded name, as a killed process would leave it.
        pending.cancelWriting();
    }
    for (const QString &name : leftovers + kept) {
        QFile file(home.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }
    TDatenModul modul;
    ASSERT_TRUE(modul.DataModuleCreate(prompts));
    for (const QString &name : leftovers)
        EXPECT_FALSE(QFile::exists(home.filePath(name))) << name.toStdString();
    for (const QString &name : kept)
        EXPECT_TRUE(QFile::exists(home.filePath(name))) << name.toStdString();
}

} // namespace
