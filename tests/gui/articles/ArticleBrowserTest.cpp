#include "CannedPortal.h"
#include "DealerFixture.h"
#include "core/articles/ArticleList.h"
#include "core/articles/DirectoryList.h"
#include "core/articles/DirectoryTree.h"
#include "core/common/StringGrid.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "gui/articles/DirectoryTreeView.h"
#include "gui/articles/TArtikelForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {

const QString kPage = QStringLiteral("artikel_anzeigen.php");
const QString kList = QStringLiteral("artikel_verzeichnis_anzeigen.php");

class ArticleBrowserTest : public DealerFixture
{
protected:
    // Shows the browser as the main window's tab does, and waits for its first page.
    void showBrowser(bool tree)
    {
        datenModul.UserIni().write(UserSettings::BaumAnsicht, tree);
        form.resize(1000, 500);
        const qsizetype before = requests(kPage).size();
        form.show();
        ASSERT_TRUE(waitForRequests(kPage, before + 1));
        ASSERT_TRUE(waitUntil([&] { return form.articleList().LoadedFirstRow == 1; }));
        // The grid lays out its new rows after the event that filled them.
        ASSERT_TRUE(waitUntil([&] {
            return form.ArtikelStringGrid->verticalHeader()->count()
                == form.articleGrid().rowCount();
        }));
        letEventsRun(50);
    }

    // Runs an action of the dealer and returns the fields of the page request it sent.
    FormFields pageRequestAfter(const std::function<void()> &action)
    {
        const qsizetype before = requests(kPage).size();
        action();
        EXPECT_TRUE(waitForRequests(kPage, before + 1));
        letEventsRun(50);
        EXPECT_EQ(requests(kPage).size(), before + 1) << "one request per action";
        return lastFields(kPage);
    }

