#include "CannedPortal.h"
#include "EditorFixture.h"
#include "core/answers/TextHelpers.h"
#include "core/articles/ArticleList.h"
#include "core/common/StringGrid.h"
#include "core/connection/RequestActivity.h"
#include "core/editor/PositionGrid.h"
#include "core/editor/ProjectJournal.h"
#include "gui/articles/TArtikelForm.h"
#include "gui/articles/TProjekteEditFormPositionenEigenschaften.h"
#include "gui/editor/AddressesPage.h"
#include "gui/editor/MasterDataPage.h"
#include "gui/editor/PositionButtons.h"
#include "gui/editor/PositionsGridView.h"
#include "gui/editor/TProjekteEditForm.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class ProjectEditorTest : public EditorFixture
{
};

TEST_F(ProjectEditorTest, OpenedWithItsRowsLockedForUsAndGivenBackAtClosing)
{
    const qlonglong id = freeProject();
    ASSERT_NE(id, 0);
    ASSERT_TRUE(editor.loadProject(id, TProjekteEditForm::FromList));
    editor.show();
    EXPECT_TRUE(editor.isEditable());
    EXPECT_EQ(editor.header().Bearbeiter, QStringLiteral("K10001@TEST-PC"));
    EXPECT_TRUE(editor.windowTitle().startsWith(QStringLiteral("Quendra - Tellaro - Projekte - ")));
    EXPECT_EQ(editor.StammdatenPage->BearbeiterEdit->text(), QStringLiteral("K10001@TEST-PC"));

    // Every kind of row the portal makes: headings, articles, a text, subtotals.
    QStringList kinds;
    for (int row = 1; row < grid().gridRowCount() && !grid().cell(P::Typ, row).isEmpty(); ++row)
        kinds.append(grid().cell(P::Typ, row));
    for (const char *kind : { "10", "3", "2", "1", "0", "12", "13" })
        EXPECT_TRUE(kinds.contains(QString::fromLatin1(kind))) << kind;
    EXPECT_FALSE(editor.BetragNettoEdit->text().isEmpty());

    const qsizetype releases = sent("projekte_bearbeiter_loeschen.php");
    editor.ZurueckButton->click(); // nothing changed: no question
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_EQ(sent("projekte_bearbeiter_loeschen.php"), releases + 1);

    // What a document of it prints: the project as shown, every position once.
    editor.StammdatenPage->KundenanschriftMemo->setPlainText(
        QStringLiteral("Bauzentrum Weller\nIndustriestr. 4\n"));
    const DocumentSnapshot snapshot = editor.documentSnapshot();
    const PrintRecord document = PrintData::documentRecord(snapshot);
    EXPECT_EQ(document.value(QStringLiteral("RgAnschrift")),
              QStringLiteral("Bauzentrum Weller\rIndustriestr. 4"));
    EXPECT_EQ(document.value(QStringLiteral("SummeEUR")), editor.BetragNettoEdit->text());
    EXPECT_EQ(PrintData::positionRecords(snapshot.rows).size(), kinds.size());
}

TEST_F(ProjectEditorTest, ALockedOrClosedProjectIsOnlyShown)
{
    const qlonglong locked = projectWhere(
        [](const Project &p) { return p.holder.endsWith(QStringLiteral("@WERKSTATT-PC")); });
    ASSERT_TRUE(editor.loadProject(locked, TProjekteEditForm::FromList));
    EXPECT_FALSE(editor.isEditable());
    EXPECT_FALSE(editor.SpeichernButton->isEnabled());
    EXPECT_FALSE(editor.SpeichernZurueckButton->isEnabled());
    EXPECT_FALSE(editor.PositionenStringGrid->isEnabled());
    EXPECT_FALSE(editor.StammdatenPage->KomissionEdit->isEnabled());
    EXPECT_FALSE(editor.PositionenButtons->isEnabled());
    const qsizetype releases = sent("projekte_bearbeiter_loeschen.php");
    editor.show();
    editor.ZurueckButton->click();
    EXPECT_EQ(sent("projekte_bearbeiter_loeschen.php"), releases); // not our lock

    const qlonglong closed = projectWhere([](const Project &p) { return p.closed; });
    ASSERT_TRUE(editor.loadProject(closed, TProjekteEditForm::JustCreated));
    EXPECT_FALSE(editor.isEditable());
}

