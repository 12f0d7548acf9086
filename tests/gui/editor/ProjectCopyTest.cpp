#include "core/editor/ProjectCopy.h"

#include "EditorFixture.h"
#include "gui/editor/MasterDataPage.h"

#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <deque>
#include <map>
#include <string>

namespace {

const QString kPositionsPath = QStringLiteral("programm/funktionen_xml/projekte/"
                                              "projekte_positionen_anzeigen.php");
const QString kHeaderPath
    = QStringLiteral("programm/funktionen_xml/projekte/projekte_anzeigen_detail.php");

// What a position list record says, every field but the position's own id.
using Row = QList<std::pair<QString, QString>>;

const char *const kPositionFields[] = { "Typ",
                                        "Format",
                                        "PosIndex",
                                        "TextOriginal",
                                        "MassArtikel",
                                        "Eigenschaften",
                                        "ArtikelID",
                                        "Artikelnummer",
                                        "EigenschaftenWerte",
                                        "Lagerbuchungen",
                                        "Bestellnummer",
                                        "Nummer",
                                        "Matchcode",
                                        "Text",
                                        "Menge",
                                        "MassX",
                                        "MassY",
                                        "BetragNetto" };

// A new order or duplicate made from a project, opened in the editor as the dealer gets it. The
// editor is modal: each step runs while it shows a project, and ends by closing it.
class ProjectCopyTest : public EditorFixture
{
protected:
    using Step = std::function<void()>;

    ProjectCopyTest()
        : m_lastProjectBefore(lastProject())
    {
        QObject::connect(&dealer, &QTimer::timeout, &editor, [this] { act(); });
        dealer.start(30);
    }
    // The projects a test made go again, so that tests run after it in the same program find
    // the demo projects as they were.
    ~ProjectCopyTest() override
    {
        SQLite::Database db = portalDatabase();
        for (const char *table : { "positionen WHERE projekt_id", "projekte WHERE id" }) {
            SQLite::Statement remove(db, std::string("DELETE FROM ") + table + " > ?");
            remove.bind(1, m_lastProjectBefore);
            remove.exec();
        }
    }
    static int64_t lastProject()
    {
        SQLite::Database db = portalDatabase();
        SQLite::Statement last(db, "SELECT COALESCE(MAX(id), 0) FROM projekte");
        last.executeStep();
        return last.getColumn(0).getInt64();
    }

    static SQLite::Database portalDatabase()
    {
        return SQLite::Database(sharedPortal().databaseFile(), SQLite::OPEN_READWRITE);
    }

    // A quote of this test's own with the rows of the demo quote that has every kind of row,
    // a delivery address, texts the dealer wrote, and held by another workstation.
    static qlonglong sourceQuote()
    {
        SQLite::Database db = portalDatabase();
        SQLite::Statement richest(
            db,
            "SELECT p.id FROM projekte p JOIN positionen q ON q.projekt_id = p.id "
            "WHERE p.haendler_id = 1 AND p.dokumentenbezeichnung = 'Angebot' GROUP BY p.id "
            "ORDER BY COUNT(DISTINCT q.typ) DESC, p.id LIMIT 1");
        if (!richest.executeStep())
            return 0;
        const int64_t model = richest.getColumn(0).getInt64();
        SQLite::Statement quote(
            db,
            "INSERT INTO projekte (haendler_id, dokumentenbezeichnung, datum, komission, "
            "sachbearbeiter, lieferart, kundenanschrift, adress_id, adressanschrift, bearbeiter) "
            "SELECT 1, 'Angebot', '2026-10-01', 'Wintergarten Kühn \"Süd\" & Nord', "
            "'Herr Öz', 2, 'Bauzentrum Weller\nIndustriestr. 4', l.id, "
            "'Baustelle Kühn\nAm Weinberg 21', 'K10001@WERKSTATT-PC' "
            "FROM lieferadressen l WHERE l.haendler_id = 1 ORDER BY l.id LIMIT 1");
        quote.exec();
        const int64_t id = db.getLastInsertRowid();
        SQLite::Statement rows(
            db,
            "INSERT INTO positionen (projekt_id, posindex, typ, format, textoriginal, "
            "massartikel, eigenschaften, artikel_id, eigenschaftenwerte, lagerbuchungen, nummer, "
            "matchcode, text, menge, massx, massy, betrag_netto) SELECT ?, posindex, typ, "
            "format, textoriginal, massartikel, eigenschaften, artikel_id, eigenschaftenwerte, "
            "lagerbuchungen, nummer, matchcode, text, menge, massx, massy, betrag_netto "
            "FROM positionen WHERE projekt_id = ? ORDER BY posindex, id");
        rows.bind(1, id);
        rows.bind(2, model);
        rows.exec();
        SQLite::Statement total(
            db,
            "UPDATE projekte SET betrag_netto = (SELECT betrag_netto FROM projekte WHERE id = "
            "?) WHERE id = ?");
        total.bind(1, model);
        total.bind(2, id);
        total.exec();
        return id;
    }

