#include "core/editor/ProjectSession.h"

#include "CannedPortal.h"
#include "CapturedWarnings.h"
#include "PortalSession.h"
#include "ProgramFolder.h"
#include "ScriptedPrompts.h"
#include "UiWait.h"
#include "core/articles/PropertyPrompt.h"
#include "core/common/StringGrid.h"
#include "core/connection/Portal.h"
#include "core/editor/ArticlePicker.h"
#include "core/editor/EditHistory.h"
#include "core/editor/OrdersInDoubt.h"
#include "core/editor/PositionClipboard.h"
#include "core/editor/PositionGrid.h"
#include "core/editor/ProjectDocument.h"
#include "core/editor/ProjectJournal.h"
#include "core/editor/TextPrompt.h"
#include "core/mainwindow/ProjectsList.h"
#include "core/settings/TDatenModul.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using P = PositionGrid;

class TakesWhatIsOffered : public PropertyPrompt
{
public:
    bool askPositionProperties(PropertySheet &) override { return true; }
};

class PicksNothing : public ArticlePicker
{
public:
    QList<qlonglong> pickArticles(const ArticleSearch &) override { return {}; }
    qlonglong pickArticle(const ArticleSearch &) override { return 0; }
};

class KeepsTexts : public TextPrompt
{
public:
    std::optional<QString> editText(const QString &) override { return std::nullopt; }
};

// The editor's session on a canned portal, for a dealer who takes the properties offered, picks
// nothing in the browser and keeps the texts as they are.
struct CannedSession
{
    explicit CannedSession(CannedPortal &canned)
        : project(*canned.portal, properties, picker, texts)
    {
    }
    TakesWhatIsOffered properties;
    PicksNothing picker;
    KeepsTexts texts;
    ProjectSession project;
};

// A workstation of the dealer: its program folder, its connection to the demo portal, and the
// session of its editor.
struct Workstation
{
    explicit Workstation(const QString &computer)
    {
        EXPECT_TRUE(createInFolder(datenModul, home.path(), prompts));
        datenModul.Webroot = sharedPortal().webroot();
        datenModul.Benutzer = kDealer1;
        datenModul.ComputerName = computer;
    }
    ProjectSession &restart()
    {
        project = std::make_unique<ProjectSession>(portal, properties, picker, texts);
        return *project;
    }
    // Types a commission on the page and lets it become a step.
    void typeCommission(const QString &commission)
    {
        ProjectHeader typed = project->header();
        typed.Komission = commission;
        project->enterHeader(typed);
        project->makeChange(QStringLiteral("Kommission"), nullptr);
    }
    // Adds a text position at the top, as "Text" does.
    void addNote(const QString &note)
    {
        project->makeChange(QStringLiteral("Text"), [&] {
            ASSERT_TRUE(project->positions().insertPositionRow(1));
            project->grid().setCell(P::Typ, 1, QStringLiteral("0"));
            project->grid().setCell(P::Text, 1, note);
        });
    }
    ProjectJournal journal(qlonglong id) const
    {
        return { datenModul.ProgramDir, datenModul.Benutzer, id };
    }

    QTemporaryDir home;
    ScriptedPrompts prompts;
    TDatenModul datenModul;
    PortalSession login { sharedPortal(), kDealer1, kPassword1 };
    Portal portal { datenModul, login.modul(), prompts };
    TakesWhatIsOffered properties;
    PicksNothing picker;
    KeepsTexts texts;
    std::unique_ptr<ProjectSession> project;
};

QString commissionOnThePortal(Portal &portal, qlonglong id)
{
    const std::optional<ProjectHeader> header = ProjectDocument(portal).readHeader(id);
    return header ? header->Komission : QStringLiteral("(nicht gelesen)");
}

// The program was killed with unsaved work; meanwhile the locks were released and the project
// saved from another workstation. The old work is not put back over the newer: "Nein" is the
// default, and "Ja" opens it as a new project, unsaved, leaving the other workstation's save.
TEST(ProjectSessionTest, WorkKeptBeforeASaveElsewhereGoesIntoANewProject)
{
    Workstation office(QStringLiteral("BUERO-PC"));
    const qlonglong id = office.login.newQuote(QStringLiteral("Anfang"));
    ASSERT_TRUE(office.restart().open(id, ProjectSession::FromList));
    ASSERT_TRUE(office.project->isEditable());
    office.typeCommission(QStringLiteral("Vor dem Absturz"));
    office.addNote(QStringLiteral("Notiz vom Büro"));
    ASSERT_TRUE(waitUntil([&] { return office.journal(id).exists(); }));
    office.project.reset(); // killed: the lock stays on the portal, the journal on the disk

    ProjectsList::releaseAll(office.portal);
    Workstation workshop(QStringLiteral("WERKSTATT-PC"));
    ASSERT_TRUE(workshop.restart().open(id, ProjectSession::FromList));
    workshop.typeCommission(QStringLiteral("Aus der Werkstatt"));
    ASSERT_TRUE(workshop.project->save());
    workshop.project->close();

    office.prompts.answers = { true };
    ASSERT_TRUE(office.restart().open(id, ProjectSession::FromList));
    ASSERT_EQ(office.prompts.questions.size(), 1);
    EXPECT_FALSE(office.prompts.questions.first().defaultYes);
    EXPECT_TRUE(office.prompts.questions.first().text.contains(
        QStringLiteral("an anderer Stelle gespeichert")));
    ProjectSession &kept = *office.project;
    EXPECT_NE(kept.id(), id);
    EXPECT_EQ(kept.header().Komission, QStringLiteral("Vor dem Absturz"));
    EXPECT_EQ(kept.grid().cell(P::Text, 1), QStringLiteral("Notiz vom Büro"));
    EXPECT_TRUE(kept.isModified());
    EXPECT_EQ(commissionOnThePortal(office.portal, id), QStringLiteral("Aus der Werkstatt"));
    ASSERT_TRUE(kept.save());
    EXPECT_EQ(commissionOnThePortal(office.portal, kept.id()), QStringLiteral("Vor dem Absturz"));
    kept.close();
}