TEST_F(ProjectEditorTest, TypedQuantityTextAndArticleThenSavedAndOpenedAgainTheSame)
{
    const qlonglong id = freeProject();
    ASSERT_TRUE(editor.loadProject(id, TProjekteEditForm::FromList));
    editor.resize(1200, 800);
    editor.show();
    editor.showPage(QStringLiteral("Positionen"));

    // 2,5 pieces of the first article row: the cell "2,50", a price request, a new total.
    int articleRow = 1;
    while (!P::isArticleKind(grid().cell(P::Typ, articleRow)))
        ++articleRow;
    const qsizetype prices = sent("artikel_preisberechnen.php");
    const QString total = editor.BetragNettoEdit->text();
    typeInto(articleRow, P::Menge, QStringLiteral("2,5"));
    ASSERT_TRUE(waitForRequests(QStringLiteral("artikel_preisberechnen.php"), prices + 1));
    ASSERT_TRUE(
        waitUntil([&] { return grid().cell(P::Menge, articleRow) == QStringLiteral("2,50"); }));
    EXPECT_EQ(
        lastFields(QStringLiteral("artikel_preisberechnen.php")).value(QStringLiteral("anzahl")),
        QStringLiteral("2.50"));
    EXPECT_NE(editor.BetragNettoEdit->text(), total);
    EXPECT_TRUE(editor.isModified());

    // A text typed into the first empty row makes a text row; an article number with one match
    // an article row.
    int free = 1;
    while (!grid().cell(P::Typ, free).isEmpty())
        ++free;
    typeInto(free, P::Text, QStringLiteral("Lieferung frei Baustelle"));
    ASSERT_TRUE(waitUntil([&] { return grid().cell(P::Typ, free) == QStringLiteral("0"); }));
    typeInto(free + 1, P::Matchcode, QStringLiteral("HS-1-B"));
    ASSERT_TRUE(waitUntil([&] { return grid().cell(P::Typ, free + 1) == QStringLiteral("1"); }));
    EXPECT_EQ(grid().cell(P::Menge, free + 1), QStringLiteral("1"));
    EXPECT_FALSE(grid().cell(P::Text, free + 1).isEmpty());

    // A row dragged above the first: the rows follow, the numbers are given anew.
    const QString draggedText = grid().cell(P::Text, free + 1);
    editor.PositionenStringGrid->verticalHeader()->moveSection(free, 0);
    EXPECT_EQ(grid().cell(P::Text, 1), draggedText);
    EXPECT_EQ(grid().cell(P::Nummer, 1), QStringLiteral("001"));

    editor.SpeichernButton->click();
    EXPECT_FALSE(editor.isModified());
    EXPECT_TRUE(editor.StatusLabel->text().startsWith(QStringLiteral("Gespeichert")));
    EXPECT_TRUE(prompts.answerErrors.isEmpty());

    StringGrid before(P::kColumns);
    before.setGridRowCount(grid().gridRowCount());
    for (int row = 0; row < grid().gridRowCount(); ++row)
        for (int column = 0; column < P::kColumns; ++column)
            before.setCell(column, row, grid().cell(column, row));
    editor.ZurueckButton->click();
    ASSERT_TRUE(editor.loadProject(id, TProjekteEditForm::FromList));
    int compared = 0;
    for (int row = 1; !before.cell(P::Typ, row).isEmpty(); ++row, ++compared) {
        for (int column :
             { P::Typ, P::Format, P::TextOriginal, P::MassArtikel, P::Eigenschaften, P::ArtikelID,
               P::EigenschaftenWerte, P::Lagerbuchungen, P::Nummer, P::Matchcode, P::Text, P::Menge,
               P::MassX, P::MassY, P::EinhPreis, P::StueckPreis, P::BetragNetto })
            EXPECT_EQ(kept(column, grid().cell(column, row)),
                      kept(column, before.cell(column, row)))
                << "row " << row << ", column " << column;
    }
    EXPECT_GE(compared, 12);
    editor.show();
    editor.ZurueckButton->click();
}

// Keys as the dealer types them, each to whatever has the focus in the editor window: the grid,
// or the cell editor the keys before opened. Tab and Return as "\t" and "\r".
void typeKeys(TProjekteEditForm &editor, const QString &keys)
{
    for (const QChar key : keys) {
        QWidget *target = editor.focusWidget();
        ASSERT_NE(target, nullptr);
        if (key == u'\t')
            QTest::keyClick(target, Qt::Key_Tab);
        else if (key == u'\r')
            QTest::keyClick(target, Qt::Key_Return);
        else
            QTest::keyClick(target, key.toLatin1());
    }
}

