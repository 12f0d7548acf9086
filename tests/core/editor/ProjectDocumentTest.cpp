/*
 * Checks how a project's header is read, locked and saved, first on hand-written answers and then
 * through ProjectDocument against the test portal. A project is opened with openHeader, which also
 * asks for the lock under dealer@computer, then its positions are loaded into a grid, saved
 * together with the header, and the lock is released. Whether something was sent is judged by
 * counting the portal's recorded requests before and after a call. What the dealer is told is read
 * from the scripted prompts.
 */
#include "core/editor/ProjectDocument.h"

#include "CannedPortal.h"
#include "PortalSession.h"
#include "ProgramFolder.h"
#include "ScriptedPrompts.h"
#include "core/answers/Answer.h"
#include "core/articles/PropertyPrompt.h"
#include "core/common/StringGrid.h"
#include "core/connection/Portal.h"
#include "core/editor/PositionGrid.h"
#include "core/editor/PositionPricing.h"
#include "core/settings/TDatenModul.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using P = PositionGrid;
using Fields = QList<FormFields::Field>;

// Fehler 0 marks the answer as a success; with Fehler 1, as at the end of the header test, no
// header is read.
Answer headerAnswer(const QString &fields)
{
    return Answer(QStringLiteral("<p><k><Fehler>0</Fehler>%1</k></p>").arg(fields),
                  QStringLiteral("Kopf"));
}

// The fixed values are awkward on purpose of the checks below: AdressID is no number, the date has
// 8 characters, and the address has blanks around it and line breaks encoded twice. The three
// arguments are filled in by one arg() call, so a value containing a place marker would not be
// replaced again.
QString headerFields(const QString &lieferart, const QString &closed, const QString &holder)
{
    return QStringLiteral(
               "<KundenID>4</KundenID><AdressID>x</AdressID><IstAbgeschlossen>%2"
               "</IstAbgeschlossen><Dokumentenbezeichnung>Angebot</Dokumentenbezeichnung>"
               "<Datum>1.2.2026</Datum><Komission></Komission><Sachbearbeiter>Frau Roth"
               "</Sachbearbeiter><Lieferart>%1</Lieferart><Bearbeiter>%3</Bearbeiter>"
               "<Kundenanschrift> \t Firma&amp;lt;br&amp;gt;Straße 1&amp;lt;br&amp;gt;\r\n"
               "</Kundenanschrift><Adressanschrift></Adressanschrift>")
        .arg(lieferart, closed, holder);
}

TEST(ProjectHeaderTest, ReadingRulesSaveFieldsAndTheLock)
{
    const QString me = QStringLiteral("K10001@KASSE");
    struct Case
    {
        const char *lieferart;
        const char *closed;
        const char *holder;
        int delivery;
        bool closedRead;
        bool readOnlyFromList;
        bool readOnlyJustCreated;
        bool ours;
    };
    // A Lieferart of 7 or x is read as 0, and of the closed values here 1 alone counts as closed.
    // Opened from the list, a project is read-only when closed or when the holder differs from us,
    // even just in case; heldBy ignores case. For a project just created the holder is not looked
    // at, but closed still makes it read-only.
    const Case cases[] = {
        { "2", "0", "K10001@KASSE", 2, false, false, false, true },
        { "x", "1", "K10001@KASSE", 0, true, true, true, true },
        { "7", "ja", "k10001@kasse", 0, false, true, false, true }, // case counts when opening
        { "1", "0", "K10001@WERKSTATT-PC", 1, false, true, false, false },
    };
    for (const Case &c : cases) {
        const Answer answer = headerAnswer(headerFields(QString::fromLatin1(c.lieferart),
                                                        QString::fromLatin1(c.closed),
                                                        QString::fromLatin1(c.holder)));
        const auto header = ProjectHeader::fromRecord(answer.header());
        ASSERT_TRUE(header) << c.lieferart;
        EXPECT_EQ(header->Lieferart, c.delivery) << c.lieferart;
        EXPECT_EQ(header->IstAbgeschlossen, c.closedRead) << c.closed;
        EXPECT_EQ(header->readOnlyFor(me, false), c.readOnlyFromList) << c.holder;
        EXPECT_EQ(header->readOnlyFor(me, true), c.readOnlyJustCreated) << c.holder;
        EXPECT_EQ(header->heldBy(me), c.ours) << c.holder;
    }

    const auto header = ProjectHeader::fromRecord(
        headerAnswer(headerFields(QStringLiteral("1"), QStringLiteral("0"), QString())).header());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->KundenID, 4);
    EXPECT_EQ(header->AdressID, 0);
    // The encoded breaks become CRLF, while the blanks and the break at the end are trimmed away.
    EXPECT_EQ(header->Kundenanschrift, QStringLiteral("Firma\r\nStraße 1"));
    // The date of 8 characters and the empty commission are left out.
    const Fields expected { { QStringLiteral("id"), QStringLiteral("17") },
                            { QStringLiteral("benutzer"), QStringLiteral("K10001") },
                            { QStringLiteral("kundenid"), QStringLiteral("4") },
                            { QStringLiteral("adressid"), QStringLiteral("0") },
                            { QStringLiteral("dokumentenbezeichnung"), QStringLiteral("Angebot") },
                            { QStringLiteral("sachbearbeiter"), QStringLiteral("Frau Roth") },
                            { QStringLiteral("lieferart"), QStringLiteral("1") },
                            { QStringLiteral("kundenanschrift"),
                              QStringLiteral("Firma&lt;br&gt;Straße 1") },
                            { QStringLiteral("betragnetto"), QStringLiteral("1234.50") } };
    // Going out, the CRLF of the address turns into an encoded br again and the amount 1234,5
    // becomes 1234.50. Adressanschrift is empty and is missing from the fields too.
    EXPECT_EQ(header->saveFields(17, QStringLiteral("K10001"), QStringLiteral("1234,5")).fields(),
              expected);

    EXPECT_FALSE(ProjectHeader::fromRecord(
        Answer(QStringLiteral("<p><k><Fehler>1</Fehler></k></p>"), QStringLiteral("Kopf"))
            .header()));
}

