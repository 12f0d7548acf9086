/*
 * Runs whole sessions of the main window against a test portal and checks what the dealer would
 * see, what the settings hold, what lies in the cache folder and what the portal recorded. The
 * fixture gives a test its own home folder, prompts and credential store, and several ProgramRun
 * objects built on them one after another act as restarts of the program. Answers are queued in
 * the prompts before the step that asks for them. The MainWindowAgainstFaults tests do without the
 * fixture and build the windows on a CannedPortal. The fixture tests work on sharedPortal, and
 * some of them change its database.
 */
#include "CannedPortal.h"
#include "FakeCredentialStore.h"
#include "PortalSession.h"
#include "ProgramRun.h"
#include "ScriptedPrompts.h"
#include "ScriptedRetryNotice.h"
#include "UiWait.h"
#include "core/articles/ArticleList.h"
#include "core/common/StringGrid.h"
#include "core/connection/TrustedCertificates.h"
#include "core/mainwindow/ProjectsList.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/settings/TDatenModul.h"
#include "gui/articles/TArtikelForm.h"
#include "gui/common/TLoginForm.h"
#include "gui/documents/TProjekteEditFormDruckvorschauFastReport.h"
#include "gui/editor/TProjekteEditForm.h"
#include "gui/mainwindow/CoverGrid.h"
#include "gui/mainwindow/DocumentsPage.h"
#include "gui/mainwindow/ProjectsPage.h"
#include "gui/mainwindow/SettingsPage.h"
#include "gui/mainwindow/TMainForm.h"
#include "gui/mainwindow/TProjekteErstellenForm.h"
#include "gui/mainwindow/TextPage.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

namespace {

// Compared for equality, so the two blanks after "Eine" and the one before the question mark have
// to match the program's question character by character.
const QString kUpdateQuestion = QStringLiteral(
    "Eine  Aktualisierung des Datenbestandes wird benötigt. Möchten Sie diesen nun "
    "aus dem Internet herunterladen ?");
// saidMessage matches this text as a whole; firstStart waits for it as the sign that the update
// has run to its end.
const QString kUpdateDone = QStringLiteral("Das Software wurde erfolgreich aktualisiert !");

// Copies the entries in display order, so that one comparison of string lists checks number, order
// and text together. An empty combo box gives an empty list.
QStringList items(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

// GoogleTest builds a new fixture object for each test, so the folder, the queued answers, the
// recorded messages and the stored passwords start afresh. Within a test they outlast every
// ProgramRun, and that is how a second run finds what the first one left behind.
class MainWindowTest : public ::testing::Test
{
protected:
    // Tests close a main window and then open another or go on waiting for events. With Qt's
    // default setting, closing the last window would ask the application to quit.
    void SetUp() override { QApplication::setQuitOnLastWindowClosed(false); }
    // The variable belongs to the whole process. Unsetting it keeps a value set during this test
    // from reaching the next one, whose home folder is a different one.
    void TearDown() override { qunsetenv("QUENDRA_HOME"); }

    // Looks for an exact match anywhere in the record since it was last cleared. A test that waits
    // for the same message from a later run has to clear prompts.messages first, or the old entry
    // satisfies the wait at once.
    bool saidMessage(const QString &text) const
    {
        return std::any_of(prompts.messages.begin(), prompts.messages.end(),
                           [&](const auto &m) { return m.text == text; });
    }
    // Builds the path and touches nothing on disk, so it serves for files expected to be absent
    // and for subfolders as well.
    QString cacheFile(const QString &name) const
    {
        return home.filePath(QStringLiteral("Cache/") + name);
    }

    // First start in an empty folder, with the update it brings.
    std::unique_ptr<ProgramRun> firstStart()
    {
        // A single yes, for the question whether to download the data.
        prompts.answers = { true };
        auto run = std::make_unique<ProgramRun>(home.path(), prompts, credentials);
        run->start(kDealer1, kPassword1);
        // The wide limit covers the wait for the update timer and all the downloads. EXPECT is
        // used because GoogleTest's ASSERT macros return without a value and would not compile in
        // a function that returns one; after a timeout the caller still gets its run.
        EXPECT_TRUE(waitUntil([&] { return saidMessage(kUpdateDone); }, 120000));
        return run;
    }

    // Holds Cache, Vorlagen and the settings file. QTemporaryDir deletes the folder when the
    // fixture goes, which is after the runs, since these are locals of the test bodies.
    QTemporaryDir home;
    // Supplies the queued answers and records questions, messages and opened files. The record
    // carries on across restarts, so a count such as questions.size() covers all runs since the
    // last clear.
    ScriptedPrompts prompts;
    FakeCredentialStore credentials;
};

// Follows one first start through its stages, before, during and after the update, and then starts
// again in the same folder to show that the data left there are enough.
TEST_F(MainWindowTest, FirstStartUpdatesAndASecondStartDoesNot)
{
    prompts.answers = { true };
    auto run = std::make_unique<ProgramRun>(home.path(), prompts, credentials);
    run->start(kDealer1, kPassword1);
    TMainForm &form = *run->mainForm;
    // The three conditions together pin the moment between login and update: logged in, no version
    // file open, timer running. The checks that follow must not wait for events, because the timer
    // could then fire and fill the lists.
    ASSERT_TRUE(waitUntil([&] {
        return form.LoginOk && run->datenModul.SoftwareIni() == nullptr
            && form.UpdateTimer1->isActive();
    }));
    // Without a version file the lists stay empty and the update waits for its timer.
    EXPECT_EQ(form.ProspektePage->HerstellerComboBox->count(), 0);
    EXPECT_EQ(form.EinstellungenPage->BuchCheckListBox->count(), 0);
    EXPECT_TRUE(form.NeuigkeitenPage->Memo->toPlainText().isEmpty());
    EXPECT_EQ(form.windowTitle(),
              QStringLiteral("Quendra - Tellaro - V1.02 - Server : ") + sharedPortal().webroot());
    // The fixed help text, line by line as it stands; a line ending in a blank keeps it.
    const QStringList help = form.HilfePage->Memo->toPlainText().split(u'\n');
    // Asserted before the lines are indexed, since help[2], help[5] and last() need them to exist.
    // Indexes count from 0, so help[2] is the third line.
    ASSERT_EQ(help.size(), 69);
    EXPECT_EQ(help[2],
              QStringLiteral("Tellaro ist eine Software mit der Sie Informationen, Angebote "
                             "und Bestellungen rund um die Uhr nutzen können."));
    EXPECT_EQ(help[5],
              QStringLiteral("Hier können Sie Ihren Namen hinterlegen, so das andere "
                             "Benutzer aus Ihrer Firma sehen wer welches Projekt "
                             "bearbeitet. Sie können "));
    EXPECT_EQ(help.last(), QStringLiteral("abzuschließen."));

    ASSERT_TRUE(waitUntil([&] { return saidMessage(kUpdateDone); }, 120000));
    EXPECT_EQ(prompts.questions.first().text, kUpdateQuestion);
    // The lists show titles, while files and CurrentSeries use codes: the first title here belongs
    // to _ROLLTEC.
    const QStringList titles { QStringLiteral("Rolltec Rollladensysteme"),
                               QStringLiteral("Solaris Sonnenschutz"),
                               QStringLiteral("Netzflex Insektenschutz") };
    EXPECT_EQ(items(form.ProspektePage->HerstellerComboBox), titles);
    EXPECT_EQ(items(form.KatalogePage->HerstellerComboBox), titles);
    // A cached name is the kind, the series code and a number: "Katalog" + "_ROLLTEC" + "1" gives
    // Katalog_ROLLTEC1.jpg. The samples cover all three series and both kinds.
    for (const char *file : { "Katalog_ROLLTEC1.jpg", "Katalog_NETZFLEX3.jpg",
                              "Prospekt_SOLARIS4.jpg", "software.ini" })
        EXPECT_TRUE(QFile::exists(cacheFile(QString::fromLatin1(file)))) << file;
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("Vorlagen/angebot.fr3"))));
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("Vorlagen/bestellung.fr3"))));
    // The local version is written by the successful update. It is what the second start compares
    // with the portal's, so a missing value here would bring the question again.
    EXPECT_EQ(run->datenModul.UserIni().read(UserSettings::Version), 1);
    EXPECT_TRUE(form.NeuigkeitenPage->Memo->toPlainText().contains(
        QStringLiteral("Neue Tuchkollektion 2027")));
    EXPECT_EQ(form.PageControl1->currentIndex(), TMainForm::kTabNeuigkeiten);
    EXPECT_EQ(form.CurrentSeries, QStringLiteral("_ROLLTEC"));
    // The pictures shown are those of the current series, _ROLLTEC: three catalogues and four
    // brochures. Four covers in one row also show that the grid places at least four side by side
    // at this window size.
    EXPECT_EQ(form.KatalogePage->DrawGrid->pictures().size(), 3);
    EXPECT_EQ(form.ProspektePage->DrawGrid->pictures().size(), 4);
    EXPECT_EQ(form.ProspektePage->DrawGrid->rowCount(), 1);
    EXPECT_TRUE(form.EinstellungenPage->UpdateButton->isEnabled());
    // The password went to the credential store, not to the settings file.
    EXPECT_EQ(credentials.passwords.value(kDealer1), kPassword1);
    EXPECT_FALSE(
        run->datenModul.UserIni().hasKey(UserSettings::Einstellungen, QStringLiteral("Passwort")));

    // The window is closed as the dealer would close it and the run destroyed, so the second start
    // works from what is on disk and in the credential store. Clearing the record lets the last
    // check of this test speak for the second run alone.
    run->mainForm->close();
    run.reset();
    prompts.questions.clear();
    prompts.messages.clear();

    ProgramRun second(home.path(), prompts, credentials);
    second.start(kDealer1, kPassword1);
    // Text on the news page serves as the sign that the start has come far enough; the lists
    // checked below are filled by then.
    ASSERT_TRUE(waitUntil(
        [&] { return !second.mainForm->NeuigkeitenPage->Memo->toPlainText().isEmpty(); }));
    EXPECT_EQ(second.loginForm->PasswortEdit->text(), kPassword1); // proposed from the store
    EXPECT_FALSE(second.mainForm->UpdateTimer1->isActive());
    EXPECT_EQ(second.mainForm->EinstellungenPage->BuchCheckListBox->count(), 3);
    EXPECT_EQ(items(second.mainForm->KatalogePage->HerstellerComboBox), titles);
    EXPECT_EQ(second.mainForm->KatalogePage->DrawGrid->pictures().size(), 3);
    EXPECT_TRUE(prompts.questions.isEmpty());
}