// After an article number and Return the dealer goes on typing the quantity and the sizes, also
// before the row is filled: the keys land in the new position, not in its greyed article cell.
TEST_F(ProjectEditorTest, KeysTypedAfterAnArticleNumberGoIntoTheNewPosition)
{
    ASSERT_TRUE(editor.loadProject(freeProject(), TProjekteEditForm::FromList));
    editor.resize(1200, 800);
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    editor.showPage(QStringLiteral("Positionen"));
    PositionsGridView *view = editor.PositionenStringGrid;
    int free = 1;
    while (!grid().cell(P::Typ, free).isEmpty())
        ++free;
    QTimer dealer; // confirms the properties the roller shutter asks for
    QObject::connect(&dealer, &QTimer::timeout, &editor, [&] {
        if (editor.Eigenschaften->isVisible())
            editor.Eigenschaften->OKButton->click();
    });
    dealer.start(20);
    QTimer leaver; // leaves the picker without choosing, once it waits for him;
                   // no number typed here has several matches
    int left = 0;
    QObject::connect(&leaver, &QTimer::timeout, &browser, [&] {
        if (browser.isVisible() && !RequestActivity::instance().isBusy()) {
            ++left;
            browser.reject();
        }
    });
    leaver.start(20);

    // Everything typed at once, before the lookup has even begun.
    const qsizetype prices = sent("artikel_preisberechnen.php");
    view->setCurrentIndex(grid().index(grid().modelRow(free), P::Matchcode));
    view->setFocus();
    typeKeys(editor, QStringLiteral("RP-39-PU\r3\t120\t140\r"));
    ASSERT_TRUE(waitUntil([&] {
        return grid().cell(P::MassY, free) == QStringLiteral("140,00")
            && sent("artikel_preisberechnen.php") >= prices + 5;
    }));
    letEventsRun(50);
    EXPECT_EQ(grid().cell(P::Typ, free), QStringLiteral("3"));
    EXPECT_EQ(grid().cell(P::Matchcode, free), QStringLiteral("RP-39-PU"));
    EXPECT_EQ(grid().cell(P::Menge, free), QStringLiteral("3,00"));
    EXPECT_EQ(grid().cell(P::MassX, free), QStringLiteral("120,00"));
    const FormFields last = lastFields(QStringLiteral("artikel_preisberechnen.php"));
    EXPECT_EQ(last.value(QStringLiteral("anzahl")), QStringLiteral("3.00"));
    EXPECT_EQ(last.value(QStringLiteral("massx")), QStringLiteral("120.00"));
    EXPECT_EQ(last.value(QStringLiteral("massy")), QStringLiteral("140.00"));

    // A quantity-only article, the quantity typed once the row is there.
    const int next = free + 1;
    editor.activateWindow(); // back from the properties dialog
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    view->setCurrentIndex(grid().index(grid().modelRow(next), P::Matchcode));
    view->setFocus();
    typeKeys(editor, QStringLiteral("HS-1-B\r"));
    ASSERT_TRUE(waitUntil([&] { return grid().cell(P::Typ, next) == QStringLiteral("1"); }));
    letEventsRun(50);
    typeKeys(editor, QStringLiteral("3\r"));
    ASSERT_TRUE(waitUntil([&] { return grid().cell(P::Menge, next) == QStringLiteral("3,00"); }));
    EXPECT_EQ(grid().cell(P::Matchcode, next), QStringLiteral("HS-1-B"));

    // Nothing found and nothing picked: what was typed after the number goes nowhere.
    const int none = next + 1;
    view->setCurrentIndex(grid().index(grid().modelRow(none), P::Matchcode));
    view->setFocus();
    ASSERT_EQ(left, 0);
    typeKeys(editor, QStringLiteral("GIBT-ES-NICHT\r7\r"));
    ASSERT_TRUE(waitUntil([&] { return left == 1; }));
    letEventsRun(300);
    EXPECT_TRUE(grid().cell(P::Typ, none).isEmpty());
    EXPECT_EQ(grid().cell(P::Matchcode, none), QStringLiteral("GIBT-ES-NICHT"));
    EXPECT_TRUE(grid().cell(P::Menge, none).isEmpty());
    prompts.replies = { Prompts::Reply::No };
    editor.ZurueckButton->click();
}