    QString cell(int column, int row) { return form.articleGrid().cell(column, row); }
    QStringList directoryNames()
    {
        QStringList names;
        for (int row = 0; row < form.directoryGrid().gridRowCount(); ++row)
            names.append(form.directoryGrid().cell(DirectoryList::ColumnName, row));
        return names;
    }
    int directoryRow(const QString &name) { return int(directoryNames().indexOf(name)); }
    void openDirectory(const QString &name)
    {
        doubleClickRow(form.ArtikelVerzeichnisStringGrid, directoryRow(name),
                       DirectoryList::ColumnName);
    }
    QTreeWidgetItem *treeNode(const QString &name)
    {
        const auto found = form.ArtikelVerzeichnisTreeView->findItems(
            name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // The directory's ID as the portal's tree tells it.
    QString directoryId(const QString &name)
    {
        const Answer tree(
            session.get(QStringLiteral(
                "/programm/funktionen_xml/artikel/artikel_verzeichnis_anzeigen_baum.php")),
            QStringLiteral("Baum"));
        for (int i = 1; i < tree.recordCount(); ++i)
            if (tree.record(i).field("Verzeichnis") == name)
                return tree.record(i).field("ID");
        return QString();
    }
    static Fields directoryQuery(const QString &d)
    {
        return { { QStringLiteral("feld"), QStringLiteral("WebshopVerzeichnisID") },
                 { QStringLiteral("begriff"), d },
                 { QStringLiteral("benutzerfilter"), directoryFilter(d) } };
    }
    // The fields of a page request without the ones every request has.
    static Fields query(const FormFields &fields)
    {
        Fields chosen;
        for (const auto &field : fields.fields())
            if (field.first == QStringLiteral("feld") || field.first == QStringLiteral("begriff")
                || field.first == QStringLiteral("benutzerfilter"))
                chosen.append(field);
        return chosen;
    }

    TArtikelForm form { portal };
};

TEST_F(ArticleBrowserTest, TheFirstPageAsksForTheRowsInViewAndFillsEveryOneSent)
{
    showBrowser(true);
    const int rows = form.visibleRows();
    ASSERT_GT(rows, 10);
    const Fields expected { { QStringLiteral("benutzer"), kDealer1 },
                            { QStringLiteral("limit"), QStringLiteral("0,%1").arg(rows) },
                            { QStringLiteral("order1"), QStringLiteral("Artikelnummer") },
                            { QStringLiteral("order2"), QStringLiteral("ASC") } };
    EXPECT_EQ(lastFields(kPage).fields(), expected);
    EXPECT_EQ(form.articleGrid().gridRowCount(), 3012 + 1);
    EXPECT_EQ(form.articleGrid().cell(ArticleList::ColumnArtikelnummer, 0),
              QStringLiteral("Artikelnummer"));
    for (int row = 1; row <= rows; ++row)
        EXPECT_FALSE(cell(ArticleList::ColumnId, row).isEmpty()) << row;
    EXPECT_TRUE(cell(ArticleList::ColumnId, rows + 1).isEmpty());
    EXPECT_EQ(form.articleList().LastRow, 1 + rows);
    // The tree was shown, so the list was not asked for.
    EXPECT_EQ(form.currentDirectoryPage(), TArtikelForm::kTreePage);
    EXPECT_TRUE(requests(kList).isEmpty());
}

TEST_F(ArticleBrowserTest, TreeNodesSearchAndFavouritesChooseWhatIsShown)
{
    showBrowser(true);
    ASSERT_NE(treeNode(kHauptverzeichnis), nullptr);
    EXPECT_EQ(form.ArtikelVerzeichnisTreeView->topLevelItem(0)->text(0), kHauptverzeichnis);
    EXPECT_EQ(form.ArtikelVerzeichnisTreeView->topLevelItem(1)->text(0), kFavoriten);

    // The node a tree makes current when it first gets the focus is no choice of the dealer's.
    const qsizetype pagesBefore = requests(kPage).size();
    form.ArtikelVerzeichnisTreeView->setCurrentItem(treeNode(kFavoriten));
    letEventsRun(100);
    EXPECT_EQ(requests(kPage).size(), pagesBefore);

    // A directory by keyboard: the articles filed there, and only those.
    QTreeWidgetItem *radio = treeNode(QStringLiteral("Funkmotoren"));
    ASSERT_NE(radio, nullptr);
    const QString radioId = directoryId(QStringLiteral("Funkmotoren"));
    EXPECT_EQ(radio->data(0, Qt::UserRole).toString(),
              QStringLiteral("%1|Funkmotoren").arg(radioId.toInt(), 8, 10, QLatin1Char('0')));
    EXPECT_EQ(
        query(pageRequestAfter([&] { form.ArtikelVerzeichnisTreeView->setCurrentItem(radio); })),
        directoryQuery(radioId));
    ASSERT_GT(form.articleGrid().gridRowCount(), 1);
    for (int row = 1; row < form.articleGrid().gridRowCount(); ++row)
        EXPECT_TRUE(cell(ArticleList::ColumnArtikelnummer, row).endsWith(QStringLiteral("-F")));

    // A click on the node that is selected loads the page again.
    const QRect node = form.ArtikelVerzeichnisTreeView->visualItemRect(radio);
    EXPECT_EQ(query(pageRequestAfter([&] {
                  QTest::mouseClick(form.ArtikelVerzeichnisTreeView->viewport(), Qt::LeftButton, {},
                                    node.center());
              })),
              directoryQuery(radioId));

    // The main directory is directory 0.
    EXPECT_EQ(query(pageRequestAfter([&] {
                  form.ArtikelVerzeichnisTreeView->setCurrentItem(treeNode(kHauptverzeichnis));
              })),
              directoryQuery(QStringLiteral("0")));

    // A search drops the directory; "*" is sent as "%".
    form.ArtikelSuchenComboBox->setCurrentIndex(1);
    form.ArtikelSuchEdit->setText(QStringLiteral("RM-60*F"));
    const Fields search { { QStringLiteral("feld"), QStringLiteral("Artikelnummer") },
                          { QStringLiteral("begriff"), QStringLiteral("RM-60%F") } };
    EXPECT_EQ(
        query(pageRequestAfter([&] { QTest::keyClick(form.ArtikelSuchEdit, Qt::Key_Return); })),
        search);
    EXPECT_TRUE(form.isVisible()); // Return searched, it did not close the window
    ASSERT_GT(form.articleGrid().gridRowCount(), 1);
    for (int row = 1; row < form.articleGrid().gridRowCount(); ++row)
        EXPECT_TRUE(
            cell(ArticleList::ColumnArtikelnummer, row).startsWith(QStringLiteral("RM-60")));
    EXPECT_EQ(query(pageRequestAfter([&] { form.SuchenBitBtn->click(); })), search);

    // Favourites: none yet, then the one marked.
    const Fields favourites { { QStringLiteral("feld"), QStringLiteral("Favoriten") } };
    EXPECT_EQ(query(pageRequestAfter(
                  [&] { form.ArtikelVerzeichnisTreeView->setCurrentItem(treeNode(kFavoriten)); })),
              favourites);
    const int favouritesBefore = form.articleGrid().gridRowCount();
    session.post(
        QStringLiteral("/programm/funktionen_xml/artikel/artikel_favoriten_hinzufuegen.php"),
        { { QStringLiteral("artikelid"), session.articleId(QStringLiteral("HS-1-B")) } });
    const QRect favouritesNode
        = form.ArtikelVerzeichnisTreeView->visualItemRect(treeNode(kFavoriten));
    pageRequestAfter([&] {
        QTest::mouseClick(form.ArtikelVerzeichnisTreeView->viewport(), Qt::LeftButton, {},
                          favouritesNode.center());
    });
    EXPECT_EQ(form.articleGrid().gridRowCount(), qMax(favouritesBefore, 1) + 1);
    QStringList shown;
    for (int row = 1; row < form.articleGrid().gridRowCount(); ++row)
        shown.append(cell(ArticleList::ColumnArtikelnummer, row));
    EXPECT_TRUE(shown.contains(QStringLiteral("HS-1-B")));
}

TEST_F(ArticleBrowserTest, TheListIsWalkedDownAndUp)
{
    showBrowser(false);
    EXPECT_EQ(form.currentDirectoryPage(), TArtikelForm::kStandardPage);
    ASSERT_TRUE(waitUntil([&] { return directoryRow(QStringLiteral("Sonnenschutz")) > 0; }));
    EXPECT_EQ(directoryNames().mid(0, 3),
              (QStringList { kHauptverzeichnis, kAlleAnzeigen, kFavoriten }));

    const auto idOf = [&](const QString &name) {
        return form.directoryGrid().cell(DirectoryList::ColumnId, directoryRow(name));
    };
    const QString drives = idOf(QStringLiteral("Antriebe und Steuerungen"));
    EXPECT_EQ(
        query(pageRequestAfter([&] { openDirectory(QStringLiteral("Antriebe und Steuerungen")); })),
        directoryQuery(drives));
    EXPECT_EQ(directoryNames().first(), QStringLiteral(".."));
    EXPECT_EQ(lastFields(kList).value(QStringLiteral("neueoberlistenid")), drives);

    const QString motors = idOf(QStringLiteral("Rohrmotoren"));
    EXPECT_EQ(query(pageRequestAfter([&] { openDirectory(QStringLiteral("Rohrmotoren")); })),
              directoryQuery(motors));
    EXPECT_TRUE(directoryNames().contains(QStringLiteral("Funkmotoren")));

    // ".." shows the list above and the articles of the directory it belongs to.
    EXPECT_EQ(query(pageRequestAfter([&] { openDirectory(QStringLiteral("..")); })),
              directoryQuery(drives));
    EXPECT_TRUE(directoryNames().contains(QStringLiteral("Rohrmotoren")));
    EXPECT_EQ(query(pageRequestAfter([&] { openDirectory(QStringLiteral("..")); })),
              directoryQuery(QStringLiteral("0")));
    EXPECT_EQ(directoryRow(kHauptverzeichnis), 0);

    // The special names.
    EXPECT_EQ(query(pageRequestAfter([&] { openDirectory(kAlleAnzeigen); })),
              (Fields { { QStringLiteral("feld"), QStringLiteral("WebshopVerzeichnisID") } }));
    EXPECT_EQ(form.articleGrid().gridRowCount(), 3012 + 1);
    EXPECT_EQ(query(pageRequestAfter([&] { openDirectory(kFavoriten); })),
              (Fields { { QStringLiteral("feld"), QStringLiteral("Favoriten") } }));
    EXPECT_EQ(query(pageRequestAfter([&] { openDirectory(kHauptverzeichnis); })),
              directoryQuery(QStringLiteral("0")));

    // Switching to the tree and back starts the list at the top again.
    form.ArtikelVerzeichnisAnsichtCheckBox->click();
    EXPECT_EQ(form.currentDirectoryPage(), TArtikelForm::kTreePage);
    EXPECT_TRUE(datenModul.UserIni().read(UserSettings::BaumAnsicht));
    const qsizetype lists = requests(kList).size();
    form.ArtikelVerzeichnisAnsichtCheckBox->click();
    EXPECT_EQ(requests(kList).size(), lists + 1);
    EXPECT_EQ(lastFields(kList).value(QStringLiteral("neueoberlistenid")), QStringLiteral("0"));
    EXPECT_FALSE(datenModul.UserIni().read(UserSettings::BaumAnsicht));
}

TEST_F(ArticleBrowserTest, ScrollingLoadsThePageInViewOnceTheGridRests)
{
    showBrowser(true);
    const int rows = form.visibleRows();
    QScrollBar *scroll = form.ArtikelStringGrid->verticalScrollBar();
    // The grid lays out its new rows after the event that filled them.
    ASSERT_TRUE(waitUntil([&] { return scroll->maximum() > 2000; }));

    // Row 101 at the top.
    EXPECT_EQ(pageRequestAfter([&] { scroll->setValue(100); }).value(QStringLiteral("limit")),
              QStringLiteral("100,%1").arg(rows));
    for (int row = 101; row < 101 + rows; ++row)
        EXPECT_FALSE(cell(ArticleList::ColumnId, row).isEmpty()) << row;
    EXPECT_EQ(form.articleList().FirstRow, 101);

    // Back to the same top row: nothing to load.
    const qsizetype before = requests(kPage).size();
    scroll->setValue(101);
    scroll->setValue(100);
    letEventsRun(3 * TArtikelForm::kScrollSettleMs);
    EXPECT_EQ(requests(kPage).size(), before);

    // A fast pass over many rows asks only for the page where it comes to rest.
    EXPECT_EQ(pageRequestAfter([&] {
                  for (int top = 200; top <= 2000; top += 50) {
                      scroll->setValue(top);
                      letEventsRun(10);
                  }
              }).value(QStringLiteral("limit")),
              QStringLiteral("2000,%1").arg(rows));
    ASSERT_FALSE(cell(ArticleList::ColumnId, 2001).isEmpty());

    // Another query starts at its top, and no row of the last one stays among its rows.
    form.ArtikelSuchEdit->setText(QStringLiteral("ET-1*"));
    EXPECT_EQ(pageRequestAfter([&] { form.SuchenBitBtn->click(); }).value(QStringLiteral("limit")),
              QStringLiteral("0,%1").arg(rows));
    ASSERT_GT(form.articleGrid().gridRowCount(), 2000);
    EXPECT_TRUE(cell(ArticleList::ColumnId, 2001).isEmpty());
    EXPECT_EQ(form.articleList().FirstRow, 1);
}

TEST_F(ArticleBrowserTest, AsAPickerTheChosenArticleAndTheSelectedRowsAreLeft)
{
    form.PickMode = TArtikelForm::PickForProject;
    form.Picked = false;
    form.presetSearch(QStringLiteral("HS-*"), QStringLiteral("Artikelnummer"), 1);
    showBrowser(true);
    EXPECT_EQ(query(lastFields(kPage)),
              (Fields { { QStringLiteral("feld"), QStringLiteral("Artikelnummer") },
                        { QStringLiteral("begriff"), QStringLiteral("HS-%") } }));
    ASSERT_GE(form.articleGrid().gridRowCount(), 4);

    // Ctrl-click adds rows; Return takes the current one.
    const auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
        const QRect rect = form.ArtikelStringGrid->visualRect(
            form.articleGrid().index(row - 1, ArticleList::ColumnArtikelnummer));
        QTest::mouseClick(form.ArtikelStringGrid->viewport(), Qt::LeftButton, modifiers,
                          rect.center());
    };
    click(1, {});
    click(3, Qt::ControlModifier);
    EXPECT_EQ(form.selectedRows(), (QList<int> { 1, 3 }));
    QTest::keyClick(form.ArtikelStringGrid, Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.Picked);
    EXPECT_EQ(form.PickedArticleId, cell(ArticleList::ColumnId, 3).toLongLong());
    EXPECT_EQ(form.selectedRows(), (QList<int> { 1, 3 }));
    EXPECT_EQ(form.articleList().FirstRow, 1);
    EXPECT_EQ(form.articleList().LastRow, 1 + form.visibleRows());

    // Shown again it keeps its place; "Zurück" leaves Picked false.
    form.Picked = false;
    form.show();
    letEventsRun(100);
    form.ZurueckButton->click();
    EXPECT_FALSE(form.Picked);
    EXPECT_EQ(form.ArtikelSuchEdit->text(), QStringLiteral("HS-*"));
}

// Shown again, the browser shows the rows of its last list until the page due at every showing
// has come. Rows picked in that moment are what the dealer saw: the page does not follow him
// out of the window and take them back.
TEST_F(ArticleBrowserTest, APageDueWhenThePickerClosesLeavesTheRowsPicked)
{
    form.PickMode = TArtikelForm::PickForProject;
    form.presetSearch(QStringLiteral("HS-*"), QStringLiteral("Artikelnummer"), 1);
    showBrowser(false);
    form.ZurueckButton->click();
    const qsizetype pages = requests(kPage).size();
    const qlonglong shown = form.articleList().articleId(2);

    form.presetSearch(QString(), QString(), 0);
    form.Picked = false;
    form.show();
    const QRect second = form.ArtikelStringGrid->visualRect(
        form.articleGrid().index(1, ArticleList::ColumnArtikelnummer));
    QTest::mouseClick(form.ArtikelStringGrid->viewport(), Qt::LeftButton, {}, second.center());
    QTest::keyClick(form.ArtikelStringGrid, Qt::Key_Return);
    letEventsRun(200);
    EXPECT_TRUE(form.Picked);
    EXPECT_EQ(form.selectedRows(), QList<int> { 2 });
    EXPECT_EQ(form.articleList().articleId(2), shown);
    EXPECT_EQ(requests(kPage).size(), pages);
}

TEST_F(ArticleBrowserTest, ARowNeverLoadedOrOfAnEarlyListChoosesNothing)
{
    form.PickMode = TArtikelForm::PickForMultiEntry;
    showBrowser(true);
    form.SelectedRow = 2000; // far below the page loaded
    QTest::keyClick(form.ArtikelStringGrid, Qt::Key_Return);
    EXPECT_FALSE(form.Picked);
    EXPECT_TRUE(form.isVisible());

    // The row selected in the last list is no row of the new one.
    form.ArtikelStringGrid->setCurrentIndex(form.articleGrid().index(2, 4));
    ASSERT_EQ(form.SelectedRow, 3);
    form.ArtikelVerzeichnisTreeView->setCurrentItem(treeNode(kHauptverzeichnis));
    pageRequestAfter(
        [&] { form.ArtikelVerzeichnisTreeView->setCurrentItem(treeNode(kFavoriten)); });
    form.articleGrid().setGridRowCount(5); // as if the dealer had favourites
    form.articleGrid().setCell(ArticleList::ColumnId, 3, QStringLiteral("4711"));
    QTest::keyClick(form.ArtikelStringGrid, Qt::Key_Return);
    EXPECT_FALSE(form.Picked);

    // After a search the first hit is selected, and Return takes it.
    form.ArtikelSuchEdit->setText(QStringLiteral("RM-*"));
    pageRequestAfter([&] { form.SuchenBitBtn->click(); });
    EXPECT_EQ(form.selectedRows(), QList<int> { 1 });
    QTest::keyClick(form.ArtikelStringGrid, Qt::Key_Return);
    EXPECT_TRUE(form.Picked);
    EXPECT_EQ(form.PickedArticleId, cell(ArticleList::ColumnId, 1).toLongLong());
}

} // namespace