// Switching a series off writes its setting at once, but the lists and the cached files change
// with the next update.
TEST_F(MainWindowTest, ASeriesSwitchedOffLeavesBothListsAfterTheNextUpdate)
{
    const auto run = firstStart();
    TMainForm &form = *run->mainForm;
    run->mainForm->close();
    ProgramRun second(home.path(), prompts, credentials);
    second.start(kDealer1, kPassword1);
    // The version file left by the first run fills the check list without a new update, so there
    // are three series to choose from.
    ASSERT_TRUE(waitUntil(
        [&] { return second.mainForm->EinstellungenPage->BuchCheckListBox->count() == 3; }));
    // Item 1 is the second series. The text is asserted first, so that a changed order stops the
    // test here instead of switching off another series.
    QListWidgetItem *solaris = second.mainForm->EinstellungenPage->BuchCheckListBox->item(1);
    ASSERT_EQ(solaris->text(), QStringLiteral("SOLARIS"));
    solaris->setCheckState(Qt::Unchecked);
    // The setting follows the check mark without the list losing the focus. The second check shows
    // that the change reaches the one series and leaves its neighbour on.
    EXPECT_FALSE(
        second.datenModul.UserIni().read(UserSettings::seriesEnabled(QStringLiteral("SOLARIS"))));
    EXPECT_TRUE(
        second.datenModul.UserIni().read(UserSettings::seriesEnabled(QStringLiteral("ROLLTEC"))));

    prompts.answers = { true };
    // The click returns when the update has ended, its question included, which is why the lists
    // are checked without a wait.
    second.mainForm->EinstellungenPage->UpdateButton->click();
    const QStringList remaining { QStringLiteral("Rolltec Rollladensysteme"),
                                  QStringLiteral("Netzflex Insektenschutz") };
    EXPECT_EQ(items(second.mainForm->ProspektePage->HerstellerComboBox), remaining);
    EXPECT_EQ(items(second.mainForm->KatalogePage->HerstellerComboBox), remaining);
    // The update also removes the cached cover of the series switched off, while that of a series
    // still on stays.
    EXPECT_FALSE(QFile::exists(cacheFile(QStringLiteral("Katalog_SOLARIS1.jpg"))));
    EXPECT_TRUE(QFile::exists(cacheFile(QStringLiteral("Katalog_NETZFLEX1.jpg"))));
    (void)form;
}

// Beside the cached PDF lies an ini file with the version it was fetched at. The test opens the
// same catalogue three times: fetched, taken from the cache, and fetched again once the portal's
// version file names a higher version.
TEST_F(MainWindowTest, ACatalogueIsDownloadedOnceAndAgainWhenItsVersionRises)
{
    auto run = firstStart();
    TMainForm &form = *run->mainForm;
    form.PageControl1->setCurrentIndex(TMainForm::kTabKataloge);
    // Choosing the second series on the catalogue tab chooses it on the brochure tab too.
    form.KatalogePage->HerstellerComboBox->setCurrentIndex(1);
    // Qt emits activated for a choice made by the user and not for setCurrentIndex, so the test
    // has to emit it for the page to react as to a real choice.
    Q_EMIT form.KatalogePage->HerstellerComboBox->activated(1);
    EXPECT_EQ(form.ProspektePage->HerstellerComboBox->currentIndex(), 1);
    EXPECT_EQ(form.CurrentSeries, QStringLiteral("_SOLARIS"));

    // The arguments 0 and 1 pick the second cover of the series. File numbers start at 1, so the
    // cell leads to Katalog_SOLARIS2.pdf.
    Q_EMIT form.KatalogePage->DrawGrid->cellDoubleClicked(0, 1);
    const QString pdf = cacheFile(QStringLiteral("Katalog_SOLARIS2.pdf"));
    ASSERT_EQ(prompts.opened, QStringList { pdf });
    QFile cached(pdf);
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cached.readAll().startsWith("%PDF"));
    cached.close();

    // Opened again from the cache: a marker written into the cached file stays.
    ASSERT_TRUE(cached.open(QIODevice::Append));
    // The marker is appended, so the file still begins as a PDF. A fresh download would replace
    // the whole content, and thus the last bytes tell whether the cache or the portal supplied the
    // file.
    cached.write("MARKER");
    cached.close();
    Q_EMIT form.KatalogePage->DrawGrid->cellDoubleClicked(0, 1);
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cached.readAll().endsWith("MARKER"));
    cached.close();
    // The document is opened for the dealer both times, whether or not it was downloaded.
    EXPECT_EQ(prompts.opened.size(), 2);

    {
        // The enclosing block closes this connection before the program sends its next requests,
        // so the test holds no handle on the portal's database while the portal works with it.
        SQLite::Database portalDb(sharedPortal().databaseFile(), SQLite::OPEN_READWRITE);
        // The condition names the one catalogue opened above: series _SOLARIS, kind KATALOG,
        // number 2.
        portalDb.exec("UPDATE dokumente SET version = 2 WHERE serie = '_SOLARIS' AND art = "
                      "'KATALOG' AND nummer = 2");
    }
    run->mainForm->close();
    ProgramRun second(home.path(), prompts,
                      credentials); // the start fetches the version file again
    second.start(kDealer1, kPassword1);
    ASSERT_TRUE(waitUntil(
        [&] { return !second.mainForm->NeuigkeitenPage->Memo->toPlainText().isEmpty(); }));
    // A new run begins with the first series again, so the second has to be chosen once more
    // before the same cell means the same catalogue.
    second.mainForm->KatalogePage->HerstellerComboBox->setCurrentIndex(1);
    Q_EMIT second.mainForm->KatalogePage->HerstellerComboBox->activated(1);
    Q_EMIT second.mainForm->KatalogePage->DrawGrid->cellDoubleClicked(0, 1);
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_FALSE(cached.readAll().endsWith("MARKER"));
    // The default 0 would show up if the ini file or the key were missing; 2 proves that the new
    // version was noted together with the new download.
    EXPECT_EQ(IniFile(cacheFile(QStringLiteral("Katalog_SOLARIS2.ini")))
                  .readInteger(QStringLiteral("GENERAL"), QStringLiteral("VERSION"), 0),
              2);
}

