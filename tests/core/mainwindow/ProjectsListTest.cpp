/*
 * Runs the projects list against a portal server and against canned answers whose record counts
 * are false. A load goes from ProjectsList through Portal and comes back as cells of a StringGrid
 * with its header in row 0, so the tests read their results from the grid. VersionFile, which is
 * built on an IniFile, is checked for its defaults and for the series codes it accepts. The
 * selection test deletes projects on the server step by step, so its stages depend on their order.
 */
#include "core/mainwindow/ProjectsList.h"

#include "CannedPortal.h"
#include "PortalSession.h"
#include "ProgramFolder.h"
#include "ScriptedPrompts.h"
#include "core/answers/Codes.h"
#include "core/answers/Errors.h"
#include "core/common/StringGrid.h"
#include "core/connection/Portal.h"
#include "core/mainwindow/VersionFile.h"
#include "core/settings/IniFile.h"
#include "core/settings/TDatenModul.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ProjectsListTest : public ::testing::Test
{
protected:
    // This body runs after the members are built, so portal was already constructed with
    // datenModul when the folder and Webroot are set. That is early enough because the list is
    // first asked for a page in a test body.
    ProjectsListTest()
    {
        createInFolder(datenModul, home.path(), prompts);
        datenModul.Webroot = sharedPortal().webroot();
    }

    QStringList ids() const
    {
        QStringList column;
        // Row 0 is the header, so index n of the result is the ID in row n + 1.
        for (int row = 1; row < grid.gridRowCount(); ++row)
            column.append(grid.cell(0, row));
        return column;
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse, so datenModul, session and prompts outlive portal, and portal and grid outlive
    // list.
    QTemporaryDir home;
    ScriptedPrompts prompts;
    TDatenModul datenModul;
    PortalSession session { sharedPortal(), kDealer2, kPassword2 };
    Portal portal { datenModul, session.modul(), prompts };
    StringGrid grid { ProjectsList::kColumns };
    ProjectsList list { portal, grid };
};

TEST_F(ProjectsListTest, LoadsOnlyTheVisibleWindow)
{
    list.LoadProjectsPage(true, 0, 30); // "0,30": all twelve fit
    ASSERT_EQ(grid.gridRowCount(), 13);
    EXPECT_EQ(grid.fixedRows(), 1);
    const QStringList all = ids();
    EXPECT_FALSE(all.contains(QString()));

    StringGrid fresh(ProjectsList::kColumns);
    ProjectsList windowed(portal, fresh);
    // A window of five fills four rows here: "0,5" leaves row 5 empty, and "1,5" further down
    // leaves row 6 empty.
    windowed.LoadProjectsPage(true, 0, 5); // "0,5": rows 1 to 4
    QStringList expected = all.mid(0, 4);
    for (int row = 5; row <= 12; ++row)
        expected.append(QString());
    QStringList loaded;
    for (int row = 1; row <= 12; ++row)
        loaded.append(fresh.cell(0, row));
    EXPECT_EQ(loaded, expected);

    windowed.LoadProjectsPage(false, 2, 5); // "1,5": rows 2 to 5
    EXPECT_EQ(fresh.cell(0, 5), all[4]);
    EXPECT_EQ(fresh.cell(0, 6), QString());
    EXPECT_EQ(windowed.LoadedFirstRow, 2);

    // A second fetch would overwrite this marker, so finding it afterwards proves that the
    // repeated window was not loaded.
    fresh.setCell(0, 5, QStringLiteral("alt"));
    windowed.LoadProjectsPage(false, 2, 5); // same window, no force: nothing is sent
    EXPECT_EQ(fresh.cell(0, 5), QStringLiteral("alt"));
}

TEST_F(ProjectsListTest, RowsCarryDecodedTextsAndColours)
{
    list.LoadProjectsPage(true, 0, 30);
    int submitted = 0;
    for (int row = 1; row < grid.gridRowCount(); ++row) {
        EXPECT_EQ(grid.cell(6, row),
                  QStringLiteral("Sonnenschutz Özdemir & Söhne Bahnhofstraße 88  50667 Köln"));
        EXPECT_TRUE(kDeliveryTypes.contains(grid.cell(10, row)));
        // The cell holds the colour as one decimal number packed from the bytes 220, 245 and 220,
        // which is 14480860. The comparison adds 1 when it matches and 0 otherwise.
        submitted += grid.cell(3, row) == QString::number(220 * 65536 + 245 * 256 + 220);
    }
    EXPECT_EQ(submitted, 1);
}

TEST(VersionFileTest, TitlesStopAtTheFirstGapAndDefaultsApply)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("software.ini"));
    IniFile ini(path);
    // Five codes but three titles: the code of number 5 is still returned, while the title of
    // number 4 is empty.
    for (int n = 1; n <= 5; ++n) {
        ini.writeString(QStringLiteral("BUECHER"), QStringLiteral("BUCH%1").arg(n),
                        QStringLiteral("_S%1").arg(n));
        if (n <= 3)
            ini.writeString(QStringLiteral("BUECHER"), QStringLiteral("BUCH%1TITEL").arg(n),
                            QStringLiteral("Reihe %1").arg(n));
    }
    // "zwei" is not an integer, so the version expected for document 1 of _S1 is 1, the same
    // default that serverVersion() gives without its section.
    ini.writeString(QStringLiteral("KATALOG_S11"), QStringLiteral("VERSION"),
                    QStringLiteral("zwei"));
    const VersionFile versionFile(ini);
    EXPECT_EQ(versionFile.serverVersion(), 1); // no [Einstellungen]
    EXPECT_EQ(versionFile.seriesCode(5), QStringLiteral("_S5"));
    EXPECT_EQ(versionFile.seriesTitle(4), QString());
    EXPECT_EQ(VersionFile::seriesName(QStringLiteral("_S5")), QStringLiteral("S5"));
    EXPECT_EQ(versionFile.document(kKatalog, QStringLiteral("_S1"), 1).version, 1);
    // Slashes become underscores and dots stay, so "_S1/../x" turns into "_S1_.._x" and the name
    // contains no path separator.
    EXPECT_EQ(
        VersionFile::cacheFileName(kKatalog, QStringLiteral("_S1/../x"), 2, QStringLiteral(".pdf")),
        QStringLiteral("Katalog_S1_.._x2.pdf"));
}

