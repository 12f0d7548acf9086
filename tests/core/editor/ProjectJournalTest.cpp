#include "core/editor/ProjectJournal.h"

#include "ScriptedPrompts.h"
#include "core/common/StringGrid.h"
#include "core/editor/PositionGrid.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using P = PositionGrid;

class ProjectJournalTest : public ::testing::Test
{
protected:
    ProjectJournalTest()
    {
        grid.setGridRowCount(P::kRows);
        grid.setFixedRows(1);
        header.KundenID = 4;
        header.Bearbeiter = QStringLiteral("K10001@PC1");
        header.AdressID = 12;
        header.Dokumentenbezeichnung = QStringLiteral("Angebot Müller");
        header.Datum = QStringLiteral("14.12.2026");
        header.Komission = QStringLiteral("Bauabschnitt \"2\"");
        header.Lieferart = 2;
        header.Adressanschrift = QStringLiteral("Hof 3\r\n12345 Dorf");
    }
    void writeFile(const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(journal.filePath()).path());
        QFile file(journal.filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir home;
    ProjectJournal journal { home.path(), QStringLiteral("K10001"), 77 };
    StringGrid grid { P::kColumns };
    ProjectHeader header;
};

// What is written comes back cell for cell, up to the last row holding anything, and the
// header's fields the dealer edits; the lock, the customer, the designation, the date and the
// invoice address stay the portal's (a save would send them back over the portal's).
TEST_F(ProjectJournalTest, KeepsTheHeaderAndEveryCellUpToTheLastRowInUse)
{
    grid.setCell(P::Typ, 1, QStringLiteral("1"));
    grid.setCell(P::Text, 1, QStringLiteral("PU-geschäumt\r\nProfilhöhe 39 mm"));
    grid.setCell(P::Menge, 1, QStringLiteral("2,50"));
    grid.setCell(P::EigenschaftenWerte, 1, QStringLiteral("farbe\tweiß"));
    grid.setCell(P::Text, 3, QStringLiteral("typed, not yet completed"));
    EXPECT_FALSE(journal.exists());
    journal.write(header, grid);
    ASSERT_TRUE(journal.exists());
    EXPECT_TRUE(journal.filePath().startsWith(home.path() + QStringLiteral("/Journal/")));
    // Commissions, addresses and prices are the dealer's: only his user reads them.
    EXPECT_EQ(QFileInfo(journal.filePath()).permissions() & ~QFileDevice::Permissions(0x0F00),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(QFileInfo(QFileInfo(journal.filePath()).path()).permissions()
                  & ~QFileDevice::Permissions(0x0F00),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    ProjectJournal::Kept kept = journal.read();
    ASSERT_TRUE(kept.state) << kept.problem.toStdString();
    ASSERT_EQ(kept.state->rows.size(), 3);
    for (int row = 1; row <= 3; ++row)
        for (int column = 0; column < P::kColumns; ++column)
            EXPECT_EQ(kept.state->rows[row - 1].value(column), grid.cell(column, row))
                << row << "/" << column;
    EXPECT_LE(qAbs(kept.state->written.secsTo(QDateTime::currentDateTime())), 5);

    ProjectHeader fromPortal;
    fromPortal.KundenID = 9;
    fromPortal.Bearbeiter = QStringLiteral("K10001@PC2");
    fromPortal.Dokumentenbezeichnung = QStringLiteral("Bestellung Müller");
    fromPortal.Datum = QStringLiteral("15.12.2026");
    fromPortal.Kundenanschrift = QStringLiteral("Firma Müller");
    header.Kundenanschrift = QStringLiteral("Firma Alt");
    journal.write(header, grid);
    kept = journal.read();
    ASSERT_TRUE(kept.state);
    ProjectJournal::takeEditedFields(fromPortal, kept.state->header);
    EXPECT_EQ(fromPortal.KundenID, 9);
    EXPECT_EQ(fromPortal.Bearbeiter, QStringLiteral("K10001@PC2"));
    EXPECT_EQ(fromPortal.AdressID, 12);
    EXPECT_EQ(fromPortal.Dokumentenbezeichnung, QStringLiteral("Bestellung Müller"));
    EXPECT_EQ(fromPortal.Datum, QStringLiteral("15.12.2026"));
    EXPECT_EQ(fromPortal.Kundenanschrift, QStringLiteral("Firma Müller"));
    EXPECT_EQ(fromPortal.Komission, header.Komission);
    EXPECT_EQ(fromPortal.Lieferart, 2);
    EXPECT_EQ(fromPortal.Adressanschrift, header.Adressanschrift);

    // Put back into a grid, the rows are as they were.
    StringGrid restored(P::kColumns);
    PositionGrid(restored).restoreRows(kept.state->rows);
    EXPECT_EQ(restored.gridRowCount(), P::kRows);
    EXPECT_EQ(restored.cell(P::Text, 1), grid.cell(P::Text, 1));
    EXPECT_EQ(restored.cell(P::Text, 3), grid.cell(P::Text, 3));

    journal.remove();
    EXPECT_FALSE(journal.exists());
}

// A torn file, one of another format or version, or no JSON at all is refused with a reason;
// set aside, it replaces the copy set aside before and leaves the place free.
TEST_F(ProjectJournalTest, ATornOrForeignFileIsRefusedAndSetAside)
{
    journal.write(header, grid);
    QFile file(journal.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    QByteArray otherVersion = whole;
    otherVersion.replace("\"Version\":1", "\"Version\":2");
    ASSERT_NE(otherVersion, whole);
    const struct
    {
        const char *what;
        QByteArray bytes;
        const char *problem;
    } cases[] = {
        { "torn", whole.left(whole.size() / 2), "unvollständig" },
        { "another version", otherVersion, "anderen Programmversion" },
        { "no journal", QByteArray(R"({"Format":"etwas"})"), "unvollständig" },
        { "empty", QByteArray(), "unvollständig" },
        { "a cell of no column",
          QByteArray(R"({"Format":"Quendra Tellaro Projektjournal","Version":1,)"
                     R"("Geschrieben":"2026-12-14T09:41:00","Kopf":{},"Zeilen":[{"99":"1"}]})"),
          "unvollständig" },
    };
    for (const auto &c : cases) {
        writeFile(c.bytes);
        const ProjectJournal::Kept kept = journal.read();
        EXPECT_FALSE(kept.state) << c.what;
        EXPECT_TRUE(kept.problem.contains(QString::fromUtf8(c.problem))) << c.what;
        const QString aside = journal.setAside();
        EXPECT_FALSE(journal.exists()) << c.what;
        QFile kept2(aside);
        ASSERT_TRUE(kept2.open(QIODevice::ReadOnly)) << c.what;
        EXPECT_EQ(kept2.readAll(), c.bytes) << c.what;
    }
}

// Work is put back, with "Ja" the default, only onto the state it began from. Begun on a state
// the portal no longer holds (saved elsewhere since), on another portal or by another dealer, it
// is offered as a new project with "Nein" the default; what is not put back is set aside.
TEST_F(ProjectJournalTest, OffersWorkOnlyOverTheStateItBeganFrom)
{
    using Choice = ProjectJournal::Offered::Choice;
    const ProjectJournal::Origin began { QStringLiteral("abc"), QStringLiteral("https://portal/"),
                                         QStringLiteral("K10001") };
    const struct
    {
        const char *what;
        ProjectJournal::Origin now;
        bool answer;
        Choice choice;
        bool defaultYes;
    } cases[] = {
        { "same state, Ja", began, true, Choice::Restore, true },
        { "same state, Nein", began, false, Choice::Nothing, true },
        { "saved elsewhere, Ja",
          { QStringLiteral("def"), began.portal, began.dealer },
          true,
          Choice::AsNewProject,
          false },
        { "saved elsewhere, Nein",
          { QStringLiteral("def"), began.portal, began.dealer },
          false,
          Choice::Nothing,
          false },
        { "another portal",
          { began.fingerprint, QStringLiteral("https://test/"), began.dealer },
          false,
          Choice::Nothing,
          false },
    };
    grid.setCell(P::Typ, 1, QStringLiteral("0"));
    grid.setCell(P::Text, 1, QStringLiteral("Notiz"));
    for (const auto &c : cases) {
        journal.setOrigin([&] { return began; });
        journal.write(header, grid);
        journal.setOrigin([&] { return c.now; });
        ScriptedPrompts prompts;
        prompts.answers = { c.answer };
        const ProjectJournal::Offered offered = journal.offer(prompts, QStringLiteral("Projekt"));
        EXPECT_EQ(offered.choice, c.choice) << c.what;
        ASSERT_EQ(prompts.questions.size(), 1) << c.what;
        EXPECT_EQ(prompts.questions.first().defaultYes, c.defaultYes) << c.what;
        EXPECT_EQ(prompts.questions.first().text.contains(
                      QStringLiteral("an anderer Stelle gespeichert")),
                  !c.defaultYes)
            << c.what;
        if (c.choice != Choice::Nothing) {
            EXPECT_EQ(offered.state.rows.value(0).value(P::Text), QStringLiteral("Notiz"))
                << c.what;
        }
        // Put back, the file stays until the work is saved; otherwise it is set aside.
        EXPECT_EQ(journal.exists(), c.choice == Choice::Restore) << c.what;
    }
}

// The text being typed into a cell is kept over the grid's; a file of more rows than a project
// can have is refused before its rows are built.
TEST_F(ProjectJournalTest, KeepsWhatIsTypedAndRefusesMoreRowsThanAProjectHas)
{
    grid.setCell(P::Typ, 1, QStringLiteral("1"));
    journal.write(header, grid,
                  { { 4, P::Text, QStringLiteral("Lange\r\nBeschreibung") },
                    { 4, P::Typ, QStringLiteral("0") } });
    const ProjectJournal::Kept kept = journal.read();
    ASSERT_TRUE(kept.state);
    ASSERT_EQ(kept.state->rows.size(), 4);
    EXPECT_EQ(kept.state->rows[3].value(P::Text), QStringLiteral("Lange\r\nBeschreibung"));
    EXPECT_EQ(kept.state->rows[3].value(P::Typ), QStringLiteral("0"));

    QByteArray rows = "[";
    for (int row = 0; row <= P::kMaxPositions; ++row)
        rows += row ? ",{}" : "{}";
    rows += "]";
    writeFile(R"({"Format":"Quendra Tellaro Projektjournal","Version":1,)"
              R"("Geschrieben":"2026-12-14T09:41:00","Kopf":{},"Zeilen":)"
              + rows + "}");
    const ProjectJournal::Kept tooLong = journal.read();
    EXPECT_FALSE(tooLong.state);
    EXPECT_TRUE(tooLong.problem.contains(QStringLiteral("mehr Zeilen")))
        << tooLong.problem.toStdString();
}

} // namespace