// The portal refuses the login, the dialog reports it and stays, and closing it without a login
// ends in a hidden main window.
TEST_F(MainWindowTest, AWrongPasswordKeepsTheDialogOpen)
{
    ProgramRun run(home.path(), prompts, credentials);
    // The dialog's own event loop runs until it closes; what happens inside it is checked there.
    bool stayedOpen = false;
    // Polls from inside the dialog's event loop, since run.start may not return before the dialog
    // closes. The form is both parent and context, so the timer and its slot go with it.
    auto *closer = new QTimer(run.loginForm.get());
    QObject::connect(closer, &QTimer::timeout, run.loginForm.get(), [&] {
        // No message yet means that the portal has not refused the login so far; the next tick
        // looks again.
        if (prompts.messages.isEmpty())
            return;
        closer->stop();
        // Read before the click, because closing the dialog hides it and the first half of the
        // condition could no longer hold.
        stayedOpen = run.loginForm->isVisible() && !run.loginForm->LoginSucceeded;
        run.loginForm->SchliessenButton->click();
    });
    closer->start(20);
    run.start(kDealer1, QStringLiteral("falsch"));
    // The stopped timer shows that the refusal was seen, and the hidden main window that the
    // program ended without a login. The second condition alone would already hold before the
    // window first appears.
    ASSERT_TRUE(waitUntil([&] { return !closer->isActive() && !run.mainForm->isVisible(); }));
    EXPECT_TRUE(stayedOpen);
    // 401 is the HTTP status for missing or wrong credentials, so the message passes on the
    // portal's own answer.
    EXPECT_TRUE(prompts.messages.first().text.contains(QStringLiteral("401")))
        << prompts.messages.first().text.toStdString();
    EXPECT_FALSE(run.mainForm->LoginOk);
    // User name and password are kept as typed even though the portal refused them.
    EXPECT_EQ(run.datenModul.UserIni().read(UserSettings::Benutzer), kDealer1);
    EXPECT_EQ(credentials.passwords.value(kDealer1), QStringLiteral("falsch"));
}

// The question shows the certificate's fingerprint, and a yes stores that fingerprint under the
// portal's host key.
TEST_F(MainWindowTest, AnUntrustedCertificateIsTrustedOnlyWhenTheDealerSaysSo)
{
    prompts.answers = { true, false }; // trust it; no update now
    // The last argument makes this run begin without trust in the portal's certificate, so the
    // question about it comes before the one about the update.
    ProgramRun run(home.path(), prompts, credentials, false);
    run.start(kDealer1, kPassword1);
    ASSERT_TRUE(waitUntil([&] { return run.mainForm->LoginOk; }));
    // At least one and not exactly one: the update question follows from a timer and may or may
    // not have been asked by the time LoginOk is set.
    ASSERT_GE(prompts.questions.size(), 1);
    EXPECT_EQ(prompts.questions.first().caption, QStringLiteral("Zertifikat"));
    EXPECT_TRUE(prompts.questions.first().text.contains(sharedPortal().fingerprint()));
    EXPECT_FALSE(prompts.questions.first().defaultYes); // a stray Return trusts nothing
    EXPECT_EQ(
        run.datenModul.UserIni().read(UserSettings::trustedCertificate(sharedPortal().hostKey())),
        sharedPortal().fingerprint());
}

// One missing file must neither stop the others from being fetched nor let the update count as
// complete.
TEST_F(MainWindowTest, AFailedDownloadDoesNotStopTheUpdateButKeepsTheVersion)
{
    const QString cover = sharedPortal().dataFolder()
        + QStringLiteral("/files/update/prospekte/NETZFLEX-prospekt2.jpg");
    // The portal then has a cover listed that it cannot deliver. The new name keeps the file at
    // hand for putting it back.
    ASSERT_TRUE(QFile::rename(cover, cover + QStringLiteral(".weg")));
    prompts.answers = { true };
    ProgramRun run(home.path(), prompts, credentials);
    run.start(kDealer1, kPassword1);
    // The outcome is kept in a variable so that the cover gets its name back before an ASSERT can
    // leave the test; otherwise the shared portal would stay without it.
    const bool reported = waitUntil(
        [&] {
            // Compared by its start, because the text goes on with the names of the files that
            // failed.
            return std::any_of(prompts.messages.begin(), prompts.messages.end(), [](const auto &m) {
                return m.text.startsWith(QStringLiteral("Die Aktualisierung ist unvollständig"));
            });
        },
        120000);
    QFile::rename(cover + QStringLiteral(".weg"), cover);
    ASSERT_TRUE(reported);
    const QString report = prompts.messages.last().text;
    // The report uses the portal's name of the file, not the name it would have had in the cache,
    // Prospekt_NETZFLEX2.jpg.
    EXPECT_TRUE(report.contains(QStringLiteral("NETZFLEX-prospekt2.jpg"))) << report.toStdString();
    EXPECT_EQ(prompts.messages.last().caption, QStringLiteral("Update"));
    // Brochure 3 of the same series comes after the missing one, and the templates are fetched as
    // well, so the update went on past the failure.
    EXPECT_TRUE(QFile::exists(cacheFile(QStringLiteral("Prospekt_NETZFLEX3.jpg"))));
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("Vorlagen/bestellung.fr3"))));
    EXPECT_FALSE(run.mainForm->NeuigkeitenPage->Memo->toPlainText().isEmpty());
    // A complete update stores 1 here. Keeping 0 leaves the local data older than the portal's.
    EXPECT_EQ(run.datenModul.UserIni().read(UserSettings::Version),
              0); // runs again at the next start
    EXPECT_TRUE(run.mainForm->EinstellungenPage->UpdateButton->isEnabled());
}

TEST_F(MainWindowTest, WithoutACredentialStoreThePasswordIsNotKept)
{
    // Set before the run is built, so that no step of the start finds a store it could use.
    credentials.available = false;
    prompts.answers = { false }; // no update now
    ProgramRun run(home.path(), prompts, credentials);
    run.start(kDealer1, kPassword1);
    ASSERT_TRUE(waitUntil([&] { return run.mainForm->LoginOk; }));
    // The dealer is told once, and the login goes on regardless.
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages.first().text.startsWith(
        QStringLiteral("Das Passwort kann nicht gespeichert werden")));
    EXPECT_TRUE(credentials.passwords.isEmpty());
    EXPECT_FALSE(
        run.datenModul.UserIni().hasKey(UserSettings::Einstellungen, QStringLiteral("Passwort")));
}