TEST(ProjectsListCounts, ACountThatCannotBeGivesAMessageAndNoGiantGrid)
{
    CannedPortal portal;
    StringGrid grid(ProjectsList::kColumns);
    ProjectsList list(*portal.portal, grid);
    const std::string &path = CannedPortal::kProjectsPath;

    // A huge count, the largest 32-bit signed value (one more row for the header would overflow
    // it) and a negative one. Each answer carries two records, and each must end in an AnswerError
    // that quotes the number, with no row in the grid beyond the header.
    for (const char *claimed : { "100000000", "2147483647", "-5" }) {
        portal.answer(path, CannedPortal::projectsAnswer(claimed, 2), "text/xml");
        try {
            list.LoadProjectsPage(true, 0, 20);
            ADD_FAILURE() << claimed << " projects were believed";
        } catch (const AnswerError &error) {
            EXPECT_TRUE(error.message().contains(QString::fromLatin1(claimed)))
                << error.message().toStdString();
        }
        EXPECT_LE(grid.gridRowCount(), 1) << claimed;
    }

    // A count the records do not bear out gives the rows that were sent, and no error.
    portal.answer(path, CannedPortal::projectsAnswer("5000", 2), "text/xml");
    // 5000 claimed and two sent gives 3 grid rows, the header and the two records.
    list.LoadProjectsPage(true, 0, 20);
    EXPECT_EQ(grid.gridRowCount(), 3);
    EXPECT_EQ(grid.cell(ProjectsList::ColumnId, 2), QStringLiteral("2"));
}