namespace {

// A tree the portal does not deliver: the two fixed nodes stand, and the next showing asks again.
TEST(ArticleBrowserFaultsTest, WithoutTheTreeTheFixedNodesStandAndItIsAskedForAgain)
{
    CannedPortal portal;
    portal.notice.cancelWhenShown = true;
    portal.datenModul.UserIni().write(UserSettings::BaumAnsicht, true);
    const std::string tree
        = "programm/funktionen_xml/artikel/artikel_verzeichnis_anzeigen_baum.php";
    portal.answer("programm/funktionen_xml/artikel/artikel_anzeigen.php",
                  "<a><k><Datensaetze>0</Datensaetze><DatensaetzeGefiltert>0"
                  "</DatensaetzeGefiltert></k></a>",
                  "text/xml");
    TArtikelForm form(*portal.portal);
    form.show();
    ASSERT_TRUE(waitUntil([&] { return form.articleList().LoadedFirstRow == 1; }));
    ASSERT_EQ(form.ArtikelVerzeichnisTreeView->topLevelItemCount(), 2);
    EXPECT_EQ(form.ArtikelVerzeichnisTreeView->topLevelItem(0)->text(0), kHauptverzeichnis);
    EXPECT_EQ(form.ArtikelVerzeichnisTreeView->topLevelItem(1)->text(0), kFavoriten);
    EXPECT_FALSE(portal.prompts.messages.isEmpty()); // the dealer was told

    form.hide();
    portal.answer(tree,
                  "<b><k><Datensaetze>1</Datensaetze></k><v><ListenID>5</ListenID>"
                  "<OberlistenID>0</OberlistenID><ID>123456789</ID><Verzeichnis>Markisen"
                  "</Verzeichnis></v></b>",
                  "text/xml");
    form.show();
    ASSERT_TRUE(
        waitUntil([&] { return form.ArtikelVerzeichnisTreeView->topLevelItemCount() == 3; }));
    EXPECT_EQ(form.ArtikelVerzeichnisTreeView->topLevelItem(2)->text(0),
              QStringLiteral("Markisen"));
    // An id of more than eight digits chooses its own directory. (The first node made current
    // is no choice of the dealer's; moving on from it is.)
    QTreeWidget *view = form.ArtikelVerzeichnisTreeView;
    view->setCurrentItem(view->topLevelItem(1));
    view->setCurrentItem(view->topLevelItem(2));
    EXPECT_TRUE(waitUntil([&] {
        return form.articleList().SearchTerm == QStringLiteral("123456789");
    })) << form.articleList().SearchTerm.toStdString();
}

} // namespace