// A design settings file that cannot be written keeps no window open: the editor closes and gives
// the portal lock back, and the dealer is told once that the column widths were not kept.
TEST_F(ProjectEditorTest, AnUnwritableDesignFileNeverKeepsTheEditorOpen)
{
    const qlonglong id = freeProject();
    const QString design
        = QDir(datenModul.ProgramDir).filePath(QStringLiteral("QuendraTellaroDesign.ini"));
    QFile::remove(design);
    ASSERT_TRUE(QDir().mkpath(design)); // a folder where the file should be
    for (int opening = 0; opening < 2; ++opening) {
        ASSERT_TRUE(editor.loadProject(id, TProjekteEditForm::FromList));
        editor.show();
        const qsizetype releases = sent("projekte_bearbeiter_loeschen.php");
        editor.ZurueckButton->click();
        EXPECT_FALSE(editor.isVisible()) << opening;
        EXPECT_EQ(sent("projekte_bearbeiter_loeschen.php"), releases + 1) << opening;
    }
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages.first().text.startsWith(
        QStringLiteral("Die Spaltenbreiten ließen sich nicht speichern")));
    QDir(design).removeRecursively();
}

// Ctrl+C puts the selected range on the clipboard as tab-separated lines; Ctrl+V writes it cell
// by cell from the current cell on, skipping the cells the row's kind takes no typing in, and
// completes each written cell as if it had been typed.
TEST_F(ProjectEditorTest, CopiedRangeIsTabularTextAndPastedCellsAreCompletedAsTyped)
{
    ASSERT_TRUE(editor.loadProject(freeProject(), TProjekteEditForm::FromList));
    editor.resize(1200, 800);
    editor.show();
    editor.showPage(QStringLiteral("Positionen"));
    PositionsGridView *view = editor.PositionenStringGrid;
    const auto articleRow = [&](int row) { return P::isArticleKind(grid().cell(P::Typ, row)); };
    int first = 1;
    while (!grid().cell(P::Typ, first).isEmpty() && !(articleRow(first) && articleRow(first + 1)))
        ++first;
    ASSERT_TRUE(articleRow(first)) << "the demo project has two article rows in a row";
    const int second = first + 1;

    view->selectionModel()->select(
        QItemSelection(grid().index(grid().modelRow(first), P::Matchcode),
                       grid().index(grid().modelRow(first), P::Menge)),
        QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const QString oneLine = grid().cell(P::Matchcode, first) + u'\t'
        + grid().cell(P::Text, first).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) + u'\t'
        + grid().cell(P::Menge, first);
    EXPECT_EQ(QApplication::clipboard()->text(), oneLine);

    // Two lines from the text column of the first article row: the texts stay, the quantities
    // of both rows are taken, each priced once.
    const QString firstText = grid().cell(P::Text, first);
    const QString secondText = grid().cell(P::Text, second);
    const QString total = editor.BetragNettoEdit->text();
    const qsizetype prices = sent("artikel_preisberechnen.php");
    QApplication::clipboard()->setText(QStringLiteral("geändert\t4\r\nauch\t1,5\r\n"));
    view->setCurrentIndex(grid().index(grid().modelRow(first), P::Text));
    view->clearSelection();
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitForRequests(QStringLiteral("artikel_preisberechnen.php"), prices + 2));
    ASSERT_TRUE(waitUntil([&] { return grid().cell(P::Menge, second) == QStringLiteral("1,50"); }));
    EXPECT_EQ(grid().cell(P::Menge, first), QStringLiteral("4,00"));
    EXPECT_EQ(grid().cell(P::Text, first), firstText);
    EXPECT_EQ(grid().cell(P::Text, second), secondText);
    EXPECT_EQ(sent("artikel_preisberechnen.php"), prices + 2);
    const QList<PortalProcess::Request> priced
        = requests(QStringLiteral("artikel_preisberechnen.php"));
    EXPECT_EQ(priced[priced.size() - 2].fields.value(QStringLiteral("anzahl")),
              QStringLiteral("4.00"));
    EXPECT_EQ(priced.last().fields.value(QStringLiteral("anzahl")), QStringLiteral("1.50"));
    EXPECT_NE(editor.BetragNettoEdit->text(), total);
    EXPECT_TRUE(editor.isModified());

    // Three lines into "Bezeichnung" a few rows below the last position: the first completion
    // closes the gap above, and the other two are still completed in the rows they moved to.
    int last = first;
    while (!grid().cell(P::Typ, last + 1).isEmpty())
        ++last;
    ASSERT_GE(grid().gridRowCount(), last + 6);
    QApplication::clipboard()->setText(QStringLiteral("A\r\nB\r\nC"));
    view->setCurrentIndex(grid().index(grid().modelRow(last + 3), P::Text));
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return grid().cell(P::Typ, last + 3) == QStringLiteral("0"); }));
    letEventsRun(50);
    for (const int line : { 0, 1, 2 }) {
        EXPECT_EQ(grid().cell(P::Typ, last + 1 + line), QStringLiteral("0")) << line;
        EXPECT_EQ(grid().cell(P::Text, last + 1 + line), QString(QChar(u'A' + line))) << line;
    }
    prompts.replies = { Prompts::Reply::No };
    editor.ZurueckButton->click();
}