// Two instances on one computer under different home folders (two users of a terminal server)
// are one workstation to the portal: the second only shows the project the first edits, says
// so, and leaves the first its lock. A real second workstation finds it locked and is told who
// has it, in a message and in the status line.
TEST(ProjectSessionTest, OneComputerIsOneWorkstationWhateverTheHomeFolder)
{
    Workstation alice(QStringLiteral("TERMINAL-1"));
    Workstation bob(QStringLiteral("TERMINAL-1"));
    const qlonglong id = alice.login.newQuote(QStringLiteral("Geteilt"));
    ASSERT_TRUE(alice.restart().open(id, ProjectSession::FromList));
    ASSERT_TRUE(alice.project->isEditable());

    ProjectSession &second = bob.restart();
    QStringList status;
    QObject::connect(&second, &ProjectSession::statusChanged,
                     [&](const QString &line) { status.append(line); });
    ASSERT_TRUE(second.open(id, ProjectSession::FromList));
    EXPECT_FALSE(second.isEditable());
    ASSERT_EQ(bob.prompts.messages.size(), 1);
    EXPECT_TRUE(bob.prompts.messages.first().text.contains(
        QStringLiteral("auf diesem Computer bereits in einem anderen Fenster")));
    EXPECT_EQ(status.value(status.size() - 1),
              QStringLiteral("Auf diesem Computer schon geöffnet – nur zum Ansehen."));
    second.close();
    EXPECT_EQ(commissionOnThePortal(alice.portal, id), QStringLiteral("Geteilt"));
    EXPECT_TRUE(alice.project->save()); // the lock is still the first one's

    Workstation workshop(QStringLiteral("WERKSTATT-PC"));
    ASSERT_TRUE(workshop.restart().open(id, ProjectSession::FromList));
    EXPECT_FALSE(workshop.project->isEditable());
    ASSERT_EQ(workshop.prompts.messages.size(), 1);
    EXPECT_TRUE(workshop.prompts.messages.first().text.contains(alice.datenModul.bearbeiter()))
        << workshop.prompts.messages.first().text.toStdString();
    workshop.project->close();
    alice.project->close();
}

// Killed and started again with nobody saving in between, the work is offered with "Ja" the
// default and goes back into its own project.
TEST(ProjectSessionTest, WorkKeptOnTheStateItBeganFromGoesBack)
{
    Workstation office(QStringLiteral("BUERO-PC"));
    const qlonglong id = office.login.newQuote(QStringLiteral("Anfang"));
    ASSERT_TRUE(office.restart().open(id, ProjectSession::FromList));
    office.typeCommission(QStringLiteral("Gesichert"));
    ASSERT_TRUE(office.project->save());
    office.typeCommission(QStringLiteral("Nach dem Speichern"));
    ASSERT_TRUE(waitUntil([&] { return office.journal(id).exists(); }));
    office.project.reset();

    office.prompts.answers = { true };
    ASSERT_TRUE(office.restart().open(id, ProjectSession::FromList));
    ASSERT_EQ(office.prompts.questions.size(), 1);
    EXPECT_TRUE(office.prompts.questions.first().defaultYes);
    EXPECT_EQ(office.project->id(), id);
    EXPECT_EQ(office.project->header().Komission, QStringLiteral("Nach dem Speichern"));
    office.project->close();
}