// Positions are priced by the portal only when edited; opening and saving ask for nothing.
class NoProperties : public PropertyPrompt
{
public:
    // False is the answer of a dealer who cancels the dialog.
    bool askPositionProperties(PropertySheet &) override { return false; }
};

// The tests pick projects by their state instead of by fixed numbers, and compare request counts
// with earlier ones, because nothing here clears what the shared portal has recorded.
class ProjectDocumentAgainstThePortal : public ::testing::Test
{
protected:
    ProjectDocumentAgainstThePortal()
    {
        EXPECT_TRUE(createInFolder(datenModul, home.path(), prompts));
        datenModul.Webroot = sharedPortal().webroot();
        datenModul.Benutzer = kDealer1;
        // Together with the dealer this gives the lock identity K10001@KASSE that the tests
        // expect.
        datenModul.ComputerName = QStringLiteral("KASSE");
    }

    using Project = PortalSession::Project;
    // Gives 0 when no project matches, so the result can be tested like a bool.
    qlonglong projectWhere(const std::function<bool(const Project &)> &wanted)
    {
        return session.projectWhere(wanted);
    }
    // The cells stay in the caller's grid after the local PositionGrid is gone. Recalculating
    // brings the amounts into the same written form on each load, so that two loads can be
    // compared cell by cell. A failing ASSERT leaves this helper but not the calling test.
    void loadPositions(qlonglong id, StringGrid &grid)
    {
        PositionGrid positions(grid);
        ASSERT_TRUE(document.loadPositions(id, positions));
        positions.RecalculatePositions();
    }
    static qsizetype sent(const char *path)
    {
        return sharedPortal().requests(QString::fromLatin1(path)).size();
    }

    QTemporaryDir home;
    ScriptedPrompts prompts;
    TDatenModul datenModul;
    PortalSession session { sharedPortal(), kDealer1, kPassword1 };
    Portal portal { datenModul, session.modul(), prompts };
    NoProperties noProperties;
    PositionPricing pricing { portal, noProperties };
    ProjectDocument document { portal };
};