// Goes through the life of a password kept in clear text in the settings file: first without a
// credential store, then with one, and in both cases with the field emptied at the end.
TEST_F(MainWindowTest, APasswordInTheSettingsLeavesThemOnlyForTheStoreAndAnEmptyOneIsForgotten)
{
    // Written before any run exists, so that the program finds the file as an earlier installation
    // would have left it.
    const QString settingsFile = home.filePath(QStringLiteral("QuendraTellaro.ini"));
    {
        IniFile settings(settingsFile);
        settings.write(UserSettings::Benutzer, kDealer1);
        settings.write(UserSettings::LegacyPasswort, kPassword1);
    }
    // Opens the file anew at each call and so reports what stands on disk, not what the running
    // program holds in memory.
    const auto clearTextKept = [&] {
        return IniFile(settingsFile)
            .hasKey(UserSettings::Einstellungen, QStringLiteral("Passwort"));
    };
    // Logs in with what the dialog proposes, checked inside the dialog's own event loop.
    struct Seen
    {
        // Filled by the timer's slot while the dialog is open and read by the test after the
        // login. Slot and caller share it through a shared_ptr, because the timer lives on with
        // the login form after logInWithProposal has returned.
        QString proposed;
        bool keptWhileOpen = false;
    };
    const auto logInWithProposal = [&](ProgramRun &run) {
        auto seen = std::make_shared<Seen>();
        auto *inspector = new QTimer(run.loginForm.get());
        QObject::connect(inspector, &QTimer::timeout, run.loginForm.get(), [&, seen, inspector] {
            // The timer starts before the dialog is shown, so the first ticks may find it hidden.
            if (!run.loginForm->isVisible())
                return;
            // Stopped before the click, so that a later tick does not press the button again while
            // the login is still running.
            inspector->stop();
            seen->proposed = run.loginForm->PasswortEdit->text();
            seen->keptWhileOpen = clearTextKept();
            run.loginForm->LoginButton->click();
        });
        inspector->start(20);
        // The window is shown directly instead of through run.start, which is handed a user and a
        // password; here the fields must keep what the program itself proposes.
        run.mainForm->show();
        EXPECT_TRUE(waitUntil([&] { return run.mainForm->LoginOk; }));
        return seen;
    };

    // Without a credential store the clear-text copy is all there is: it stays.
    credentials.available = false;
    prompts.answers = { false };
    {
        ProgramRun run(home.path(), prompts, credentials);
        EXPECT_EQ(logInWithProposal(run)->proposed, kPassword1);
        EXPECT_TRUE(clearTextKept());
        // Emptied by the dealer, it goes even so: there is nothing to keep.
        run.loginForm->PasswortEdit->clear();
        // Closing the dialog stores its fields, and an empty password field removes the key from
        // the settings. Login had succeeded before, so this is a later change by the dealer.
        run.loginForm->SchliessenButton->click();
        EXPECT_FALSE(clearTextKept());
        run.mainForm->close();
    }
    // The first half ended with the key removed, so it is put back as the starting point for the
    // move into the store.
    IniFile(settingsFile).write(UserSettings::LegacyPasswort, kPassword1);

    // With a store it moves there, and leaves the settings only once the store has it.
    credentials.available = true;
    prompts.answers = { false };
    ProgramRun run(home.path(), prompts, credentials);
    const auto seen = logInWithProposal(run);
    EXPECT_EQ(seen->proposed, kPassword1);
    // Still in the file while the dialog was open: reading the password to propose it does not
    // remove it, and the removal comes after the login button.
    EXPECT_TRUE(seen->keptWhileOpen);
    EXPECT_FALSE(clearTextKept());
    EXPECT_EQ(credentials.passwords.value(kDealer1), kPassword1);

    // Emptied and closed: the store forgets it.
    run.loginForm->PasswortEdit->clear();
    run.loginForm->SchliessenButton->click();
    EXPECT_FALSE(credentials.passwords.contains(kDealer1));
}

// The grid has a row for each project from the start, but the cells are filled just for the part
// in view. The test works out which rows these are from the height of the grid.
TEST_F(MainWindowTest, TheProjectsListShowsTheVisibleWindowInThePortalsColours)
{
    prompts.answers = { false };
    ProgramRun run(home.path(), prompts, credentials);
    // The small height leaves room for fewer than the twelve projects of this dealer, without
    // which there would be nothing to scroll.
    run.mainForm->resize(900, 240);
    run.start(kDealer2, kPassword2);
    TMainForm &form = *run.mainForm;
    ASSERT_TRUE(waitUntil([&] { return form.LoginOk; }));
    form.PageControl1->setCurrentIndex(TMainForm::kTabProjekte);
    StringGrid &grid = form.ProjektePage->projectsGrid();
    // Thirteen rows are the header, row 0, and twelve projects. The row count can be right before
    // the cells arrive, so the wait asks for the first project's id too.
    ASSERT_TRUE(waitUntil([&] { return grid.gridRowCount() == 13 && !grid.cell(0, 1).isEmpty(); }));

    const int rowHeight
        = form.ProjektePage->ProjekteStringGrid->verticalHeader()->defaultSectionSize();
    // The header takes one of the lines that fit. With a height of 160 and rows of 20, count is 8:
    // rows 1 to 7 are filled and rows 8 to 12 are still empty.
    const int count = form.ProjektePage->ProjekteStringGrid->height() / rowHeight;
    ASSERT_LT(count, 12) << "the window must show fewer rows than there are projects";
    for (int row = 1; row <= 12; ++row)
        EXPECT_EQ(grid.cell(0, row).isEmpty(), row > count - 1) << "row " << row;
    EXPECT_EQ(grid.cell(4, 0), QStringLiteral("Dokument"));
    EXPECT_EQ(grid.cell(2, 1), QStringLiteral("0"));
    EXPECT_TRUE(grid.cell(8, 1).endsWith(QStringLiteral(" \u20AC")));
    // Column 0 carries the project id for the program's own use and is not shown.
    EXPECT_TRUE(form.ProjektePage->ProjekteStringGrid->isColumnHidden(0));

    // Scrolling loads the window from the new top row on.
    QScrollBar *scrollBar = form.ProjektePage->ProjekteStringGrid->verticalScrollBar();
    // The scroll range depends on the layout and may come later than the data. setValue clamps to
    // the range, so a maximum below 2 would stop the scrolling short.
    ASSERT_TRUE(waitUntil([&] { return scrollBar->maximum() >= 2; }, 5000));
    scrollBar->setValue(2);
    // Scrolling by 2 makes row 3 the top one. With count 8 the window ends at 3 + 8 - 2 = 9, again
    // seven rows; qMin keeps the result within the twelve projects.
    const int lastRow = qMin(3 + count - 2, 12);
    ASSERT_TRUE(waitUntil([&] { return !grid.cell(0, lastRow).isEmpty(); }));
    EXPECT_EQ(form.ProjektePage->projectsList().LoadedFirstRow, 3);

    // Closing stores six column widths; the next start restores them.
    form.ProjektePage->ProjekteStringGrid->setColumnWidth(9, 77);
    form.close();
    // The stored widths are numbered from 1, and the sixth belongs to grid column 9. The odd value
    // 77 can hardly be mistaken for a default width.
    EXPECT_EQ(run.datenModul.DesignIni().read(DesignSettings::Projekte.column(6)), 77);
}

TEST_F(MainWindowTest, EmptyingTheCacheRemovesTheFilesAndEndsTheProgram)
{
    auto run = firstStart();
    // A subfolder in the cache shows how far the emptying goes: files directly in the folder are
    // deleted, folders stay.
    QDir().mkpath(cacheFile(QStringLiteral("Unterordner")));
    // One answer for each of the two clicks below, in this order.
    prompts.answers = { false, true };
    run->mainForm->EinstellungenPage->DeleteCacheButton->click(); // "Nein": nothing happens
    EXPECT_TRUE(QFile::exists(cacheFile(QStringLiteral("software.ini"))));
    EXPECT_TRUE(run->mainForm->EinstellungenPage->DeleteCacheButton->isEnabled());

    // The click returns after the files are gone and the closing message has been given, so the
    // results can be checked directly.
    run->mainForm->EinstellungenPage->DeleteCacheButton->click();
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("Cache"))).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(cacheFile(QStringLiteral("Unterordner"))).exists());
    EXPECT_TRUE(saidMessage(QStringLiteral(
        "Das Cache Verzeichnis wurde geleert. Die Anwendung muß nun beendet werden")));
    EXPECT_FALSE(run->mainForm->isVisible());
}