// What is still in the cell editor counts, whichever way the dealer saves or closes: it is
// priced before the save, and the close box asks about it.
TEST_F(ProjectEditorTest, ACellStillBeingTypedIsPricedBeforeASaveAndAskedAboutOnClose)
{
    const qlonglong id = freeProject();
    ASSERT_TRUE(editor.loadProject(id, TProjekteEditForm::FromList));
    editor.resize(1200, 800);
    editor.show();
    QApplication::setActiveWindow(&editor);
    editor.showPage(QStringLiteral("Positionen"));
    int row = 1;
    while (!grid().cell(P::Typ, row).isEmpty() && grid().cell(P::Typ, row) != QStringLiteral("1"))
        ++row;
    ASSERT_EQ(grid().cell(P::Typ, row), QStringLiteral("1")) << "a position priced per piece";
    PositionsGridView *view = editor.PositionenStringGrid;
    const auto typeWithoutReturn = [&](const QString &text) {
        const QModelIndex cell = grid().index(grid().modelRow(row), P::Menge);
        view->setCurrentIndex(cell);
        view->edit(cell);
        auto *input = qobject_cast<QLineEdit *>(view->viewport()->focusWidget());
        ASSERT_NE(input, nullptr);
        input->selectAll();
        QTest::keyClicks(input, text);
    };
    const QString saved = QStringLiteral("projekte_positionen_speichern.php");
    const auto savedCell = [&](const char *field) {
        return lastFields(saved).value(QString::fromLatin1(field) + QString::number(row));
    };

    // "Speichern" clicked while typing: the quantity is priced first and saved with its price.
    typeWithoutReturn(QStringLiteral("5"));
    qsizetype prices = sent("artikel_preisberechnen.php");
    const qsizetype saves = sent("projekte_positionen_speichern.php");
    QTest::mouseClick(editor.SpeichernButton, Qt::LeftButton);
    ASSERT_EQ(sent("projekte_positionen_speichern.php"), saves + 1);
    EXPECT_EQ(sent("artikel_preisberechnen.php"), prices + 1);
    const QLabel &status = *editor.StatusLabel;
    ASSERT_TRUE(status.text().startsWith(QStringLiteral("Gespeichert um ")))
        << status.text().toStdString();
    EXPECT_LE(status.fontMetrics().horizontalAdvance(status.text()), status.contentsRect().width())
        << "the status fits its one line";
    EXPECT_EQ(savedCell("menge"), QStringLiteral("5.00"));
    const double perPiece = numberLocale().toDouble(grid().cell(P::StueckPreis, row));
    EXPECT_EQ(savedCell("betragnetto"), QString::number(5 * perPiece, 'f', 2));

    // The close box while typing: asked about, priced and saved while the project is open.
    typeWithoutReturn(QStringLiteral("7"));
    prices = sent("artikel_preisberechnen.php");
    prompts.questions.clear();
    prompts.replies = { Prompts::Reply::Yes };
    editor.close();
    EXPECT_FALSE(editor.isVisible());
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_EQ(prompts.questions.first().text,
              QStringLiteral("Möchten Sie die Änderungen speichern ?"));
    EXPECT_EQ(sent("artikel_preisberechnen.php"), prices + 1);
    ASSERT_EQ(sent("projekte_positionen_speichern.php"), saves + 2);
    EXPECT_EQ(savedCell("menge"), QStringLiteral("7.00"));
    EXPECT_EQ(savedCell("betragnetto"), QString::number(7 * perPiece, 'f', 2));
    // and nothing of the edit runs after the lock is given back
    const qsizetype afterClose = sent("artikel_preisberechnen.php");
    letEventsRun(100);
    EXPECT_EQ(sent("artikel_preisberechnen.php"), afterClose);
}