TEST_F(ProjectDocumentAgainstThePortal, OpenedLockedSavedAndOpenedAgainTheSame)
{
    // The project must be free and open, otherwise the lock would not become ours and the save
    // would be refused.
    const qlonglong id
        = projectWhere([](const Project &p) { return p.holder.isEmpty() && !p.closed; });
    ASSERT_NE(id, 0);
    const auto header = document.openHeader(id);
    ASSERT_TRUE(header);
    EXPECT_EQ(sharedPortal()
                  .requests(QStringLiteral("projekte_anzeigen_detail.php"))
                  .last()
                  .fields.fields(),
              (Fields { { QStringLiteral("id"), QString::number(id) },
                        { QStringLiteral("benutzer"), kDealer1 },
                        { QStringLiteral("bearbeiter"), QStringLiteral("K10001@KASSE") } }));
    EXPECT_EQ(header->Bearbeiter, QStringLiteral("K10001@KASSE")); // the lock is ours
    EXPECT_FALSE(header->readOnlyFor(document.lockIdentity(), false));

    StringGrid before(P::kColumns);
    loadPositions(id, before);
    PositionGrid positions(before);
    // The amounts were already recalculated on loading; this call is for the total that the save
    // needs.
    const double total = positions.RecalculatePositions();

    // A number cell holding no number is not sent as 0: nothing goes out, the row is named.
    int article = 1;
    while (!P::isArticleKind(before.cell(P::Typ, article)))
        ++article;
    const QString amount = before.cell(P::BetragNetto, article);
    // Two commas make this no number. The check covers all positions before the header goes out,
    // so the count of header saves must not move.
    before.setCell(P::BetragNetto, article, QStringLiteral("12,3,4"));
    const qsizetype headerSaves = sent("projekte_speichern.php");
    EXPECT_FALSE(document.save(id, *header, QStringLiteral("0"), positions));
    EXPECT_EQ(sent("projekte_speichern.php"), headerSaves);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages.first().text.contains(
        positions.nameRows({ article }) + QStringLiteral(": bei „Netto“ steht „12,3,4“")));
    // Without the old amount back in place the save would be refused again.
    before.setCell(P::BetragNetto, article, amount);
    // QString::number writes a decimal point, but save takes the amount with a comma, for example
    // 1234,5.
    ASSERT_TRUE(document.save(id, *header, QString::number(total).replace(u'.', u','), positions));
    EXPECT_TRUE(prompts.answerErrors.isEmpty());

    StringGrid after(P::kColumns);
    loadPositions(id, after);
    int compared = 0;
    // The first row without a Typ ends the positions; the rows after it are unused.
    for (int row = 1; row < before.gridRowCount() && !before.cell(P::Typ, row).isEmpty(); ++row) {
        for (int column :
             { P::Typ, P::Format, P::TextOriginal, P::MassArtikel, P::Eigenschaften, P::ArtikelID,
               P::EigenschaftenWerte, P::Lagerbuchungen, P::Nummer, P::Matchcode, P::Text, P::Menge,
               P::MassX, P::MassY, P::EinhPreis, P::StueckPreis, P::BetragNetto }) {
            EXPECT_EQ(after.cell(column, row), before.cell(column, row))
                << "row " << row << ", column " << column;
        }
        ++compared;
    }
    // Keeps the comparison from passing on a grid that is nearly or wholly empty.
    EXPECT_GE(compared, 10);

    const qsizetype releases = sent("projekte_bearbeiter_loeschen.php");
    // The header still names us as holder, so exactly one release goes out; the portal must then
    // list the project without a holder.
    document.releaseLock(id, *header);
    EXPECT_EQ(sent("projekte_bearbeiter_loeschen.php"), releases + 1);
    EXPECT_TRUE(projectWhere([id](const Project &p) { return p.id == id && p.holder.isEmpty(); }));
}

TEST_F(ProjectDocumentAgainstThePortal,
       LockedAndClosedProjectsAreOnlyShownAndARefusedSaveIsReported)
{
    // The same dealer may hold it, but at another computer, and that is enough to make it
    // read-only here.
    const qlonglong id = projectWhere(
        [](const Project &p) { return p.holder.endsWith(QStringLiteral("@WERKSTATT-PC")); });
    ASSERT_NE(id, 0);
    const auto header = document.openHeader(id);
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->readOnlyFor(document.lockIdentity(), false));

    // Closing sends no release: the lock is not ours.
    const qsizetype releases = sent("projekte_bearbeiter_loeschen.php");
    document.releaseLock(id, *header);
    EXPECT_EQ(sent("projekte_bearbeiter_loeschen.php"), releases);

    // A closed project is only shown, whoever holds it.
    const qlonglong closed = projectWhere([](const Project &p) { return p.closed; });
    ASSERT_NE(closed, 0);
    const auto closedHeader = document.openHeader(closed);
    ASSERT_TRUE(closedHeader);
    // True is passed for a project just created, which skips the look at the holder, so it is the
    // closed state that decides here.
    EXPECT_TRUE(closedHeader->readOnlyFor(document.lockIdentity(), true));

    // Should a save be tried all the same, the portal refuses it and the dealer is told; the
    // positions are not sent after a refused header.
    StringGrid grid(P::kColumns);
    loadPositions(closed, grid);
    const qsizetype positionSaves = sent("projekte_positionen_speichern.php");
    EXPECT_FALSE(document.save(closed, *closedHeader, QStringLiteral("0"), PositionGrid(grid)));
    // The prompts are new for each test, so this one error also shows that opening and loading the
    // closed project reported none.
    ASSERT_EQ(prompts.answerErrors.size(), 1);
    EXPECT_TRUE(prompts.answerErrors.first().contains(QStringLiteral("abgeschlossen")));
    EXPECT_EQ(sent("projekte_positionen_speichern.php"), positionSaves);
}

TEST_F(ProjectDocumentAgainstThePortal, AHeaderTheDealerMayNotSeeOpensNothing)
{
    // A refused header gives an empty result, and the portal's reason reaches the dealer through
    // the prompts.
    EXPECT_FALSE(document.openHeader(999999));
    ASSERT_EQ(prompts.answerErrors.size(), 1);
    EXPECT_FALSE(prompts.answerErrors.first().isEmpty());
}

} // namespace