TEST_F(MainWindowTest, ATimerFiringWhileAQuestionIsOpenRunsAfterItCloses)
{
    // A first start: the data update waits for its timer. Meanwhile the dealer asks to empty
    // the cache and ponders the question while the timer fires.
    prompts.answers = { false, false }; // keep the cache; no update now
    ProgramRun run(home.path(), prompts, credentials);
    run.start(kDealer1, kPassword1);
    ASSERT_TRUE(
        waitUntil([&] { return run.mainForm->LoginOk && run.mainForm->UpdateTimer1->isActive(); }));
    // Each question stays open as a real modal window, while timers go on firing.
    prompts.whileAsking = [] {
        QMessageBox box;
        // An application modal window is what QApplication::activeModalWidget reports, so the
        // program finds itself in the same state as under a real question.
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        QElapsedTimer open;
        open.start();
        // Events are processed in slices of at most 20 ms, so the elapsed time is looked at often
        // and timers fire as they would in the dialog's own loop.
        while (open.elapsed() < 2500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    run.mainForm->EinstellungenPage->DeleteCacheButton->click();
    ASSERT_EQ(prompts.questions.size(), 1); // the update did not start inside the open question
    EXPECT_TRUE(prompts.questions[0].text.startsWith(QStringLiteral("Möchten Sie das Cache")));
    EXPECT_FALSE(prompts.questions[0].defaultYes); // it deletes: Return answers "Nein"

    // The update put off by the open question is made up for once it has closed, without any
    // further action by the dealer.
    ASSERT_TRUE(waitUntil([&] { return prompts.questions.size() == 2; }));
    EXPECT_EQ(prompts.questions[1].text, kUpdateQuestion);
    EXPECT_TRUE(prompts.questions[1].defaultYes);
}

// The selection is tied to the project and not to its row. The test shifts the rows under the
// selection and checks each time which project is asked about and which one goes.
TEST_F(MainWindowTest, DeletingAsksAboutTheProjectTheDealerSelected)
{
    {
        SQLite::Database portalDb(sharedPortal().databaseFile(), SQLite::OPEN_READWRITE);
        // Projects that are ordered or held by somebody are out of the way, so a refusal by the
        // portal cannot interfere with the counts below.
        portalDb.exec("UPDATE projekte SET bestellt = 0, bearbeiter = ''"); // all deletable
    }
    prompts.answers = { false }; // no update now
    ProgramRun run(home.path(), prompts, credentials);
    run.start(kDealer2, kPassword2);
    // Waits for the update question as well, so that it cannot slip in later. From here on the
    // count starts at 1 and each further question adds one.
    ASSERT_TRUE(waitUntil([&] { return run.mainForm->LoginOk && prompts.questions.size() == 1; }));
    run.mainForm->PageControl1->setCurrentIndex(TMainForm::kTabProjekte);
    ProjectsPage &page = *run.mainForm->ProjektePage;
    StringGrid &grid = page.projectsGrid();
    ASSERT_TRUE(waitUntil([&] { return !grid.cell(ProjectsList::ColumnId, 2).isEmpty(); }));

    // Tabbing into the grid gives it a current row, but the dealer selected nothing.
    page.ProjekteStringGrid->setFocus(Qt::TabFocusReason);
    letEventsRun(50);
    page.ProjekteLoeschenBitBtn->click();
    EXPECT_EQ(prompts.questions.size(), 1);

    // The dealer clicks the second project; another workstation deletes the first meanwhile.
    const QString chosen = grid.cell(ProjectsList::ColumnId, 2);
    const QString caption = QStringLiteral("Projekt : ") + grid.cell(4, 2) + u' ' + grid.cell(5, 2);
    // modelRow turns a grid row, counted with the header as row 0, into the row of the view's
    // model. Column 4 is a visible one; the hidden id column has no rectangle to click.
    const QModelIndex second = page.ProjekteStringGrid->model()->index(grid.modelRow(2), 4);
    QTest::mouseClick(page.ProjekteStringGrid->viewport(), Qt::LeftButton, {},
                      page.ProjekteStringGrid->visualRect(second).center());
    PortalSession other(sharedPortal(), kDealer2, kPassword2);
    // Deleted through a session of its own, so the window does not notice and still shows the
    // project in row 1.
    other.post(QStringLiteral("/programm/funktionen_xml/projekte/projekte_loeschen.php"),
               { { QStringLiteral("id"), grid.cell(ProjectsList::ColumnId, 1) } });

    // "Nein" deletes nothing, but reloads the list.
    prompts.answers = { false };
    page.ProjekteLoeschenBitBtn->click();
    ASSERT_EQ(prompts.questions.size(), 2);
    EXPECT_EQ(prompts.questions[1].caption, caption);
    EXPECT_EQ(prompts.questions[1].text,
              QStringLiteral("Möchten Sie dieses Projekt wirklich Löschen ?"));
    EXPECT_FALSE(prompts.questions[1].defaultYes);
    // Before the reload the chosen project stood in row 2. With the first one gone it stands in
    // row 1, and the selection must have followed it.
    EXPECT_EQ(grid.cell(ProjectsList::ColumnId, 1), chosen); // moved up a row

    // "Ja" deletes the project the dealer chose, not whatever now stands in its old row.
    const QString nowInRowTwo = grid.cell(ProjectsList::ColumnId, 2);
    prompts.answers = { true };
    page.ProjekteLoeschenBitBtn->click();
    ASSERT_EQ(prompts.questions.size(), 3);
    EXPECT_EQ(prompts.questions[2].caption, caption);
    EXPECT_EQ(grid.cell(ProjectsList::ColumnId, 1), nowInRowTwo);
    // Looks through all rows, so that the project is known to have left the list and not merely
    // its place. Rows not loaded are empty and pass too.
    for (int row = 1; row < grid.gridRowCount(); ++row)
        EXPECT_NE(grid.cell(ProjectsList::ColumnId, row), chosen);

    // Gone, it is asked about no more.
    page.ProjekteLoeschenBitBtn->click();
    EXPECT_EQ(prompts.questions.size(), 3);

    // A selection the dealer takes back (Ctrl and click) is none.
    const QModelIndex first = page.ProjekteStringGrid->model()->index(grid.modelRow(1), 4);
    const QPoint firstCentre = page.ProjekteStringGrid->visualRect(first).center();
    QTest::mouseClick(page.ProjekteStringGrid->viewport(), Qt::LeftButton, {}, firstCentre);
    QTest::mouseClick(page.ProjekteStringGrid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      firstCentre);
    // Makes sure that the second click really cleared the selection, without which the check on
    // the delete button would mean nothing.
    ASSERT_TRUE(page.ProjekteStringGrid->selectionModel()->selectedRows().isEmpty());
    page.ProjekteLoeschenBitBtn->click();
    EXPECT_EQ(prompts.questions.size(), 3);

    // "Reset" brings back the standard order after another one was set.
    page.projectsList().ProjectOrder1 = QStringLiteral("Datum ASC");
    page.ResetBitBtn->click();
    EXPECT_EQ(page.projectsList().ProjectOrder1, QStringLiteral("Datum DESC"));
    // The reset also leaves the list loaded in the standard order, with the same project on top as
    // before.
    EXPECT_EQ(grid.cell(ProjectsList::ColumnId, 1), nowInRowTwo);
}

TEST_F(MainWindowTest, TheSettingsTabStoresWhatTheDealerLeavesAndReleasesHisProjects)
{
    prompts.answers = { false }; // no update now
    ProgramRun run(home.path(), prompts, credentials);
    run.start(kDealer1, kPassword1);
    // The update question is out of the way before the questions about the projects are prepared,
    // so it cannot take their answer.
    ASSERT_TRUE(waitUntil([&] { return run.mainForm->LoginOk && prompts.questions.size() == 1; }));
    run.mainForm->PageControl1->setCurrentIndex(TMainForm::kTabEinstellungen);
    // Widgets gain and lose the focus only in an active window. Without this wait the fields below
    // would not notice that the dealer leaves them.
    run.mainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(run.mainForm.get()));
    SettingsPage &page = *run.mainForm->EinstellungenPage;
    IniFile &settings = run.datenModul.UserIni();

    // The clerk's name is stored when the dealer leaves the field, not while he types.
    page.SachbearbeiterEdit->setFocus(Qt::TabFocusReason);
    page.SachbearbeiterEdit->setText(QStringLiteral("Anna Berg"));
    // setText changes the field but does not count as finished editing, so nothing may have been
    // stored yet.
    EXPECT_NE(settings.read(UserSettings::Sachbearbeiter), QStringLiteral("Anna Berg"));
    page.LieferartComboBox->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(settings.read(UserSettings::Sachbearbeiter), QStringLiteral("Anna Berg"));
    // The combo box stores its index as soon as it changes, in contrast to the text field, which
    // waits for the focus to go.
    page.LieferartComboBox->setCurrentIndex(2);
    EXPECT_EQ(settings.read(UserSettings::StandardLieferart), 2);

    // Leaving the series list, changed or not, says that an update is needed.
    page.BuchCheckListBox->setFocus(Qt::TabFocusReason);
    page.UpdateButton->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(saidMessage(QStringLiteral(
        "Das Software muß erst aktualisiert werden, bevor die Änderungen übernommen werden !")));

    // Releasing holds the button for two seconds around the request, then all locks are gone.
    const auto lockedProjects = [] {
        // A new connection for each call, closed on return, so every count sees the portal's
        // current state. SQLiteCpp opens it read-only unless told otherwise.
        SQLite::Database portalDb(sharedPortal().databaseFile());
        return portalDb
            .execAndGet("SELECT COUNT(*) FROM projekte p JOIN haendler h ON "
                        "h.id = p.haendler_id WHERE h.kundennummer = 'K10001' "
                        "AND p.bearbeiter != ''")
            .getInt();
    };
    // With no lock to begin with, the final count of 0 would prove nothing.
    ASSERT_GT(lockedProjects(), 0);
    prompts.answers = { true };
    bool disabledMeanwhile = false;
    // Started before the click because that does not return for two seconds. At 1500 ms the slot
    // looks at the button in the middle of that time.
    QTimer::singleShot(1500, run.mainForm.get(),
                       [&] { disabledMeanwhile = !page.ProjekteFreigebenButton->isEnabled(); });
    QElapsedTimer held;
    held.start();
    page.ProjekteFreigebenButton->click();
    // Measured around the click, which covers the whole hold and the request. After it the button
    // is enabled and the portal has answered.
    EXPECT_GE(held.elapsed(), 2000);
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(page.ProjekteFreigebenButton->isEnabled());
    EXPECT_FALSE(prompts.questions.last().defaultYes);
    EXPECT_EQ(lockedProjects(), 0);
}

TEST_F(MainWindowTest, AnOlderLocalVersionBringsTheUpdateAndAFailedNewsRequestIsReported)
{
    // The temporary run lives to the end of this statement, so the window is closed and the run
    // destroyed before the portal's data change.
    firstStart()->mainForm->close();
    const auto portalDb
        = [] { return SQLite::Database(sharedPortal().databaseFile(), SQLite::OPEN_READWRITE); };
    // The portal then offers version 2, while the update of the first start stored 1 locally.
    portalDb().exec("UPDATE einstellungen SET wert = '2' WHERE schluessel = 'Version'");
    prompts.questions.clear();
    prompts.answers = { false };
    {
        ProgramRun run(home.path(), prompts, credentials);
        run.start(kDealer1, kPassword1);
        ASSERT_TRUE(waitUntil([&] { return prompts.questions.size() == 1; }));
        EXPECT_EQ(prompts.questions[0].text, kUpdateQuestion);
        // The series are listed, the manufacturers wait for the update, the news are there.
        EXPECT_EQ(run.mainForm->EinstellungenPage->BuchCheckListBox->count(), 3);
        EXPECT_EQ(run.mainForm->ProspektePage->HerstellerComboBox->count(), 0);
        EXPECT_FALSE(run.mainForm->NeuigkeitenPage->Memo->toPlainText().isEmpty());
        run.mainForm->close();
    }

    // Without news the start ends with the message; no update is started.
    portalDb().exec("ALTER TABLE neuigkeiten RENAME TO neuigkeiten_weg");
    prompts.questions.clear();
    prompts.messages.clear();
    ProgramRun run(home.path(), prompts, credentials);
    run.start(kDealer1, kPassword1);
    // The result is kept so that the table has its name back before any ASSERT can end the test.
    const bool reported = waitUntil([&] { return !prompts.messages.isEmpty(); });
    portalDb().exec("ALTER TABLE neuigkeiten_weg RENAME TO neuigkeiten");
    ASSERT_TRUE(reported);
    // The message names the request that failed, which tells this failure apart from others during
    // the start.
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("neuigkeiten_lesen.php")))
        << prompts.messages[0].text.toStdString();
    // An update timer started by mistake would have time to show itself here, before the checks
    // for silence.
    letEventsRun(1500);
    EXPECT_TRUE(run.mainForm->NeuigkeitenPage->Memo->toPlainText().isEmpty());
    EXPECT_FALSE(run.mainForm->UpdateTimer1->isActive());
    EXPECT_TRUE(prompts.questions.isEmpty());
}