// The dealer is told once, in the status line, that his work is not being kept, and when it is
// kept again; the description being typed into a cell is kept with the rest, a quantity only once
// it is priced.
TEST(ProjectSessionTest, WhatTheJournalKeepsAndWhenItCannot)
{
    Workstation office(QStringLiteral("BUERO-PC"));
    const qlonglong id = office.login.newQuote(QStringLiteral("Anfang"));
    ProjectSession &project = office.restart();
    QStringList status;
    QObject::connect(&project, &ProjectSession::statusChanged,
                     [&](const QString &line) { status.append(line); });
    ASSERT_TRUE(project.open(id, ProjectSession::FromList));
    const QString file = office.journal(id).filePath();
    ASSERT_TRUE(QDir().mkpath(file)); // a folder where the file goes: nothing can be written
    office.typeCommission(QStringLiteral("Eins"));
    ASSERT_TRUE(
        waitUntil([&] { return status.contains(QStringLiteral("Änderungen nicht gesichert!")); }));
    office.typeCommission(QStringLiteral("Zwei"));
    letEventsRun(1500);
    // Told once by the journal; the next step keeps the line instead of clearing it.
    EXPECT_EQ(status.count(QStringLiteral("Änderungen nicht gesichert!")), 2);
    ASSERT_TRUE(QDir(file).removeRecursively());
    office.typeCommission(QStringLiteral("Drei"));
    ASSERT_TRUE(
        waitUntil([&] { return status.contains(QStringLiteral("Änderungen wieder gesichert.")); }));

    std::optional<ProjectSession::TypedCell> typing { { 2, P::Text,
                                                        QStringLiteral("Lange\r\nZeile") } };
    project.setTyping([&] { return typing; });
    project.typed();
    ASSERT_TRUE(waitUntil([&] {
        const ProjectJournal::Kept kept = office.journal(id).read();
        return kept.state && kept.state->rows.size() == 2;
    }));
    ProjectJournal::Kept kept = office.journal(id).read();
    EXPECT_EQ(kept.state->rows[1].value(P::Text), QStringLiteral("Lange\r\nZeile"));
    EXPECT_EQ(kept.state->rows[1].value(P::Typ), QStringLiteral("0"));

    typing = ProjectSession::TypedCell { 1, P::Menge, QStringLiteral("7") };
    project.typed();
    letEventsRun(1500);
    kept = office.journal(id).read();
    ASSERT_TRUE(kept.state);
    EXPECT_TRUE(kept.state->rows.isEmpty());
    office.prompts.replies = { Prompts::Reply::No };
    EXPECT_TRUE(project.settleChanges(QStringLiteral("Projekt"), QStringLiteral("Speichern?")));
    project.close();
}

// Work kept for a project that is closed or ordered by now can never be saved: it goes when the
// project is opened.
TEST(ProjectSessionTest, TheJournalOfAClosedProjectGoes)
{
    Workstation office(QStringLiteral("BUERO-PC"));
    const qlonglong id
        = office.login.projectWhere([](const PortalSession::Project &p) { return p.closed; });
    ASSERT_NE(id, 0);
    StringGrid rows(P::kColumns);
    office.journal(id).write(ProjectHeader(), rows);
    ASSERT_TRUE(office.restart().open(id, ProjectSession::FromList));
    EXPECT_FALSE(office.project->isEditable());
    EXPECT_FALSE(office.journal(id).exists());
    EXPECT_TRUE(office.prompts.questions.isEmpty());
    office.project->close();
}

// Deleting a project takes its kept work with it: the portal may give its number to the next
// new project. A delete the portal refuses leaves both.
TEST(ProjectSessionTest, AJournalGoesWithItsDeletedProject)
{
    Workstation office(QStringLiteral("BUERO-PC"));
    StringGrid list(1);
    ProjectsList projects(office.portal, list);
    const qlonglong held = office.login.newQuote(QStringLiteral("Gehalten"));
    const qlonglong free = office.login.newQuote(QStringLiteral("Frei"));
    ASSERT_TRUE(office.restart().open(held, ProjectSession::FromList)); // takes the lock
    StringGrid rows(P::kColumns);
    for (const qlonglong id : { held, free })
        office.journal(id).write(ProjectHeader(), rows);

    projects.deleteProject(QString::number(held));
    EXPECT_TRUE(office.journal(held).exists());
    EXPECT_EQ(office.prompts.answerErrors.size(), 1);
    projects.deleteProject(QString::number(free));
    EXPECT_FALSE(office.journal(free).exists());
    office.project->close();
}

// The project counts as changed while the undo stack is away from what the portal holds: undone
// back to the loaded or the saved state, nothing is asked and nothing is kept.
TEST(ProjectSessionTest, UndoneBackToTheSavedStateNothingIsChanged)
{
    Workstation office(QStringLiteral("BUERO-PC"));
    const qlonglong id = office.login.newQuote(QStringLiteral("Anfang"));
    ProjectSession &project = office.restart();
    ASSERT_TRUE(project.open(id, ProjectSession::FromList));
    office.typeCommission(QStringLiteral("Anfang")); // the same again: no change
    EXPECT_FALSE(project.isModified());
    office.typeCommission(QStringLiteral("Zwei"));
    EXPECT_TRUE(project.isModified());
    ASSERT_TRUE(waitUntil([&] { return office.journal(id).exists(); }));
    project.undo();
    EXPECT_FALSE(project.isModified());
    EXPECT_FALSE(office.journal(id).exists());

    project.redo();
    ASSERT_TRUE(project.save());
    EXPECT_FALSE(project.isModified());
    office.typeCommission(QStringLiteral("Drei"));
    EXPECT_TRUE(project.isModified());
    project.undo();
    EXPECT_FALSE(project.isModified());
    EXPECT_TRUE(project.settleChanges(QStringLiteral("Projekt"), QStringLiteral("Speichern?")));
    EXPECT_TRUE(office.prompts.questions.isEmpty());
    project.close();
    EXPECT_EQ(commissionOnThePortal(office.portal, id), QStringLiteral("Zwei"));
}

