/*
 * Feeds small XML answers to DirectoryTree::fromAnswer and compares the resulting tree as a list
 * of text lines. treeAnswer writes the input from a table of records, and outline flattens the
 * tree again, so that one comparison covers order, nesting and node text. The last test needs no
 * tree: it checks the filter text that directoryFilter makes of an ID.
 */
#include "core/articles/DirectoryTree.h"

#include "core/answers/Answer.h"

#include <gtest/gtest.h>

namespace {

struct Directory
{
    // The numbers are kept as text so that a test can also send one that is none, such as the
    // parent "x".
    const char *listId;
    const char *parent;
    const char *id;
    const char *name;
};

QString treeAnswer(std::initializer_list<Directory> directories)
{
    QString xml = QStringLiteral("<daten><kopf><Datensaetze>%1</Datensaetze></kopf>")
                      .arg(directories.size());
    // The four values go in with one arg call, so a "%1" inside a name would stay as it is. Names
    // are not escaped: an "&" or "<" in one would break the XML.
    for (const Directory &d : directories)
        xml += QStringLiteral("<verzeichnis><ListenID>%1</ListenID><OberlistenID>%2</OberlistenID>"
                              "<ID>%3</ID><Verzeichnis>%4</Verzeichnis></verzeichnis>")
                   .arg(QString::fromUtf8(d.listId), QString::fromUtf8(d.parent),
                        QString::fromUtf8(d.id), QString::fromUtf8(d.name));
    return xml + QStringLiteral("</daten>");
}

// Each node as "depth:text", in tree order.
QStringList outline(const DirectoryTree &tree)
{
    QStringList lines;
    for (const DirectoryTree::Node &node : tree.nodes()) {
        int depth = 0;
        // Climbs by parent index until a negative one marks the top; "Sonder" passes two ancestors
        // and gets depth 2.
        for (int p = node.parent; p >= 0; p = tree.nodes()[p].parent)
            ++depth;
        lines.append(QString::number(depth) + u':' + node.text());
    }
    return lines;
}

TEST(DirectoryTreeTest, ChildrenFollowTheirParentInTheServersOrder)
{
    // The records are out of tree order on purpose: "Sonder" comes last but belongs below
    // "Alu-Profile". The parent refers to the ListenID, while the node text shows the ID, padded
    // to eight digits.
    const Answer answer(treeAnswer({ { "10", "0", "1", "Rollläden" },
                                     { "11", "10", "11", "Alu-Profile" },
                                     { "20", "0", "42", "Markisen" },
                                     { "12", "10", "12", "Kunststoff" },
                                     { "111", "11", "111", "Sonder" } }),
                        QStringLiteral("baum"));
    EXPECT_EQ(
        outline(DirectoryTree::fromAnswer(answer)),
        (QStringList {
            QStringLiteral("0:00000000|[HAUPTVERZEICHNIS]"),
            QStringLiteral("0:00000000|[FAVORITEN]"), QStringLiteral("0:00000001|Rollläden"),
            QStringLiteral("1:00000011|Alu-Profile"), QStringLiteral("2:00000111|Sonder"),
            QStringLiteral("1:00000012|Kunststoff"), QStringLiteral("0:00000042|Markisen") }));
}

TEST(DirectoryTreeTest, DirectoriesThatBelongNowhereOrAreTheirOwnAncestorsAreLeftOut)
{
    const Answer answer(treeAnswer({ { "10", "0", "1", "Oben" },
                                     { "10", "10", "2", "Selbst" }, // its own parent
                                     { "30", "31", "3", "Kreis A" }, // a cycle apart
                                     { "31", "30", "4", "Kreis B" },
                                     { "40", "99", "5", "Ohne Eltern" },
                                     { "50", "x", "6", "Kaputt" },
                                     { "0", "0", "7", "Wurzel" } }),
                        QStringLiteral("baum"));
    EXPECT_EQ(outline(DirectoryTree::fromAnswer(answer)),
              (QStringList { QStringLiteral("0:00000000|[HAUPTVERZEICHNIS]"),
                             QStringLiteral("0:00000000|[FAVORITEN]"),
                             QStringLiteral("0:00000001|Oben") }));
}

TEST(DirectoryTreeTest, TheDirectoryFilterSelectsFirstSecondAndThirdDirectory)
{
    // The extra "!= 0" keeps an ID of 0 from matching rows whose second or third directory is 0.
    EXPECT_EQ(directoryFilter(QStringLiteral("42")),
              QStringLiteral("(WebshopVerzeichnisID LIKE '42') OR (WebshopVerzeichnisID2 LIKE "
                             "'42' AND WebshopVerzeichnisID2 != 0) OR (WebshopVerzeichnisID3 LIKE "
                             "'42' AND WebshopVerzeichnisID3 != 0)"));
}

} // namespace
