// The dealer's typing survives the program being killed: a child run of this test program opens
// a project in the real editor against the shared demo portal, types positions and is killed
// with SIGKILL; the next opening offers the journal back, and saving it gives the portal the
// rows that were typed.

#include "EditorFixture.h"
#include "PortalSession.h"
#include "ProgramFolder.h"
#include "ScriptedPrompts.h"
#include "ScriptedRetryNotice.h"
#include "UiWait.h"
#include "core/common/StringGrid.h"
#include "core/connection/Portal.h"
#include "core/connection/TDatenModul3.h"
#include "core/connection/TrustedCertificates.h"
#include "core/editor/PositionGrid.h"
#include "core/editor/ProjectJournal.h"
#include "core/settings/TDatenModul.h"
#include "gui/articles/TArtikelForm.h"
#include "gui/editor/PositionsGridView.h"
#include "gui/editor/TProjekteEditForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// startChild packs five values into this environment variable, joined by '|', and the two child
// tests unpack them. Both carry the DISABLED_ prefix, so a run without the extra flag skips them
// and never finds the variable unset.
const char *const kChildVariable = "QUENDRA_JOURNAL_CRASH";
// Parent and child share this name along with the dealer, so the two processes count as one
// workstation.
const QString kComputer = QStringLiteral("ABSTURZ");

// The program's own connection in a program folder, as after a login on this workstation.
struct Workstation
{
    Workstation(const QString &home, const QString &webroot, const QString &hostKey,
                const QString &fingerprint)
        : created(createInFolder(datenModul, home, prompts))
    {
        // EXPECT, because a fatal assertion returns from its function and cannot be used in a
        // constructor.
        EXPECT_TRUE(created);
        datenModul.Webroot = webroot;
        datenModul.Benutzer = kDealer1;
        datenModul.ComputerName = kComputer;
        trusted.trust(hostKey, fingerprint);
        // A retry notice is cancelled as soon as it shows, so a failed request ends instead of
        // waiting for somebody to press a button.
        notice.cancelWhenShown = true;
        modul.setCredentials(kDealer1, kPassword1);
    }

    // The members are built in this order whatever the constructor lists: createInFolder needs
    // prompts and datenModul alive, and trusted reads UserIni(), so created has to stand between
    // them. Moving a member changes what the later ones are built on.
    ScriptedPrompts prompts;
    TDatenModul datenModul;
    bool created; // the program folder, before what is kept in it
    TrustedCertificates trusted { datenModul.UserIni() };
    ScriptedRetryNotice notice;
    TDatenModul3 modul { trusted, notice };
    Portal portal { datenModul, modul, prompts };
    TArtikelForm browser { portal };
    TProjekteEditForm editor { portal, browser };
};

// Grid rows count from 1. A row becomes an array with one entry per column in column order, so a
// caller can index it with the P constants, as in typed[0].toArray()[P::ArtikelID].
QJsonArray rowsOf(const StringGrid &grid, int rows)
{
    QJsonArray all;
    for (int row = 1; row <= rows; ++row) {
        QJsonArray cells;
        for (int column = 0; column < P::kColumns; ++column)
            cells.append(grid.cell(column, row));
        all.append(cells);
    }
    return all;
}

// The child run: "home|webroot|host key|fingerprint|project".
TEST(JournalCrashChild, DISABLED_TypesPositionsAndIsKilled)
{
    const QStringList given = QString::fromUtf8(qgetenv(kChildVariable)).split(u'|');
    // An unset variable splits into one empty part, not five, so a child started by hand stops
    // here.
    ASSERT_EQ(given.size(), 5);
    Workstation station(given[0], given[1], given[2], given[3]);
    TProjekteEditForm &editor = station.editor;
    ASSERT_TRUE(editor.loadProject(given[4].toLongLong(), TProjekteEditForm::FromList));
    editor.resize(1200, 800);
    editor.show();
    editor.showPage(QStringLiteral("Positionen"));
    QApplication::setActiveWindow(&editor);
    // Typed keys reach a cell through the focus of the active window, so the typing has to wait
    // for the activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    StringGrid &grid = editor.positions();
    typeIntoCell(editor, 1, P::Matchcode, QStringLiteral("HS-1-B"));
    // The article is completed some time after the typing. Typ "1" shows that this row has become
    // an article, and only then does the quantity go in.
    ASSERT_TRUE(waitUntil([&] { return grid.cell(P::Typ, 1) == QStringLiteral("1"); }));
    typeIntoCell(editor, 1, P::Menge, QStringLiteral("3"));
    typeIntoCell(editor, 2, P::Text, QStringLiteral("Montage bauseits"));
    ASSERT_TRUE(waitUntil([&] {
        return grid.cell(P::Menge, 1) == QStringLiteral("3,00")
            && grid.cell(P::Typ, 2) == QStringLiteral("0");
    }));
    letEventsRun(1500); // everything was completed more than a second before the kill
    QFile typed(given[0] + QStringLiteral("/getippt.json"));
    ASSERT_TRUE(typed.open(QIODevice::WriteOnly));
    typed.write(QJsonDocument(rowsOf(grid, 2)).toJson());
    // Closing hands the bytes to the system, so they outlast the process. Data still in the QFile
    // buffer would be lost with the kill.
    typed.close();
    // SIGKILL cannot be caught: no destructor runs and the editor is never closed, so whatever the
    // journal holds was written while the dealer typed.
    std::raise(SIGKILL);
}