// Unsaved changes are kept in a journal about a second after they are made; what a crash left
// there is offered back on the next opening: "Ja" shows it as changed, "Nein" keeps the
// portal's state and sets the journal aside. A save or a deliberate "Nein" on closing ends it.
TEST_F(ProjectEditorTest, AJournalKeepsUnsavedWorkUntilItIsSavedOrDropped)
{
    const qlonglong id = freeProject();
    const ProjectJournal journal(datenModul.ProgramDir, datenModul.Benutzer, id);
    ASSERT_TRUE(editor.loadProject(id, TProjekteEditForm::FromList));
    editor.show();
    int row = 1;
    while (!grid().cell(P::Typ, row).isEmpty() && grid().cell(P::Typ, row) != QStringLiteral("1"))
        ++row;
    ASSERT_EQ(grid().cell(P::Typ, row), QStringLiteral("1"));
    const QString quantity = grid().cell(P::Menge, row);
    typeInto(row, P::Menge, QStringLiteral("17"));
    ASSERT_TRUE(waitUntil([&] { return grid().cell(P::Menge, row) == QStringLiteral("17,00"); }));
    const QString amount = grid().cell(P::BetragNetto, row);
    QTest::keyClicks(editor.StammdatenPage->KomissionEdit, QStringLiteral(" Nachtrag"));
    const QString commission = editor.StammdatenPage->KomissionEdit->text();
    ASSERT_TRUE(waitUntil([&] { return journal.exists(); }, 3000));
    letEventsRun(1200); // the last change written too
    QFile file(journal.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray leftByACrash = file.readAll();
    file.close();

    // "Nein" on closing drops the work and its journal.
    prompts.replies = { Prompts::Reply::No };
    editor.ZurueckButton->click();
    ASSERT_FALSE(editor.isVisible());
    EXPECT_FALSE(journal.exists());

    // What a crash leaves: "Nein" keeps the portal's state and sets the journal aside.
    const auto crashLeft = [&] {
        QFile again(journal.filePath());
        ASSERT_TRUE(again.open(QIODevice::WriteOnly));
        again.write(leftByACrash);
    };
    crashLeft();
    prompts.questions.clear();
    prompts.answers = { false };
    ASSERT_TRUE(editor.loadProject(id, TProjekteEditForm::FromList));
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_TRUE(prompts.questions.first().text.startsWith(
        QStringLiteral("Für dieses Projekt gibt es nicht gespeicherte Änderungen vom ")));
    EXPECT_TRUE(prompts.questions.first().text.endsWith(QStringLiteral(". Wiederherstellen?")));
    EXPECT_TRUE(prompts.questions.first().defaultYes);
    EXPECT_EQ(grid().cell(P::Menge, row), quantity);
    EXPECT_FALSE(editor.isModified());
    EXPECT_FALSE(journal.exists());
    EXPECT_TRUE(QFile::exists(journal.filePath() + QStringLiteral(".beiseite")));
    editor.reject();

    // "Ja": the kept state, marked changed, and a save sends it and ends the journal.
    crashLeft();
    prompts.answers = { true };
    ASSERT_TRUE(editor.loadProject(id, TProjekteEditForm::FromList));
    editor.show();
    EXPECT_EQ(grid().cell(P::Menge, row), QStringLiteral("17,00"));
    EXPECT_EQ(grid().cell(P::BetragNetto, row), amount);
    EXPECT_EQ(editor.StammdatenPage->KomissionEdit->text(), commission);
    EXPECT_TRUE(editor.isModified());
    editor.SpeichernButton->click();
    EXPECT_FALSE(editor.isModified());
    EXPECT_FALSE(journal.exists());
    EXPECT_EQ(lastFields(QStringLiteral("projekte_positionen_speichern.php"))
                  .value(QStringLiteral("menge") + QString::number(row)),
              QStringLiteral("17.00"));
    EXPECT_EQ(
        lastFields(QStringLiteral("projekte_speichern.php")).value(QStringLiteral("komission")),
        commission);
    editor.ZurueckButton->click();
    EXPECT_FALSE(editor.isVisible());
}

TEST_F(ProjectEditorTest, ChangesAreNotDroppedWithoutAskingAndAnAddressIsChosenAndRemoved)
{
    const qlonglong id = freeProject();
    ASSERT_TRUE(editor.loadProject(id, TProjekteEditForm::FromList));
    editor.show();

    // A delivery address chosen by double click, then removed with "L".
    editor.StammdatenPage->LsAdresseButton->click();
    ASSERT_EQ(editor.currentPage(), QStringLiteral("Adressen"));
    StringGrid &addresses = editor.AdressenPage->addresses();
    ASSERT_GE(addresses.gridRowCount(), 2);
    const QRect first = editor.AdressenPage->AdressenStringGrid->visualRect(addresses.index(0, 1));
    QTest::mouseClick(editor.AdressenPage->AdressenStringGrid->viewport(), Qt::LeftButton, {},
                      first.center());
    QTest::mouseDClick(editor.AdressenPage->AdressenStringGrid->viewport(), Qt::LeftButton, {},
                       first.center());
    EXPECT_EQ(editor.currentPage(), QStringLiteral("Stammdaten"));
    EXPECT_TRUE(
        editor.StammdatenPage->AdressanschriftMemo->toPlainText().startsWith(addresses.cell(1, 1)));
    EXPECT_EQ(QString::number(editor.header().AdressID), addresses.cell(0, 1));
    editor.StammdatenPage->AdressenanschriftLoeschenButton->click();
    EXPECT_TRUE(editor.StammdatenPage->AdressanschriftMemo->toPlainText().isEmpty());
    EXPECT_EQ(editor.header().AdressID, 0);
    EXPECT_TRUE(editor.isModified());

    // "Abbrechen" keeps the window open with the changes; "Nein" closes without saving.
    const qsizetype saves = sent("projekte_speichern.php");
    prompts.replies = { Prompts::Reply::Cancel };
    editor.ZurueckButton->click();
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_EQ(prompts.questions.first().text,
              QStringLiteral("Möchten Sie die Änderungen speichern ?"));
    EXPECT_TRUE(editor.isVisible());
    prompts.replies = { Prompts::Reply::No };
    editor.ZurueckButton->click();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(sent("projekte_speichern.php"), saves);

    // "Ja" saves first: the header now without a delivery address.
    ASSERT_TRUE(editor.loadProject(id, TProjekteEditForm::FromList));
    editor.show();
    QTest::keyClicks(editor.StammdatenPage->KomissionEdit, QStringLiteral(" 2. BA"));
    prompts.replies = { Prompts::Reply::Yes };
    editor.ZurueckButton->click();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(sent("projekte_speichern.php"), saves + 1);
    EXPECT_TRUE(lastFields(QStringLiteral("projekte_speichern.php"))
                    .value(QStringLiteral("komission"))
                    .endsWith(QStringLiteral(" 2. BA")));
}

} // namespace

