#include "core/articles/DirectoryList.h"

#include "CannedPortal.h"
#include "core/answers/Errors.h"
#include "core/common/StringGrid.h"

#include <gtest/gtest.h>

namespace {

const std::string kPath = "programm/funktionen_xml/artikel/artikel_verzeichnis_anzeigen.php";

std::string listAnswer(const std::string &count, int records)
{
    std::string xml = "<liste><kopf><Datensaetze>" + count + "</Datensaetze></kopf>";
    for (int i = 1; i <= records; ++i)
        xml += "<v><ListenID>" + std::to_string(i) + "</ListenID><ID>" + std::to_string(i)
            + "</ID><OberlistenID>0</OberlistenID><Verzeichnis>Nr. " + std::to_string(i)
            + "</Verzeichnis></v>";
    return xml + "</liste>";
}

// Answers the portal does not give: the list keeps what it shows unless a list arrived.
TEST(DirectoryListTest, OnlyAListReplacesTheList)
{
    CannedPortal portal;
    StringGrid grid(DirectoryList::kColumns);
    DirectoryList list(*portal.portal, grid);
    EXPECT_EQ(grid.gridRowCount(), DirectoryList::kInitialRows);

    portal.answer(kPath, listAnswer("3", 3), "text/xml");
    list.LoadDirectoryList(QStringLiteral("0"));
    ASSERT_EQ(grid.gridRowCount(), 3);

    for (const std::string &nothing : { std::string(" \r\n"), listAnswer("0", 0) }) {
        portal.answer(kPath, nothing, "text/xml");
        list.LoadDirectoryList(QStringLiteral("0"));
        EXPECT_EQ(grid.gridRowCount(), 3);
        EXPECT_EQ(grid.cell(DirectoryList::ColumnName, 2), QStringLiteral("Nr. 3"));
    }
    // A count the records do not bear out gives only the rows they fill.
    portal.answer(kPath, listAnswer("9", 2), "text/xml");
    list.LoadDirectoryList(QStringLiteral("0"));
    EXPECT_EQ(grid.gridRowCount(), 2);

    // Neither a count that is no number nor one without any record empties the list, which
    // would lose its way back up.
    for (const std::string &broken : { listAnswer("viele", 2), listAnswer("4", 0) }) {
        portal.answer(kPath, broken, "text/xml");
        EXPECT_THROW(list.LoadDirectoryList(QStringLiteral("0")), AnswerError);
        EXPECT_EQ(grid.gridRowCount(), 2);
        EXPECT_EQ(grid.cell(DirectoryList::ColumnName, 1), QStringLiteral("Nr. 2"));
    }
}

} // namespace