// 250 steps are taken; the last 200 are kept, and each is undone exactly to the one before.
TEST(ProjectSessionTest, TheUndoLimitKeepsTheLast200StepsEachUndoneExactly)
{
    Workstation office(QStringLiteral("BUERO-PC"));
    const qlonglong id = office.login.newQuote(QStringLiteral("Schritt 0"));
    ProjectSession &project = office.restart();
    ASSERT_TRUE(project.open(id, ProjectSession::FromList));
    constexpr int kSteps = 250;
    for (int step = 1; step <= kSteps; ++step)
        office.typeCommission(QStringLiteral("Schritt %1").arg(step));
    const QUndoStack &stack = project.history().stack();
    EXPECT_EQ(stack.count(), EditHistory::kMostSteps);
    for (int undone = 1; undone <= EditHistory::kMostSteps; ++undone) {
        project.undo();
        ASSERT_EQ(project.header().Komission, QStringLiteral("Schritt %1").arg(kSteps - undone));
    }
    EXPECT_FALSE(stack.canUndo());
    // The state loaded is out of reach: the project stays changed.
    EXPECT_TRUE(project.isModified());
    project.undo();
    EXPECT_EQ(project.header().Komission, QStringLiteral("Schritt 50"));
    office.prompts.replies = { Prompts::Reply::No };
    EXPECT_TRUE(project.settleChanges(QStringLiteral("Projekt"), QStringLiteral("Speichern?")));
    project.close();
}

// A second editor of the same project on this computer (another instance of the program, the
// same lock identity) only shows it, says who has it, and leaves the lock to the first.
TEST(ProjectSessionTest, ASecondInstanceOnlyShowsTheProject)
{
    Workstation office(QStringLiteral("BUERO-PC"));
    const qlonglong id = office.login.newQuote(QStringLiteral("Zweimal"));
    ASSERT_TRUE(office.restart().open(id, ProjectSession::FromList));
    ASSERT_TRUE(office.project->isEditable());

    ProjectSession second(office.portal, office.properties, office.picker, office.texts);
    ASSERT_TRUE(second.open(id, ProjectSession::FromList));
    EXPECT_FALSE(second.isEditable());
    ASSERT_EQ(office.prompts.messages.size(), 1);
    EXPECT_TRUE(office.prompts.messages.first().text.contains(QStringLiteral("Prozessnummer")));
    second.close();
    // The first still holds the project on the portal and saves it.
    office.typeCommission(QStringLiteral("Vom ersten"));
    EXPECT_TRUE(office.project->save());
    EXPECT_TRUE(office.prompts.answerErrors.isEmpty());
    office.project->close();
}

std::string pathOf(Portal::Endpoint endpoint)
{
    return Portal::path(endpoint).mid(1).toStdString(); // below Webroot
}

// A header answer of a quote with a delivery address, held by this workstation.
std::string headerHeldBy(const QString &identity)
{
    return QStringLiteral("<p><k><Fehler>0</Fehler><KundenID>4</KundenID><AdressID>3</AdressID>"
                          "<IstAbgeschlossen>0</IstAbgeschlossen><Dokumentenbezeichnung>Angebot"
                          "</Dokumentenbezeichnung><Datum>1.2.2026</Datum><Komission>Haus Kühn"
                          "</Komission><Sachbearbeiter>Frau Roth</Sachbearbeiter><Lieferart>2"
                          "</Lieferart><Bearbeiter>%1</Bearbeiter><Kundenanschrift>"
                          "</Kundenanschrift><Adressanschrift>Baustelle Kühn</Adressanschrift>"
                          "</k></p>")
        .arg(identity)
        .toStdString();
}

// A positions answer of this many rows of the kind (0 text, 1 article).
std::string positionsAnswer(int rows, int kind)
{
    std::string answer
        = "<p><k><Fehler>0</Fehler><Datensaetze>" + std::to_string(rows) + "</Datensaetze></k>";
    for (int row = 1; row <= rows; ++row)
        answer += "<d><ID>" + std::to_string(row) + "</ID><Typ>" + std::to_string(kind)
            + "</Typ><Format></Format><PosIndex></PosIndex><TextOriginal></TextOriginal>"
              "<MassArtikel>1</MassArtikel><Eigenschaften></Eigenschaften><ArtikelID>7"
              "</ArtikelID><EigenschaftenWerte></EigenschaftenWerte><Lagerbuchungen>"
              "</Lagerbuchungen><Nummer></Nummer><Matchcode>A-"
            + std::to_string(row)
            + "</Matchcode><Text>Zeile</Text><Menge>2</Menge><MassX>0</MassX><MassY>0</MassY>"
              "<BetragNetto>50</BetragNetto></d>";
    return answer + "</p>";
}