// The second instance's child run, given as the first's: holds the project open in its editor
// until the parent leaves the file "zurueck", then closes it.
TEST(JournalCrashChild, DISABLED_HoldsAProjectOpen)
{
    const QStringList given = QString::fromUtf8(qgetenv(kChildVariable)).split(u'|');
    ASSERT_EQ(given.size(), 5);
    Workstation station(given[0], given[1], given[2], given[3]);
    ASSERT_TRUE(station.editor.loadProject(given[4].toLongLong(), TProjekteEditForm::FromList));
    ASSERT_TRUE(station.editor.isEditable());
    // The parent waits for this file. It is created after both assertions, so its presence means
    // that the project is open and editable here.
    QFile open(given[0] + QStringLiteral("/offen"));
    ASSERT_TRUE(open.open(QIODevice::WriteOnly));
    open.close();
    // If the parent never answers, the wait ends after its limit and the failed assertion gives
    // the child a non-zero exit code.
    ASSERT_TRUE(
        waitUntil([&] { return QFile::exists(given[0] + QStringLiteral("/zurueck")); }, 120000));
    station.editor.reject();
}

// Runs one child test of this program on the project, in the program folder home.
void startChild(QProcess &child, const char *test, const QString &home, qlonglong project)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable),
                       QStringList { home, sharedPortal().webroot(), sharedPortal().hostKey(),
                                     sharedPortal().fingerprint(), QString::number(project) }
                           .join(u'|'));
    // The child needs no display, whatever platform the parent itself runs on.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    // The child's output goes straight to the parent's, so a failed assertion in the child can be
    // read in the same log.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // The program starts itself again. The flag admits the disabled tests and the filter narrows
    // the run to one of them, so the child does not start the parent tests over.
    child.start(
        QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_also_run_disabled_tests"),
          QStringLiteral("--gtest_filter=JournalCrashChild.") + QString::fromLatin1(test) });
}

QString holderOf(PortalSession &session, qlonglong project)
{
    for (const PortalSession::Project &p : session.projects())
        if (p.id == project)
            return p.holder;
    // An empty holder means that nobody edits the project, so a missing project needs an answer of
    // its own or it would pass for a released one.
    return QStringLiteral("(nicht gefunden)");
}