// The portal answers the request for the version file with a page of its own. The local version
// file must survive both the start and an update asked for by hand.
TEST(MainWindowAgainstFaults, AVersionFileThatIsNoneKeepsTheLocalDataAndTheUpdateSaysItFailed)
{
    // These tests have no fixture whose SetUp would do this.
    QApplication::setQuitOnLastWindowClosed(false);
    CannedPortal portal;
    portal.answer("programm/funktionen_html/test_zugriff.php", "OK");
    // A maintenance page delivered as an ordinary answer: nothing but the content tells that it is
    // no version file.
    portal.answer("update/tellaro.ini", "<html><body><h1>Wartungsarbeiten</h1></body></html>",
                  "text/html");
    portal.answer("programm/funktionen_xml/neuigkeiten/neuigkeiten_lesen.php", "Neuigkeiten");
    portal.answer(CannedPortal::kProjectsPath, CannedPortal::projectsAnswer("0", 0), "text/xml");
    // The data of an earlier update.
    const QByteArray versionFile = "[Einstellungen]\nVersion=3\n[BUECHER]\nBUCH1=_ROLLTEC\n"
                                   "BUCH1TITEL=Rolltec Rollladensysteme\n";
    {
        // The block closes the file, and with that writes its content out, before the windows read
        // it.
        QFile file(portal.datenModul.softwareIniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(versionFile);
    }
    portal.datenModul.UserIni().write(UserSettings::Version, 3);
    portal.datenModul.UserIni().write(UserSettings::Webroot, portal.datenModul.Webroot);

    FakeCredentialStore credentials;
    // Declared before the main window, which is given a reference to it; locals are destroyed in
    // reverse order, so the login form outlasts the main window.
    TLoginForm loginForm(*portal.portal, *portal.trusted, credentials);
    TMainForm form(*portal.portal, loginForm);
    // Arranged before the window is shown, because the login dialog runs its own event loop and
    // the test could not reach it from below.
    logInWhenAsked(loginForm, kDealer1, kPassword1);
    form.show();
    // Counts the messages that begin with the text, so a check for 1 also excludes a repeated
    // message and a check for 0 says it was not given at all.
    const auto said = [&](const QString &start) {
        return std::count_if(portal.prompts.messages.begin(), portal.prompts.messages.end(),
                             [&](const auto &m) { return m.text.startsWith(start); });
    };
    // The start reports the refused file and goes on with the local one.
    ASSERT_TRUE(waitUntil([&] { return !form.NeuigkeitenPage->Memo->toPlainText().isEmpty(); }));
    EXPECT_EQ(said(QStringLiteral("Die Versionsdatei update/tellaro.ini")), 1);
    const QStringList titles { QStringLiteral("Rolltec Rollladensysteme") };
    EXPECT_EQ(items(form.ProspektePage->HerstellerComboBox), titles);

    portal.prompts.answers = { true };
    form.EinstellungenPage->UpdateButton->click();
    EXPECT_EQ(said(QStringLiteral("Die Aktualisierung ist fehlgeschlagen")), 1);
    EXPECT_EQ(items(form.ProspektePage->HerstellerComboBox), titles);
    EXPECT_EQ(items(form.KatalogePage->HerstellerComboBox), titles);
    EXPECT_EQ(portal.datenModul.UserIni().read(UserSettings::Version), 3);
    QFile file(portal.datenModul.softwareIniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Byte for byte the file written above: the refused page has neither replaced it nor changed
    // its version or titles.
    EXPECT_EQ(file.readAll(), versionFile);
    EXPECT_TRUE(form.EinstellungenPage->UpdateButton->isEnabled());
    EXPECT_EQ(said(QStringLiteral("Das Software wurde erfolgreich aktualisiert")), 0);
}

// The version file arrives, but the update is given up at the first picture. The lists must then
// match the version file now in place, though the update does not count as done.
TEST(MainWindowAgainstFaults, AnUpdateGivenUpHalfwayShowsTheSeriesOfTheVersionFileInPlace)
{
    QApplication::setQuitOnLastWindowClosed(false);
    CannedPortal portal;
    portal.answer("programm/funktionen_html/test_zugriff.php", "OK");
    // A new series, and one whose code could not be a settings key.
    portal.answer("update/tellaro.ini",
                  "[Einstellungen]\nVersion=2\n[BUECHER]\nBUCH1=_NEU\nBUCH1TITEL=Neue Reihe\n"
                  "BUCH2=_X=1\nBUCH2TITEL=Kaputte Reihe\n[KATALOG_NEU1]\nBILD=update/neu1.jpg\n");
    portal.answer("update/neu1.jpg", "", "image/jpeg", 200, 3000); // the dealer gives up
    portal.answer(CannedPortal::kProjectsPath, CannedPortal::projectsAnswer("0", 0), "text/xml");
    portal.datenModul.UserIni().write(UserSettings::Webroot, portal.datenModul.Webroot);
    // Against the 3000 ms the picture takes, 300 ms make the answer count as slow long before it
    // arrives, and the waiting can be given up.
    portal.datenModul3->setSlowAnswerMs(300);

    FakeCredentialStore credentials;
    TLoginForm loginForm(*portal.portal, *portal.trusted, credentials);
    TMainForm form(*portal.portal, loginForm);
    portal.prompts.answers = { true }; // the update of the first start
    logInWhenAsked(loginForm, kDealer1, kPassword1);
    form.show();
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(
            portal.prompts.messages.begin(), portal.prompts.messages.end(), [](const auto &m) {
                return m.text.startsWith(
                    QStringLiteral("Sie haben das Warten auf den Server abgebrochen"));
            });
    }));
    // The series coded _X=1 is left out: in an ini file the first equals sign ends the key, so a
    // key with that code would be read back as another one.
    const QStringList titles { QStringLiteral("Neue Reihe") };
    EXPECT_EQ(items(form.ProspektePage->HerstellerComboBox), titles);
    EXPECT_EQ(items(form.KatalogePage->HerstellerComboBox), titles);
    EXPECT_EQ(form.CurrentSeries, QStringLiteral("_NEU"));
    // The version of the file in place is 2, yet the setting stays at 0, because the update did
    // not finish.
    EXPECT_EQ(portal.datenModul.UserIni().read(UserSettings::Version), 0);
    EXPECT_TRUE(form.EinstellungenPage->UpdateButton->isEnabled());
}