// A copy whose create's answer is lost finds one new project that fits in the list, but another
// workstation holds it: it is not this copy's, and nothing is written into it.
TEST(ProjectSessionTest, ALostCreateNeverFillsAnotherWorkstationsProject)
{
    CannedPortal canned;
    canned.answer(pathOf(Portal::Endpoint::ProjectHeader),
                  headerHeldBy(canned.datenModul.bearbeiter()));
    canned.answer(pathOf(Portal::Endpoint::Positions), positionsAnswer(2, 1));
    canned.answer(pathOf(Portal::Endpoint::ProjectsList), CannedPortal::projectsAnswer("0", 0));
    const std::string create = pathOf(Portal::Endpoint::ProjectCreate);
    canned.answer(create, "kaputt", "text/plain", 500);
    canned.afterServing(create, [&] {
        canned.answer(pathOf(Portal::Endpoint::ProjectsList),
                      "<Projekte><Kopf><Datensaetze>1</Datensaetze><DatensaetzeGefiltert>1"
                      "</DatensaetzeGefiltert><Fehler>0</Fehler><Fehlermeldung></Fehlermeldung>"
                      "</Kopf><Projekt><ID>9</ID><Dokumentenbezeichnung>Bestellung"
                      "</Dokumentenbezeichnung><Datum>05.01.2027</Datum><FarbeSchrift>0"
                      "</FarbeSchrift><FarbeHintergrund>0</FarbeHintergrund><Kundenanschrift/>"
                      "<Komission>Haus Kühn</Komission><BetragNetto>0,00</BetragNetto>"
                      "<Sachbearbeiter>Frau Roth</Sachbearbeiter><Lieferart>2</Lieferart>"
                      "</Projekt></Projekte>");
        canned.answer(pathOf(Portal::Endpoint::ProjectHeader),
                      headerHeldBy(QStringLiteral("K10001@WERKSTATT-PC")));
    });
    canned.datenModul3->setReadBackPausesMs({ 10, 10 });
    CannedSession session(canned);
    ProjectSession &project = session.project;
    EXPECT_FALSE(project.copy(5, ProjectCopy::Kind::AsOrder, {}));
    EXPECT_EQ(canned.hits(create), 1);
    EXPECT_EQ(canned.hits(pathOf(Portal::Endpoint::ProjectSave)), 0);
    EXPECT_EQ(canned.hits(pathOf(Portal::Endpoint::PositionsSave)), 0);
    ASSERT_EQ(canned.prompts.messages.size(), 1);
    EXPECT_TRUE(canned.prompts.messages.first().text.contains(
        QStringLiteral("bearbeitet ein anderer Arbeitsplatz („K10001@WERKSTATT-PC“)")))
        << canned.prompts.messages.first().text.toStdString();
}

// A copy cut short by "Abbrechen" while its second article is priced opens the new project
// with the rows made so far and the source's header fields, unsaved, for the dealer to finish.
TEST(ProjectSessionTest, ACopyCutShortHandsOverWhatItMade)
{
    CannedPortal canned;
    const QString me = canned.datenModul.bearbeiter();
    canned.answer(pathOf(Portal::Endpoint::ProjectHeader), headerHeldBy(me));
    canned.answer(pathOf(Portal::Endpoint::Positions), positionsAnswer(3, 1));
    canned.answer(pathOf(Portal::Endpoint::ProjectsList), CannedPortal::projectsAnswer("0", 0));
    canned.answer(pathOf(Portal::Endpoint::ProjectCreate),
                  "<p><k><Fehler>0</Fehler><Erstellt>1</Erstellt><ErstelltID>9</ErstelltID>"
                  "</k></p>");
    canned.answer(pathOf(Portal::Endpoint::ProjectUnlock), "<p><k><Fehler>0</Fehler></k></p>");
    const std::string price = pathOf(Portal::Endpoint::PriceCalculation);
    canned.answer(price,
                  "<p><k><Fehler>0</Fehler><Beschreibung>Neu</Beschreibung><PreisVKStueck>"
                  "30,00</PreisVKStueck></k></p>");
    canned.afterServing(price, [&] {
        canned.answer(price, "kaputt", "text/plain", 500); // from the second article on
    });
    canned.notice.cancelWhenShown = true;
    CannedSession session(canned);
    ProjectSession &project = session.project;
    const std::optional<ProjectCopy::Copied> copied
        = project.copy(5, ProjectCopy::Kind::AsOrder, {});
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->project, 9);
    // Every position is in; the one priced before "Abbrechen" has its new price, the others
    // keep the source's and are named.
    ASSERT_EQ(copied->unsavedRows.size(), 3);
    ASSERT_TRUE(copied->unsavedHeader);
    QList<int> kept;
    for (int row = 0; row < 3; ++row)
        if (copied->unsavedRows[row][P::Text] != QStringLiteral("Neu"))
            kept.append(row + 1);
    ASSERT_EQ(kept.size(), 2);
    ASSERT_EQ(canned.prompts.messages.size(), 1);
    const QString told = canned.prompts.messages.first().text;
    EXPECT_TRUE(told.contains(QStringLiteral("sind aber nicht gespeichert"))) << told.toStdString();
    EXPECT_TRUE(
        told.contains(QStringLiteral("keinen neuen Preis haben: Zeile %1 „A-%1“, Zeile %2 „A-%2“.")
                          .arg(kept[0])
                          .arg(kept[1])))
        << told.toStdString();

    // The new project's own header has neither commission nor address yet.
    canned.answer(pathOf(Portal::Endpoint::ProjectHeader),
                  QString::fromStdString(headerHeldBy(me))
                      .replace(QStringLiteral("Haus Kühn"), QString())
                      .replace(QStringLiteral("Baustelle Kühn"), QString())
                      .replace(QStringLiteral("<AdressID>3"), QStringLiteral("<AdressID>0"))
                      .toStdString());
    canned.answer(pathOf(Portal::Endpoint::Positions), positionsAnswer(0, 1));
    ASSERT_TRUE(project.openCopy(*copied));
    EXPECT_TRUE(project.isModified());
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(project.grid().cell(P::Matchcode, row), QStringLiteral("A-%1").arg(row));
    EXPECT_EQ(project.header().Komission, QStringLiteral("Haus Kühn"));
    EXPECT_EQ(project.header().AdressID, 3);
    EXPECT_EQ(project.header().Adressanschrift, QStringLiteral("Baustelle Kühn"));
    project.close();
}