    QList<Row> positionsOf(qlonglong id)
    {
        const Answer answer(session.get(kPositionsPath + QStringLiteral("?id=%1").arg(id)),
                            kPositionsPath);
        QList<Row> rows;
        for (int n = 1; n < answer.recordCount(); ++n) {
            const AnswerRecord record = answer.record(n);
            Row row;
            for (const char *field : kPositionFields)
                row.append({ QString::fromLatin1(field), record.field(field) });
            rows.append(row);
        }
        return rows;
    }

    // The header as the portal keeps it, read without a lock.
    std::map<std::string, std::string> headerOf(qlonglong id)
    {
        // The record reads from the answer's document, which must outlive it.
        const Answer answer = session.postAnswer(kHeaderPath,
                                                 { { QStringLiteral("id"), QString::number(id) },
                                                   { QStringLiteral("benutzer"), kDealer1 } });
        const AnswerRecord record = answer.header();
        std::map<std::string, std::string> fields;
        for (const char *field : { "Dokumentenbezeichnung", "Datum", "Komission", "Sachbearbeiter",
                                   "Lieferart", "Kundenanschrift", "AdressID", "Adressanschrift",
                                   "Bearbeiter", "IstAbgeschlossen", "BetragNetto" })
            fields[field] = record.field(field).toStdString();
        return fields;
    }

    static void expectSameRows(const QList<Row> &actual, const QList<Row> &expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (qsizetype row = 0; row < expected.size(); ++row)
            for (qsizetype field = 0; field < expected[row].size(); ++field)
                EXPECT_EQ(actual[row][field].second.toStdString(),
                          expected[row][field].second.toStdString())
                    << "row " << row + 1 << ", " << expected[row][field].first.toStdString();
    }

    static QSet<QString> kindsOf(const QList<Row> &rows)
    {
        QSet<QString> kinds;
        for (const Row &row : rows)
            kinds.insert(row.first().second);
        return kinds;
    }

    // Each step runs once the editor shows a project again.
    void whileOpen(std::initializer_list<Step> steps) { m_steps.assign(steps); }
    void act()
    {
        if (!editor.isVisible()) {
            m_shown = false;
            return;
        }
        if (m_shown || m_steps.empty() || QApplication::activeModalWidget() != &editor)
            return;
        m_shown = true;
        const Step step = m_steps.front();
        m_steps.pop_front();
        step();
    }
    void expectAllStepsTaken() { EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " left"; }