TEST_F(ProjectsListTest, TheSelectionIsAProjectNotARow)
{
    list.LoadProjectsPage(true, 0, 30);
    const QString secondId = grid.cell(ProjectsList::ColumnId, 2);
    list.selectRow(2);
    ASSERT_TRUE(list.selectedProject());
    EXPECT_EQ(list.selectedProject()->id, secondId);

    // The first project goes, by another workstation: the selected one moves up a row.
    session.post(QStringLiteral("/programm/funktionen_xml/projekte/projekte_loeschen.php"),
                 { { QStringLiteral("id"), grid.cell(ProjectsList::ColumnId, 1) } });
    // The load must be forced: the window is the same as before, and without force nothing would
    // be sent and the deleted project would stay in row 1.
    list.LoadProjectsPage(true, 0, 30);
    EXPECT_EQ(list.selectedRow(), 1);
    EXPECT_EQ(list.selectedProject()->id, secondId);

    // Scrolled down, the dealer selects the last row loaded; that project goes, and the list is
    // loaded from the top again: the row it stood in was not loaded now and still shows it.
    list.LoadProjectsPage(true, 2, 5); // rows 2 to 5
    const QString lastLoaded = grid.cell(ProjectsList::ColumnId, 5);
    list.selectRow(5);
    session.post(QStringLiteral("/programm/funktionen_xml/projekte/projekte_loeschen.php"),
                 { { QStringLiteral("id"), lastLoaded } });
    list.LoadProjectsPage(true, 0, 5); // rows 1 to 4
    // Confirms the premise of the next check: the deleted ID is still in the grid, so finding its
    // text in a cell must not be enough to keep the project selected.
    EXPECT_EQ(grid.cell(ProjectsList::ColumnId, 5), lastLoaded);
    EXPECT_FALSE(list.selectedProject());

    // Gone itself, it is selected no more; an empty row or the header selects nothing.
    list.LoadProjectsPage(true, 0, 30);
    ASSERT_EQ(grid.cell(ProjectsList::ColumnId, 1), secondId);
    list.selectRow(1);
    session.post(QStringLiteral("/programm/funktionen_xml/projekte/projekte_loeschen.php"),
                 { { QStringLiteral("id"), secondId } });
    list.LoadProjectsPage(true, 0, 30);
    EXPECT_FALSE(list.selectedProject());
    list.selectRow(0);
    EXPECT_FALSE(list.selectedProject());
    // Adds a row without an ID at the end, at index gridRowCount() - 1.
    grid.setGridRowCount(grid.gridRowCount() + 1);
    list.selectRow(grid.gridRowCount() - 1);
    EXPECT_FALSE(list.selectedProject());
}

TEST(VersionFileTest, SeriesCodesThatCannotBeSettingsKeysAreRefused)
{
    // A series code can become a settings key, where "A=1" would read as key A, ";KOMMENTAR" as a
    // comment and "[X]" as a section. A code with nothing after the underscore is refused too,
    // while a space inside one is allowed. Refused codes read as empty and keep their number, so
    // BUCH7 is still found at 7.
    const IniFile ini = IniFile::fromText(QStringLiteral(
        "[BUECHER]\nBUCH1=_ROLLTEC\nBUCH2=_A=1\nBUCH3=_;KOMMENTAR\nBUCH4=_[X]\nBUCH5=_ \n"
        "BUCH6=_\nBUCH7=_Sonnen Schutz\n"));
    const VersionFile versionFile(ini);
    QStringList codes;
    for (int n = 1; n <= 7; ++n)
        codes.append(versionFile.seriesCode(n));
    EXPECT_EQ(codes,
              (QStringList { QStringLiteral("_ROLLTEC"), QString(), QString(), QString(), QString(),
                             QString(), QStringLiteral("_Sonnen Schutz") }));
    EXPECT_FALSE(versionFile.isVersionFile());
    EXPECT_TRUE(VersionFile(IniFile::fromText(QStringLiteral("[Einstellungen]\nVersion=2\n")))
                    .isVersionFile());
}

} // namespace