// A paste of quantities into three rows while the portal is gone: the first price request brings
// the retry notice, and its "Abbrechen" ends the whole paste with one message; every row keeps
// the quantity its amount belongs to.
TEST(ProjectSessionTest, OneAbbrechenEndsAWholePaste)
{
    CannedPortal canned;
    canned.answer(pathOf(Portal::Endpoint::ProjectHeader),
                  headerHeldBy(canned.datenModul.bearbeiter()));
    canned.answer(pathOf(Portal::Endpoint::Positions), positionsAnswer(3, 1));
    canned.answer(pathOf(Portal::Endpoint::ProjectUnlock), "<p><k><Fehler>0</Fehler></k></p>");
    canned.answer(pathOf(Portal::Endpoint::PriceCalculation), "weg", "text/plain", 503);
    canned.notice.cancelWhenShown = true;
    CannedSession session(canned);
    ProjectSession &project = session.project;
    ASSERT_TRUE(project.open(5, ProjectSession::FromList));
    StringGrid &grid = project.grid();
    QList<QPersistentModelIndex> cells;
    QStringList before;
    for (int row = 1; row <= 3; ++row) {
        before.append(grid.cell(P::Menge, row));
        grid.setCell(P::Menge, row, QStringLiteral("5"));
        cells.append(grid.index(grid.modelRow(row), P::Menge));
    }
    project.completeCells(QStringLiteral("Einfügen"), cells, before);
    EXPECT_EQ(canned.notice.timesShown, 1);
    EXPECT_EQ(canned.prompts.messages.size(), 1);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(grid.cell(P::Menge, row), before[row - 1]) << row;
        EXPECT_EQ(grid.cell(P::BetragNetto, row), QStringLiteral("50,00")) << row;
    }
    EXPECT_FALSE(project.isModified());
    project.close();
}

// The cells of every row, as the dealer and a save see them.
QList<QStringList> cellsOf(const StringGrid &grid)
{
    QList<QStringList> rows;
    for (const StringGrid::Row &row : grid.rows())
        rows.append(row.cells);
    return rows;
}

// Positions pasted with their prices asked side by side end exactly as the same paste priced one
// request after the other: the same rows in the same order with the same amounts, the same
// requests sent, one undo step that takes all of them back and makes them again.
TEST(ProjectSessionTest, APastePricedSideBySideIsThePasteOneAtATime)
{
    Workstation office(QStringLiteral("NEBENEINANDER"));
    StringGrid source(P::kColumns);
    PositionGrid sourcePositions(source);
    ASSERT_TRUE(ProjectDocument(office.portal)
                    .loadPositions(office.login.projectWhere([](const auto &p) {
                        return p.holder.isEmpty() && !p.closed;
                    }),
                                   sourcePositions));
    // Old descriptions and amounts, so that every new price shows; five times over, so that
    // more are asked than go at once.
    QList<QStringList> copied;
    for (int round = 0; round < 5; ++round)
        for (int row = 1; sourcePositions.isPosition(row); ++row) {
            QStringList cells = source.rows().at(row).cells;
            if (P::isArticleKind(cells[P::Typ])) {
                cells[P::Text] = QStringLiteral("alt %1").arg(row);
                cells[P::BetragNetto] = QString::number(round + 1);
            }
            copied.append(cells);
        }
    ASSERT_GT(copied.size(), 3 * TDatenModul3::kSideBySide);
    source.setGridRowCount(int(copied.size()) + 1);
    for (int row = 1; row <= copied.size(); ++row)
        for (int column = 0; column < P::kColumns; ++column)
            source.setCell(column, row, copied[row - 1].value(column));

    ProjectSession &project = office.restart();
    ASSERT_TRUE(project.open(office.login.newQuote(QStringLiteral("Nebeneinander")),
                             ProjectSession::FromList));
    ASSERT_EQ(project.clipboard().copy(source, 1, source.gridRowCount() - 1).positions,
              copied.size());
    const QList<QStringList> empty = cellsOf(project.grid());
    const auto paste = [&](int sideBySide) {
        office.login.modul().setSideBySide(sideBySide);
        const qsizetype before
            = sharedPortal().requests(QStringLiteral("preisberechnen.php")).size();
        project.makeChange(QStringLiteral("Einfügen"), [&] {
            project.clipboard().paste(project.positions(), 1, project.editing());
        });
        QStringList sent;
        for (const auto &request :
             sharedPortal().requests(QStringLiteral("preisberechnen.php")).mid(before))
            sent.append(QString::fromUtf8(request.fields.encoded()));
        sent.sort();
        return sent;
    };

    const QStringList sentOneAtATime = paste(1);
    const QList<QStringList> oneAtATime = cellsOf(project.grid());
    const QString totalOneAtATime = project.totalText();
    EXPECT_TRUE(office.prompts.messages.isEmpty());
    EXPECT_FALSE(oneAtATime[2][P::Text].startsWith(QStringLiteral("alt")));
    project.undo();
    ASSERT_EQ(cellsOf(project.grid()), empty);

    EXPECT_EQ(paste(TDatenModul3::kSideBySide), sentOneAtATime);
    EXPECT_TRUE(office.prompts.messages.isEmpty());
    EXPECT_EQ(cellsOf(project.grid()), oneAtATime);
    EXPECT_EQ(project.totalText(), totalOneAtATime);
    EXPECT_EQ(project.history().stack().count(), 1);
    EXPECT_EQ(project.history().stack().undoText(), QStringLiteral("Einfügen"));
    project.undo();
    EXPECT_EQ(cellsOf(project.grid()), empty);
    project.redo();
    EXPECT_EQ(cellsOf(project.grid()), oneAtATime);
    office.prompts.replies = { Prompts::Reply::No };
    project.close();
}