// A server that takes each connection and resets it at once, before any TLS.
class ResettingServer
{
public:
    ResettingServer()
    {
        // Runs for every connection announced. The server is the context object, so the slot goes
        // with it.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied;
            // nextPendingConnection returns null when none is left.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // Lingering switched on with a time of 0 makes closing the socket send a reset
                // instead of an orderly end. It has to be set before abort, which closes the
                // descriptor.
                const linger resetOnClose { 1, 0 };
                setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &resetOnClose,
                           sizeof resetOnClose);
                socket->abort();
                // The socket belongs to the server and would otherwise stay until the server is
                // destroyed. Deletion waits for the event loop, because the call comes from a
                // slot.
                socket->deleteLater();
            }
        });
        // Without a port number the system picks a free one. The exception keeps a test from
        // running against port 0.
        if (!m_server.listen(QHostAddress::LocalHost))
            throw std::runtime_error("no port for the resetting server");
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

// The data update of a main window that was made but never shown, against a portal that refuses
// or resets every connection: it ends with a message, gives its button back and leaves the local
// data as they were. Run repeatedly beside a build, under the sanitizers, it is the driver for
// crashes seen only under load.
TEST(MainWindowAgainstFaults, AnUpdateAgainstAPortalThatRefusesOrResetsEndsInAMessage)
{
    QApplication::setQuitOnLastWindowClosed(false);
    ResettingServer resetting;
    // The system gives the probe a free port, and the probe closes it on return, so a connection
    // to this number meets no listener and is refused.
    const quint16 closedPort = [] {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return probe.serverPort(); // closed again when the probe goes
    }();
    for (const quint16 port : { closedPort, resetting.port() }) {
        SCOPED_TRACE(port == closedPort ? "refused" : "reset");
        // A new portal for each pass, so that messages and notices of the refused case do not
        // count in the reset case.
        CannedPortal portal;
        const QByteArray versionFile = "[Einstellungen]\nVersion=3\n[BUECHER]\nBUCH1=_ROLLTEC\n";
        {
            QFile file(portal.datenModul.softwareIniPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(versionFile);
        }
        // Opened by hand, because the window is never shown and so no start does it.
        portal.datenModul.openSoftwareIni();
        // Replaces the address of the canned portal, so every request goes to the port under test.
        portal.datenModul.Webroot = QStringLiteral("https://127.0.0.1:%1/").arg(port);
        FakeCredentialStore credentials;
        TLoginForm loginForm(*portal.portal, *portal.trusted, credentials);
        TMainForm form(*portal.portal, loginForm);

        portal.prompts.answers = { true };
        form.EinstellungenPage->UpdateButton->click();
        ASSERT_TRUE(waitUntil([&] { return form.EinstellungenPage->UpdateButton->isEnabled(); }));
        // The notice named the address that failed; giving up is said once the update ended.
        ASSERT_FALSE(portal.notice.reasons.isEmpty());
        EXPECT_TRUE(portal.notice.reasons.first().contains(QStringLiteral("127.0.0.1")))
            << portal.notice.reasons.first().toStdString();
        ASSERT_EQ(portal.prompts.messages.size(), 1);
        EXPECT_TRUE(portal.prompts.messages.last().text.startsWith(
            QStringLiteral("Sie haben das Warten auf den Server abgebrochen.")));
        QFile file(portal.datenModul.softwareIniPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), versionFile);
        // The version was not set in this test, so 0 is the untouched value; 3 would mean that the
        // update had taken it from the version file.
        EXPECT_EQ(portal.datenModul.UserIni().read(UserSettings::Version), 0);
    }
}

} // namespace

namespace {

// The browser is a modal window: its own loads run while it is open, those of the main window
// wait until it is closed.
TEST_F(MainWindowTest, TheArtikelTabOpensTheBrowserModallyWithItsFirstPage)
{
    prompts.answers = { false }; // no update now
    ProgramRun run(home.path(), prompts, credentials);
    run.start(kDealer1, kPassword1);
    ASSERT_TRUE(waitUntil([&] { return run.mainForm->LoginOk; }));
    letEventsRun(200);

    // These are filled by the slot while the browser is open, since its state can no longer be
    // seen once it has closed. The -1 stands for not looked at yet.
    bool wasModal = false;
    int loadedFirstRow = -1;
    int articleRows = 0;
    // Looks in from the browser's own event loop, once its first page is there.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, run.mainForm.get(), [&] {
        TArtikelForm &browser = run.mainForm->articleForm();
        // Visible alone is not enough: LoadedFirstRow becomes 1 when the first page has arrived.
        if (!browser.isVisible() || browser.articleList().LoadedFirstRow != 1)
            return;
        watcher.stop();
        wasModal = QApplication::activeModalWidget() == &browser;
        loadedFirstRow = browser.articleList().LoadedFirstRow;
        articleRows = browser.articleGrid().gridRowCount();
        // Ends the browser's modal loop and lets the call that opened it come to its end.
        browser.ZurueckButton->click();
    });
    watcher.start(20);
    run.mainForm->PageControl1->setCurrentIndex(TMainForm::kTabArtikel);
    // The article tab is an entrance to the browser and not a page to stay on; the tab control
    // stands on the news again.
    EXPECT_EQ(run.mainForm->PageControl1->currentIndex(), TMainForm::kTabNeuigkeiten);
    ASSERT_TRUE(waitUntil([&] { return loadedFirstRow == 1; }));
    EXPECT_TRUE(wasModal);
    // The row count covers the whole list of articles as soon as the first page is there, so it is
    // much larger than what has been loaded.
    EXPECT_GT(articleRows, 1000);
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
}

} // namespace