// Two instances of the program on one workstation, the same dealer: the second only shows the
// project the first edits, says which process has it, and leaves the first its lock.
TEST(JournalCrashTest, ASecondInstanceOnlyShowsAProjectTheFirstEdits)
{
    PortalSession session(sharedPortal(), kDealer1, kPassword1);
    const qlonglong project = session.newQuote(QStringLiteral("Zwei Fenster"));
    ASSERT_GT(project, 0);
    QTemporaryDir home;
    QProcess first;
    startChild(first, "DISABLED_HoldsAProjectOpen", home.path(), project);
    ASSERT_TRUE(waitUntil(
        [&] {
            // The wait also ends when the child stops early. The assertion after it then tells the
            // two outcomes apart at once, without sitting out the two minutes.
            return QFile::exists(home.filePath(QStringLiteral("offen")))
                || first.state() == QProcess::NotRunning;
        },
        120000));
    ASSERT_EQ(first.state(), QProcess::Running) << "the first instance did not open it";

    // The same program folder, dealer and computer name as the child's: by its identity this
    // instance cannot be told from the first.
    Workstation second(home.path(), sharedPortal().webroot(), sharedPortal().hostKey(),
                       sharedPortal().fingerprint());
    const QString identity = second.datenModul.bearbeiter();
    ASSERT_TRUE(second.editor.loadProject(project, TProjekteEditForm::FromList));
    EXPECT_FALSE(second.editor.isEditable());
    ASSERT_EQ(second.prompts.messages.size(), 1);
    EXPECT_TRUE(second.prompts.messages.first().text.contains(
        QStringLiteral("Prozessnummer %1").arg(first.processId())))
        << second.prompts.messages.first().text.toStdString();
    // Closing the read-only view must not release the lock, although the portal knows its holder
    // by the identity both instances share.
    second.editor.reject();
    EXPECT_EQ(holderOf(session, project), identity);

    QFile done(home.filePath(QStringLiteral("zurueck")));
    ASSERT_TRUE(done.open(QIODevice::WriteOnly));
    done.close();
    ASSERT_TRUE(first.waitForFinished(kWaitScale * 60000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    // gtest returns a non-zero code when a test fails, so this also carries the child's own
    // assertions over to the parent.
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(holderOf(session, project), QString());
}

TEST(JournalCrashTest, PositionsTypedBeforeAKillAreRestoredAndSaved)
{
    PortalSession session(sharedPortal(), kDealer1, kPassword1);
    const qlonglong project = session.newQuote(QStringLiteral("Absturz"));
    ASSERT_GT(project, 0);
    QTemporaryDir home;
    QProcess child;
    startChild(child, "DISABLED_TypesPositionsAndIsKilled", home.path(), project);
    ASSERT_TRUE(child.waitForFinished(kWaitScale * 120000));
    // A child that fails an assertion still exits normally. Only an end by a signal gives
    // CrashExit, so this proves that the run got as far as the kill.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child was not killed";
    QFile typedFile(home.filePath(QStringLiteral("getippt.json")));
    ASSERT_TRUE(typedFile.open(QIODevice::ReadOnly)) << "the child did not type";
    const QJsonArray typed = QJsonDocument::fromJson(typedFile.readAll()).array();
    ASSERT_EQ(typed.size(), 2);

    Workstation station(home.path(), sharedPortal().webroot(), sharedPortal().hostKey(),
                        sharedPortal().fingerprint());
    TProjekteEditForm &editor = station.editor;
    // Program folder, dealer and project are the child's, so this names the journal the child
    // left. It has to be there before loadProject deals with it.
    const ProjectJournal journal(station.datenModul.ProgramDir, kDealer1, project);
    ASSERT_TRUE(journal.exists());
    // The scripted yes to the one question asked on opening, whether to take the journal back.
    station.prompts.answers = { true };
    ASSERT_TRUE(editor.loadProject(project, TProjekteEditForm::FromList));
    ASSERT_EQ(station.prompts.questions.size(), 1);
    EXPECT_EQ(rowsOf(editor.positions(), 2), typed);
    EXPECT_TRUE(editor.isModified());
    ASSERT_TRUE(editor.save());
    EXPECT_FALSE(journal.exists());
    const FormFields saved = sharedPortal()
                                 .requests(QStringLiteral("projekte_positionen_speichern.php"))
                                 .last()
                                 .fields;
    EXPECT_EQ(saved.value(QStringLiteral("typ1")), QStringLiteral("1"));
    // The grid shows "3,00" in the dealer's notation, while the request carries a decimal point.
    EXPECT_EQ(saved.value(QStringLiteral("menge1")), QStringLiteral("3.00"));
    EXPECT_EQ(saved.value(QStringLiteral("artikelid1")),
              typed[0].toArray()[P::ArtikelID].toString());
    EXPECT_EQ(saved.value(QStringLiteral("typ2")), QStringLiteral("0"));
    EXPECT_EQ(saved.value(QStringLiteral("text2")), QStringLiteral("Montage bauseits"));
    editor.reject();

    // A journal torn by the kill is reported and set aside; the project opens as the portal
    // keeps it.
    {
        QDir().mkpath(QFileInfo(journal.filePath()).path());
        // The inner block ends the life of this QFile, which closes it, so the cut-off text is on
        // disk before the editor opens the project. The text stops inside a key and cannot be
        // parsed as JSON.
        QFile torn(journal.filePath());
        ASSERT_TRUE(torn.open(QIODevice::WriteOnly));
        torn.write(R"({"Format":"Quendra Tellaro Projektjournal","Version":1,"Zei)");
    }
    // Emptied so that the counts below belong to this second opening alone.
    station.prompts.questions.clear();
    station.prompts.messages.clear();
    ASSERT_TRUE(editor.loadProject(project, TProjekteEditForm::FromList));
    EXPECT_TRUE(station.prompts.questions.isEmpty());
    ASSERT_EQ(station.prompts.messages.size(), 1);
    EXPECT_TRUE(station.prompts.messages.first().text.contains(QStringLiteral("beiseitegelegt")));
    EXPECT_FALSE(journal.exists());
    // The quantity now comes from the rows saved above, not from a journal, which is why the
    // project counts as unmodified.
    EXPECT_EQ(editor.positions().cell(P::Menge, 1), QStringLiteral("3,00"));
    EXPECT_FALSE(editor.isModified());
    editor.reject();
}

} // namespace