// A portal that refuses requests side by side (429 while it is busy with others) gets the rest
// one at a time; every row is priced in the end.
TEST(ProjectSessionTest, APortalBusyWithOthersGetsTheRestOneAtATime)
{
    CannedPortal canned;
    canned.answer(pathOf(Portal::Endpoint::ProjectHeader),
                  headerHeldBy(canned.datenModul.bearbeiter()));
    canned.answer(pathOf(Portal::Endpoint::Positions), positionsAnswer(8, 1));
    canned.answer(pathOf(Portal::Endpoint::ProjectUnlock), "<p><k><Fehler>0</Fehler></k></p>");
    const std::string price = pathOf(Portal::Endpoint::PriceCalculation);
    canned.answer(price, "zu viele", "text/plain", 429, 200);
    canned.afterServing(price, [&] {
        canned.answer(price,
                      "<p><k><Fehler>0</Fehler><Beschreibung>Neu</Beschreibung>"
                      "<PreisVKStueck>30,00</PreisVKStueck></k></p>");
    });
    canned.datenModul3->setRetryPauseMs(10);
    canned.notice.cancelWhenShown = false; // the dealer waits while they are asked again
    const CapturedWarnings warnings;
    CannedSession session(canned);
    ProjectSession &project = session.project;
    ASSERT_TRUE(project.open(5, ProjectSession::FromList));
    project.clipboard().copy(project.grid(), 1, 8);
    project.makeChange(QStringLiteral("Einfügen"), [&] {
        project.clipboard().paste(project.positions(), 1, project.editing());
    });

    EXPECT_TRUE(canned.prompts.messages.isEmpty());
    for (int row = 1; row <= 8; ++row) {
        EXPECT_EQ(project.grid().cell(P::Text, row), QStringLiteral("Neu")) << row;
        EXPECT_EQ(project.grid().cell(P::BetragNetto, row), QStringLiteral("60,00")) << row;
    }
    EXPECT_TRUE(warnings.contain(QStringLiteral("the rest go one at a time")));
    // Those refused were asked again; nothing twice that was answered.
    EXPECT_EQ(canned.hits(price), 8 + TDatenModul3::kSideBySide);
    project.close();
}

// A project whose order is in doubt keeps its portal lock when the editor closes, so that no
// other workstation changes it under a running order; copying it asks first, "Nein" first.
TEST(ProjectSessionTest, AProjectWhoseOrderIsInDoubtKeepsItsLockAndIsNotCopiedUnasked)
{
    CannedPortal canned;
    canned.answer(pathOf(Portal::Endpoint::ProjectHeader),
                  headerHeldBy(canned.datenModul.bearbeiter()));
    canned.answer(pathOf(Portal::Endpoint::Positions), positionsAnswer(2, 1));
    canned.answer(pathOf(Portal::Endpoint::ProjectUnlock), "<p><k><Fehler>0</Fehler></k></p>");
    OrdersInDoubt(canned.datenModul.ProgramDir)
        .remember({ canned.datenModul.Webroot, canned.datenModul.Benutzer, 5 },
                  { QDateTime::currentDateTime(), QStringLiteral("Die Antwort war leer.") });
    CannedSession session(canned);
    ProjectSession &project = session.project;
    ASSERT_TRUE(project.open(5, ProjectSession::FromList));
    ASSERT_EQ(canned.prompts.messages.size(), 1);
    EXPECT_TRUE(
        canned.prompts.messages.first().text.contains(QStringLiteral("Die Antwort war leer.")));
    EXPECT_FALSE(project.mayOrder());
    project.close();
    EXPECT_EQ(canned.hits(pathOf(Portal::Endpoint::ProjectUnlock)), 0);

    EXPECT_FALSE(project.copy(5, ProjectCopy::Kind::Duplicate, {}));
    ASSERT_EQ(canned.prompts.questions.size(), 1);
    EXPECT_FALSE(canned.prompts.questions.first().defaultYes);
    EXPECT_TRUE(canned.prompts.questions.first().text.startsWith(
        QStringLiteral("Dieses Projekt wurde schon einmal bestellt, am ")));
    EXPECT_EQ(canned.hits(pathOf(Portal::Endpoint::ProjectCreate)), 0);
}