namespace {

class ProjectEditorPickerTest : public ProjectEditorTest
{
};

// Several articles match what was typed: the browser opens as a picker, and the three chosen
// land in its order, the first in the row typed into.
TEST_F(ProjectEditorPickerTest, ThreeArticlesPickedLandInThePickersOrder)
{
    ASSERT_TRUE(editor.loadProject(freeProject(), TProjekteEditForm::FromList));
    editor.resize(1200, 800);
    editor.show();
    editor.showPage(QStringLiteral("Positionen"));
    int free = 1;
    while (!grid().cell(P::Typ, free).isEmpty())
        ++free;

    QList<qlonglong> offered;
    QTimer dealer;
    QObject::connect(&dealer, &QTimer::timeout, &browser, [&] {
        // Each motor asks for its radio system once: the first value offered is taken.
        if (editor.Eigenschaften->isVisible()) {
            editor.Eigenschaften->OKButton->click();
            return;
        }
        if (!offered.isEmpty() || !browser.isVisible() || browser.articleList().LoadedFirstRow != 1
            || browser.articleGrid().gridRowCount() < 4)
            return;
        for (int row = 1; row <= 3; ++row) {
            offered.append(browser.articleList().articleId(row));
            const QRect cell = browser.ArtikelStringGrid->visualRect(
                browser.articleGrid().index(row - 1, ArticleList::ColumnArtikelnummer));
            QTest::mouseClick(browser.ArtikelStringGrid->viewport(), Qt::LeftButton,
                              row == 1 ? Qt::NoModifier : Qt::ControlModifier, cell.center());
        }
        QTest::keyClick(browser.ArtikelStringGrid, Qt::Key_Return);
    });
    dealer.start(50);
    typeInto(free, P::Matchcode, QStringLiteral("RM-60*"));
    ASSERT_TRUE(waitUntil([&] { return grid().cell(P::Typ, free + 2) == QStringLiteral("1"); }));
    EXPECT_EQ(browser.ArtikelSuchEdit->text(), QStringLiteral("RM-60*"));
    EXPECT_EQ(browser.PickMode, TArtikelForm::Browse);
    ASSERT_EQ(offered.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(grid().cell(P::ArtikelID, free + i).toLongLong(), offered[i]) << i;
    // The dealer types the quantity of the first of them next.
    ASSERT_TRUE(waitUntil([&] {
        return editor.PositionenStringGrid->currentIndex()
            == grid().index(grid().modelRow(free), P::Menge);
    }));
    editor.SpeichernButton->click();
    editor.ZurueckButton->click();
}

// The project was released and deleted on another workstation meanwhile: the save is refused, the
// dealer is told, and the window stays open with everything typed.
TEST_F(ProjectEditorPickerTest, ARefusedSaveIsReportedAndLosesNothing)
{
    const qlonglong id = freeProject();
    ASSERT_TRUE(editor.loadProject(id, TProjekteEditForm::FromList));
    editor.show();
    QTest::keyClicks(editor.StammdatenPage->KomissionEdit, QStringLiteral(" (neu)"));
    const QString commission = editor.StammdatenPage->KomissionEdit->text();
    const int rows = grid().gridRowCount();
    session.get(QStringLiteral("/programm/funktionen_xml/projekte/projekte_freigeben.php"));
    session.post(QStringLiteral("/programm/funktionen_xml/projekte/projekte_loeschen.php"),
                 { { QStringLiteral("id"), QString::number(id) } });

    editor.SpeichernZurueckButton->click();
    EXPECT_TRUE(editor.isVisible());
    ASSERT_EQ(prompts.answerErrors.size(), 1);
    EXPECT_EQ(editor.StatusLabel->text(), QStringLiteral("Nicht gespeichert."));
    EXPECT_TRUE(editor.isModified());
    EXPECT_EQ(editor.StammdatenPage->KomissionEdit->text(), commission);
    EXPECT_EQ(grid().gridRowCount(), rows);

    prompts.replies = { Prompts::Reply::No };
    editor.ZurueckButton->click();
    EXPECT_FALSE(editor.isVisible());
}

} // namespace

namespace {

// The header came and took the lock, the positions did not: the project is not opened, and the
// lock goes back. Empty positions in an open editor could be saved over the real ones.
TEST(ProjectEditorFaultsTest, PositionsThatDoNotComeOpenNothingAndGiveTheLockBack)
{
    const std::string projects = "programm/funktionen_xml/projekte/";
    const std::string positions = projects + "projekte_positionen_anzeigen.php";
    const std::string unlock = projects + "projekte_bearbeiter_loeschen.php";
    CannedPortal portal;
    portal.datenModul.Benutzer = QStringLiteral("K10001");
    portal.datenModul.ComputerName = QStringLiteral("PC1");
    portal.notice.cancelWhenShown = true; // the dealer gives up at the first failure
    portal.answer(projects + "projekte_anzeigen_detail.php",
                  "<daten><kopf><Datensaetze>1</Datensaetze><Fehler>0</Fehler><KundenID>1"
                  "</KundenID><AdressID>0</AdressID><IstAbgeschlossen>0</IstAbgeschlossen>"
                  "<Dokumentenbezeichnung>Angebot 7</Dokumentenbezeichnung><Datum>01.12.2026"
                  "</Datum><Komission>Bau</Komission><Sachbearbeiter/><Lieferart>0</Lieferart>"
                  "<Bearbeiter>K10001@PC1</Bearbeiter><Kundenanschrift/><Adressanschrift/>"
                  "<BetragNetto>0,00</BetragNetto></kopf></daten>",
                  "text/xml");
    portal.answer(unlock, "<daten><kopf><Fehler>0</Fehler></kopf></daten>", "text/xml");
    TArtikelForm browser(*portal.portal);
    TProjekteEditForm editor(*portal.portal, browser);
    const struct
    {
        const char *fault;
        std::string body;
        int status;
    } cases[] = {
        { "server error", "kaputt", 500 },
        { "error answer",
          "<daten><kopf><Datensaetze>0</Datensaetze><Fehler>1</Fehler><Fehlermeldung>Keine "
          "Positionen</Fehlermeldung></kopf></daten>",
          200 },
    };
    int unlocks = 0;
    for (const auto &c : cases) {
        portal.answer(positions, c.body, "text/xml", c.status);
        portal.prompts.messages.clear();
        portal.prompts.answerErrors.clear();
        EXPECT_FALSE(editor.openProject(7, TProjekteEditForm::FromList)) << c.fault;
        EXPECT_FALSE(editor.isVisible()) << c.fault;
        EXPECT_EQ(portal.hits(unlock), ++unlocks) << c.fault;
        // the dealer was told
        EXPECT_EQ(portal.prompts.messages.size() + portal.prompts.answerErrors.size(), 1)
            << c.fault;
    }
}

} // namespace