    const int64_t m_lastProjectBefore;
    QTimer dealer;
    std::deque<Step> m_steps;
    bool m_shown = false;
};

// A quote another workstation holds becomes an order: the new project has the quote's header
// fields and every position field for field, the portal's prices; the quote is neither changed
// nor unlocked, and nothing is ordered.
TEST_F(ProjectCopyTest, AQuoteOfEveryRowKindBecomesAnOrderEqualFieldForField)
{
    const qlonglong source = sourceQuote();
    ASSERT_NE(source, 0);
    const QList<Row> sourceRows = positionsOf(source);
    for (const char *kind : { "0", "1", "2", "3", "4", "10", "12", "13" })
        ASSERT_TRUE(kindsOf(sourceRows).contains(QString::fromLatin1(kind))) << kind;
    const std::map<std::string, std::string> sourceHeader = headerOf(source);
    const qsizetype orders = sent("projekte_abschliessen_bestellung.php");
    const qsizetype prices = sent("artikel_preisberechnen.php");
    const qsizetype lockReleases = sent("projekte_bearbeiter_loeschen.php");

    qlonglong shown = 0;
    whileOpen({ [&] {
        shown = editor.projectId();
        EXPECT_TRUE(editor.isEditable());
        EXPECT_EQ(editor.header().Dokumentenbezeichnung, QStringLiteral("Bestellung"));
        EXPECT_FALSE(editor.AlsBestellungButton->isVisible());
        EXPECT_EQ(positionCount(), sourceRows.size());
        EXPECT_FALSE(editor.isModified());
        editor.ZurueckButton->click();
    } });
    ASSERT_TRUE(editor.openCopy(source, ProjectCopy::Kind::AsOrder));
    expectAllStepsTaken();
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.value(0).text.toStdString();
    EXPECT_TRUE(prompts.answerErrors.isEmpty());
    ASSERT_NE(shown, 0);
    EXPECT_NE(shown, source);

    expectSameRows(positionsOf(shown), sourceRows);
    int articles = 0;
    for (const Row &row : sourceRows)
        articles += P::isArticleKind(row.first().second) ? 1 : 0;
    EXPECT_EQ(sent("artikel_preisberechnen.php"), prices + articles); // each priced anew

    const std::map<std::string, std::string> copied = headerOf(shown);
    for (const char *field : { "Komission", "Sachbearbeiter", "Lieferart", "Kundenanschrift",
                               "AdressID", "Adressanschrift", "BetragNetto" })
        EXPECT_EQ(copied.at(field), sourceHeader.at(field)) << field;
    EXPECT_EQ(copied.at("Dokumentenbezeichnung"), "Bestellung");
    EXPECT_EQ(copied.at("IstAbgeschlossen"), "0");
    EXPECT_EQ(copied.at("Bearbeiter"), ""); // given back when the editor closed
    EXPECT_EQ(headerOf(source), sourceHeader); // still another workstation's
    expectSameRows(positionsOf(source), sourceRows);
    EXPECT_EQ(sent("projekte_abschliessen_bestellung.php"), orders);
    // Only the new project's lock was given back: once by the copy, once by the editor.
    EXPECT_EQ(sent("projekte_bearbeiter_loeschen.php"), lockReleases + 2);
    for (const auto &release : requests(QStringLiteral("projekte_bearbeiter_loeschen.php")))
        EXPECT_NE(release.fields.value(QStringLiteral("id")), QString::number(source));
}

// "Duplizieren" in the editor closes the project shown, asking about its changes as closing
// does, and opens a duplicate of the same kind made from what the portal holds.
TEST_F(ProjectCopyTest, DuplicatingFromTheEditorAsksAboutChangesAndOpensTheDuplicate)
{
    const qlonglong source = sourceQuote();
    ASSERT_NE(source, 0);
    portalDatabase().exec("UPDATE projekte SET bearbeiter = '' WHERE id = "
                          + std::to_string(source));
    const QList<Row> sourceRows = positionsOf(source);

    qlonglong duplicate = 0;
    whileOpen({
        [&] {
            EXPECT_TRUE(editor.AlsBestellungButton->isVisible()); // a quote
            editor.StammdatenPage->KomissionEdit->setText(QStringLiteral("getippt"));
            QTest::keyClick(editor.StammdatenPage->KomissionEdit, Qt::Key_Tab);
            prompts.replies = { Prompts::Reply::Cancel };
            editor.DuplizierenButton->click();
            EXPECT_TRUE(editor.isVisible()); // the dealer stayed with his change
            prompts.replies = { Prompts::Reply::No };
            editor.DuplizierenButton->click();
        },
        [&] {
            duplicate = editor.projectId();
            EXPECT_EQ(editor.header().Dokumentenbezeichnung, QStringLiteral("Angebot"));
            EXPECT_EQ(editor.StammdatenPage->KomissionEdit->text().toStdString(),
                      headerOf(source).at("Komission"));
            editor.ZurueckButton->click();
        },
    });
    ASSERT_TRUE(editor.openProject(source, TProjekteEditForm::FromList));
    expectAllStepsTaken();
    ASSERT_EQ(prompts.questions.size(), 2);
    for (const ScriptedPrompts::Shown &question : prompts.questions) {
        EXPECT_EQ(question.caption, QStringLiteral("Duplizieren"));
        EXPECT_TRUE(question.text.contains(QStringLiteral("zuletzt gespeichert")));
    }
    ASSERT_NE(duplicate, 0);
    EXPECT_NE(duplicate, source);
    expectSameRows(positionsOf(duplicate), sourceRows);
    EXPECT_EQ(headerOf(source).at("Bearbeiter"), "");
}

// Two articles blocked since the quote was written: the portal gives them no price and refuses
// to save the positions. The order is made and named as only partly filled, and opened with its
// positions shown unsaved.
TEST_F(ProjectCopyTest, AFailureAfterTheCreateIsReportedWithTheProjectsNumberAndItOpens)
{
    const qlonglong source = sourceQuote();
    ASSERT_NE(source, 0);
    const auto block = [](int blocked) {
        portalDatabase().exec("UPDATE artikel SET gesperrt = " + std::to_string(blocked)
                              + " WHERE artikelnummer IN ('FS-20-A', 'HS-5-C')");
    };
    block(1);
    const auto unblock = qScopeGuard([&] { block(0); });
    const qsizetype creates = sent("projekte_erstellen.php");

    const QList<Row> sourceRows = positionsOf(source);
    qlonglong shown = 0;
    whileOpen({ [&] {
        shown = editor.projectId();
        // The positions are there, unsaved: the dealer may mend and save them, or delete it.
        EXPECT_TRUE(editor.isEditable());
        EXPECT_TRUE(editor.isModified());
        EXPECT_EQ(positionCount(), sourceRows.size());
        for (int row = 1; row <= positionCount(); ++row)
            EXPECT_EQ(grid().cell(P::Text, row), DecodeEntities(sourceRows[row - 1][13].second))
                << row;
        prompts.replies = { Prompts::Reply::No };
        editor.ZurueckButton->click();
    } });
    ASSERT_TRUE(editor.openCopy(source, ProjectCopy::Kind::AsOrder));
    expectAllStepsTaken();
    EXPECT_EQ(sent("projekte_erstellen.php"), creates + 1);
    ASSERT_NE(shown, 0);
    // The save of the positions refused with the portal's reason; the refused price is in the
    // one report at the end, with the row it belongs to.
    ASSERT_EQ(prompts.answerErrors.size(), 1);
    EXPECT_TRUE(prompts.answerErrors[0].contains(QStringLiteral("Position")))
        << prompts.answerErrors[0].toStdString();
    ASSERT_EQ(prompts.messages.size(), 1);
    const ScriptedPrompts::Shown &report = prompts.messages[0];
    EXPECT_EQ(report.caption, QStringLiteral("Als Bestellung übernehmen"));
    for (const QString &part :
         { QStringLiteral("Das neue Projekt Nr. %1 ist nur zum Teil gefüllt").arg(shown),
           QStringLiteral("2 Artikel bekamen keinen neuen Preis und tragen den Betrag des "
                          "Ausgangsprojekts: Zeile "),
           QStringLiteral("„FS-20-A“"), QStringLiteral("„HS-5-C“"),
           QStringLiteral("Das Portal meldete: "),
           QStringLiteral("Das Portal hat das Speichern abgelehnt."),
           QStringLiteral("seine Positionen stehen darin, sind aber nicht gespeichert") })
        EXPECT_TRUE(report.text.contains(part)) << report.text.toStdString();
    // The header went over; the positions did not, and "Nein" kept them out.
    EXPECT_EQ(headerOf(shown).at("Komission"), headerOf(source).at("Komission"));
    EXPECT_TRUE(positionsOf(shown).isEmpty());
    EXPECT_EQ(headerOf(shown).at("Bearbeiter"), "");
}

} // namespace