namespace {

// "Erstellen": the dialog, the project created on the portal, opened at once in the editor with
// the dialog underneath, and the projects list loaded again afterwards.
TEST_F(MainWindowTest, ANewQuoteAndANewOrderOpenInTheEditor)
{
    // Goes through the dialog twice, once for each kind of project, with a timer playing the
    // dealer inside the nested modal windows.
    prompts.answers = { false }; // no update now
    ProgramRun run(home.path(), prompts, credentials);
    run.start(kDealer1, kPassword1);
    ASSERT_TRUE(waitUntil([&] { return run.mainForm->LoginOk; }));
    run.mainForm->PageControl1->setCurrentIndex(TMainForm::kTabProjekte);
    letEventsRun(200);

    for (const int type : { 0, 1 }) {
        QStringList shown;
        bool okClicked = false;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, run.mainForm.get(), [&] {
            TProjekteErstellenForm &dialog = run.mainForm->createForm();
            TProjekteEditForm &editor = run.mainForm->editorForm();
            // The editor is asked about first, because the dialog stays visible beneath it and the
            // other branch would match as well. The filled list keeps this from happening twice.
            if (editor.isVisible() && shown.isEmpty()) {
                shown << editor.header().Dokumentenbezeichnung << editor.header().Komission
                      << QString::number(editor.session().openMode())
                      << QString::number(editor.isEditable())
                      << QString::number(dialog.isVisible());
                editor.ZurueckButton->click();
            } else if (dialog.isVisible() && !okClicked) {
                okClicked = true; // once: the portal may take a while to create it
                dialog.ProjektComboBox->setCurrentIndex(type);
                dialog.KomissionEdit->setText(QStringLiteral("Neubau Süd %1").arg(type));
                // Clicked outside this timer, which does not fire while its slot waits.
                QTimer::singleShot(0, &dialog, [&dialog] { dialog.OKButton->click(); });
            }
        });
        watcher.start(20);
        // The portal's record of requests goes on growing, so the reload is shown by a larger
        // number and not by a fixed one.
        const qsizetype listLoads
            = sharedPortal().requests(QStringLiteral("projekte_anzeigen.php")).size();
        // Returns after the editor and the dialog have closed and the list has been requested
        // again. The timer does all the work in between.
        run.mainForm->ProjektePage->ProjekteErstellenBitBtn->click();
        watcher.stop();
        // For type 1 the expected list is "Bestellung", "Neubau Süd 1" and three times "1": open
        // mode 1, editable, and the dialog still visible under the editor. A single comparison
        // also fails when the editor did not open.
        EXPECT_EQ(
            shown,
            (QStringList { type == 0 ? QStringLiteral("Angebot") : QStringLiteral("Bestellung"),
                           QStringLiteral("Neubau Süd %1").arg(type), QStringLiteral("1"),
                           QStringLiteral("1"), QStringLiteral("1") }));
        EXPECT_GT(sharedPortal().requests(QStringLiteral("projekte_anzeigen.php")).size(),
                  listLoads);
    }
}

} // namespace

namespace {

// An order from the projects list: "Bestellen" in its print preview closes the preview and the
// editor, and the list is loaded again, now showing the order closed on the portal.
TEST_F(MainWindowTest, AnOrderFromTheListClosesBothWindowsAndReloadsTheList)
{
    prompts.answers = { false }; // no update now
    ProgramRun run(home.path(), prompts, credentials);
    run.start(kDealer1, kPassword1);
    ASSERT_TRUE(waitUntil([&] { return run.mainForm->LoginOk && prompts.questions.size() == 1; }));
    // Queued after the update question has been answered, so this yes is left for the order.
    prompts.answers = { true }; // "Ja" to the order
    run.mainForm->PageControl1->setCurrentIndex(TMainForm::kTabProjekte);
    ProjectsPage &page = *run.mainForm->ProjektePage;
    StringGrid &grid = page.projectsGrid();
    ASSERT_TRUE(waitUntil([&] { return !grid.cell(ProjectsList::ColumnId, 2).isEmpty(); }));
    PortalSession session(sharedPortal(), kDealer1, kPassword1);
    const auto projects = session.projects();
    // True for a project that was neither closed nor held by anybody when the list was read; such
    // a one opens for editing. An unknown id gives false.
    const auto editable = [&](qlonglong id) {
        return std::any_of(projects.begin(), projects.end(), [&](const PortalSession::Project &p) {
            return p.id == id && !p.closed && p.holder.isEmpty();
        });
    };
    // Row 0 is the header. The search stops at the first editable order or at the first empty id;
    // an empty id converts to 0, which the ASSERT below catches.
    int row = 1;
    while (!grid.cell(ProjectsList::ColumnId, row).isEmpty()
           && !(grid.cell(ProjectsList::ColumnDokument, row) == u"Bestellung"
                && editable(grid.cell(ProjectsList::ColumnId, row).toLongLong())))
        ++row;
    const qlonglong id = grid.cell(ProjectsList::ColumnId, row).toLongLong();
    ASSERT_NE(id, 0);

    TProjekteEditForm &editor = run.mainForm->editorForm();
    int step = 0;
    QElapsedTimer waiting;
    waiting.start();
    QTimer dealer; // opens the preview in the editor, then orders
    QObject::connect(&dealer, &QTimer::timeout, run.mainForm.get(), [&] {
        if (waiting.elapsed() > 30000) { // a window nobody answers fails the test
            ADD_FAILURE() << "stuck at step " << step;
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        } else if (step == 0 && editor.isVisible()) {
            // The step is advanced before the action is scheduled, so the next tick does not
            // schedule it again.
            step = 1;
            // Called from the event loop and not from this slot: the preview blocks until it
            // closes, and a timer does not fire while its own slot is waiting, so the second step
            // would not come.
            QTimer::singleShot(0, &editor,
                               [&] { editor.showPage(QStringLiteral("Druckvorschau")); });
        } else if (step == 1 && editor.Druckvorschau->isVisible()) {
            step = 2;
            QTimer::singleShot(0, editor.Druckvorschau,
                               [&] { editor.Druckvorschau->BestellenButton->click(); });
        }
    });
    dealer.start(20);
    const qsizetype listLoads
        = sharedPortal().requests(QStringLiteral("projekte_anzeigen.php")).size();
    QTableView *view = page.ProjekteStringGrid;
    const QRect cell
        = view->visualRect(view->model()->index(grid.modelRow(row), ProjectsList::ColumnDokument));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    // The double click opens the editor and returns when editor and preview are closed again, so
    // the checks below need no wait.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    dealer.stop();

    EXPECT_EQ(step, 2);
    EXPECT_FALSE(editor.Druckvorschau->isVisible());
    EXPECT_FALSE(editor.isVisible());
    // Exactly one request: the order is sent once, however often the timer ticked meanwhile.
    EXPECT_EQ(
        sharedPortal().requests(QStringLiteral("projekte_abschliessen_bestellung.php")).size(), 1);
    EXPECT_GT(sharedPortal().requests(QStringLiteral("projekte_anzeigen.php")).size(), listLoads);
    // Read again from the portal, since the earlier list was a snapshot from before the order.
    const auto after = session.projects();
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](const PortalSession::Project &p) {
        return p.id == id && p.closed;
    }));
}

} // namespace