// Price answers of a paste that cannot be read: the rows keep the copied amount, and the dealer
// reads once which they are and why, not a window per row that names none.
TEST(ProjectSessionTest, APasteWhosePricesCannotBeReadNamesItsRowsOnce)
{
    CannedPortal canned;
    canned.answer(pathOf(Portal::Endpoint::ProjectHeader),
                  headerHeldBy(canned.datenModul.bearbeiter()));
    canned.answer(pathOf(Portal::Endpoint::Positions), positionsAnswer(3, 1));
    canned.answer(pathOf(Portal::Endpoint::ProjectUnlock), "<p><k><Fehler>0</Fehler></k></p>");
    canned.answer(pathOf(Portal::Endpoint::PriceCalculation), "<p><k>kaputt");
    CannedSession session(canned);
    ProjectSession &project = session.project;
    ASSERT_TRUE(project.open(5, ProjectSession::FromList));
    project.clipboard().copy(project.grid(), 1, 3);
    project.makeChange(QStringLiteral("Einfügen"), [&] { project.pastePositions(1); });

    ASSERT_EQ(canned.prompts.answerErrors.size(), 1);
    const QString told = canned.prompts.answerErrors.first();
    EXPECT_TRUE(told.startsWith(QStringLiteral(
        "3 Artikel bekamen keinen neuen Preis und tragen den kopierten Betrag: Zeile 1 „A-1“, "
        "Zeile 2 „A-2“, Zeile 3 „A-3“.")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Das Portal meldete: "))) << told.toStdString();
    for (int row = 1; row <= 6; ++row)
        EXPECT_EQ(project.grid().cell(P::BetragNetto, row), QStringLiteral("50,00")) << row;
    project.close();
}

// A project of more positions than the editor holds is only shown, and the dealer is told: a
// save would send the first 999 and lose the rest.
TEST(ProjectSessionTest, AProjectOfMoreThan999PositionsIsOnlyShown)
{
    CannedPortal canned;
    canned.datenModul.ComputerName = QStringLiteral("BUERO-PC");
    const QString me = canned.datenModul.bearbeiter();
    canned.answer(
        pathOf(Portal::Endpoint::ProjectHeader),
        QStringLiteral("<p><k><Fehler>0</Fehler><KundenID>4</KundenID><AdressID>0"
                       "</AdressID><IstAbgeschlossen>0</IstAbgeschlossen>"
                       "<Dokumentenbezeichnung>Angebot</Dokumentenbezeichnung><Datum>"
                       "1.2.2026</Datum><Komission></Komission><Sachbearbeiter></Sachbearbeiter>"
                       "<Lieferart>0</Lieferart><Bearbeiter>%1</Bearbeiter>"
                       "<Kundenanschrift></Kundenanschrift><Adressanschrift>"
                       "</Adressanschrift></k></p>")
            .arg(me)
            .toStdString());
    std::string positions = "<p><k><Fehler>0</Fehler><Datensaetze>1001</Datensaetze></k>";
    for (int row = 1; row <= 1001; ++row)
        positions += "<d><ID>" + std::to_string(row)
            + "</ID><Typ>0</Typ><Format></Format><PosIndex></PosIndex><TextOriginal>"
              "</TextOriginal><MassArtikel>1</MassArtikel><Eigenschaften></Eigenschaften>"
              "<ArtikelID>0</ArtikelID><EigenschaftenWerte></EigenschaftenWerte><Lagerbuchungen>"
              "</Lagerbuchungen><Nummer></Nummer><Matchcode></Matchcode><Text>Zeile</Text>"
              "<Menge>0</Menge><MassX>0</MassX><MassY>0</MassY><BetragNetto>0</BetragNetto></d>";
    canned.answer(pathOf(Portal::Endpoint::Positions), positions + "</p>");
    canned.answer(pathOf(Portal::Endpoint::ProjectUnlock), "<p><k><Fehler>0</Fehler></k></p>");
    CannedSession session(canned);
    ProjectSession &project = session.project;
    ASSERT_TRUE(project.open(5, ProjectSession::FromList));
    EXPECT_FALSE(project.isEditable());
    ASSERT_EQ(canned.prompts.messages.size(), 1);
    EXPECT_TRUE(canned.prompts.messages.first().text.contains(QStringLiteral("1001 Positionen")));
    EXPECT_FALSE(project.save());
    project.close();
}

} // namespace
