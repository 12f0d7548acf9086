/*
 * Drives the position commands of the project editor against a demo portal, from single text and
 * article rows to copied blocks, undo and a portal that cannot be reached. A fixture timer plays
 * the dealer: on its ticks it runs the current answer callback, which deals with the window that
 * is open, while the test body starts a command and waits for row counts and closed windows. A
 * test therefore sets answer before it starts a command that opens a window. Later fixtures extend
 * the first with the Multi window, snapshots of the editor and switching the portal off and on.
 */
#include "core/editor/PositionCommands.h"

#include "EditorFixture.h"
#include "core/articles/ArticleList.h"
#include "core/documents/PrintData.h"
#include "core/editor/MultiEntry.h"
#include "gui/articles/TProjekteEditFormPositionenEigenschaften.h"
#include "gui/editor/AddressesPage.h"
#include "gui/editor/MasterDataPage.h"
#include "gui/editor/PositionButtons.h"
#include "gui/editor/TProjekteEditFormPositionenMulti.h"
#include "gui/editor/TProjekteEditFormPositionenText.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Every command of the button row against the demo portal, through its button or its shortcut,
// with the windows it opens answered as the dealer would.
class PositionCommandsTest : public EditorFixture
{
protected:
    PositionCommandsTest()
    {
        // The timer keeps ticking inside the event loop of a modal window, which is what lets a
        // test deal with a window that blocks the code that opened it.
        QObject::connect(&dealer, &QTimer::timeout, &editor, [this] {
            // A window nobody answers fails the test instead of hanging it.
            QWidget *modal = QApplication::activeModalWidget();
            // The clock runs as long as ticks find some modal window, and only a tick without one
            // resets it. Windows that follow each other without such a gap share the 20 seconds.
            if (!modal)
                waiting.invalidate();
            else if (!waiting.isValid())
                waiting.start();
            else if (waiting.elapsed() > 20000) {
                ADD_FAILURE() << "unanswered: " << modal->windowTitle().toStdString();
                // The clock is not restarted here, so a modal window still open behind this one is
                // closed on the next tick instead of after another 20 seconds.
                modal->close();
                return;
            }
            // Runs on tick after tick, whether or not the expected window is up. An answer has to
            // do nothing when it comes too early, and one that must act only once needs its own
            // mark, such as a step counter or a list that is no longer empty.
            if (answer)
                answer();
        });
        dealer.start(30);
        // The default answer covers tests that only type articles: the properties window of a
        // configurable article is accepted with the values it offers.
        answer = [this] { confirmProperties(); };
    }

    // The new quote has no positions, so the tests that use it can count rows from 1.
    void openQuote(const QString &commission) { openProject(session.newQuote(commission)); }
    void openProject(qlonglong id)
    {
        // ASSERT_TRUE returns from this helper alone, which is why the helper is void; the test
        // body carries on after a failure here.
        ASSERT_TRUE(editor.loadProject(id, TProjekteEditForm::FromList));
        editor.resize(1200, 800);
        editor.show();
        // The commands need the positions page in front, because the tests send clicks, keys and
        // focus to its grid.
        editor.showPage(QStringLiteral("Positionen"));
    }
    PositionsGridView *view() { return editor.PositionenStringGrid; }
    PositionButtons *buttons() { return editor.PositionenButtons; }
    // Rows are positions counted from 1, as in grid().cell(); modelRow() turns them into the
    // model's rows, which start at 0. Position 1 is model row 0. The row after the last position
    // is also valid and is where tests append.
    void setCurrentRow(int row)
    {
        view()->setCurrentIndex(grid().index(grid().modelRow(row), P::Text));
    }
    // A command may open modal windows: it starts from the event loop, as a click does, while
    // the test waits for its outcome.
    void click(QPushButton *button)
    {
        QTimer::singleShot(0, button, [button] { button->click(); });
    }
    // Focus and key belong to the same posted step: a window closed in between may have left the
    // focus elsewhere, and the key must reach the grid. The function returns before the key is
    // pressed, so the caller has to wait for the outcome.
    void shortcut(Qt::Key key)
    {
        QTimer::singleShot(0, view(), [this, key] {
            view()->setFocus();
            QTest::keyClick(view(), key, Qt::ControlModifier);
        });
    }
    // The row count alone does not show that a command is over, as a window of the same command
    // may still be open when the count is reached. Tests therefore wait for both. The browser is
    // asked for separately from the modal windows.
    bool idle() { return !QApplication::activeModalWidget() && !browser.isVisible(); }

    // Chooses these rows of the browser's list once it shows them, and confirms with Return.
    // Returns whether it did; the articles chosen are appended to chosen.
    bool pickRows(const QList<int> &rows, QList<qlonglong> &chosen)
    {
        // A visible browser may not have its list yet. Returning false leaves the choice to a
        // later tick, once the rows from the first one on are loaded.
        if (!browser.isVisible() || browser.articleList().LoadedFirstRow != 1)
            return false;
        // Every row is checked before the first click, so a list that is only partly there leaves
        // both the selection and chosen untouched. Callers rely on this, because they read an
        // empty chosen as "not picked yet".
        for (const int row : rows)
            if (browser.articleList().articleId(row) == 0)
                return false;
        for (const int row : rows) {
            // Noted before Return is pressed, while the browser still shows the list the row
            // numbers refer to.
            chosen.append(browser.articleList().articleId(row));
            // List rows count from 1 and model rows from 0: row 2 is clicked at index 1.
            const QRect cell = browser.ArtikelStringGrid->visualRect(
                browser.articleGrid().index(row - 1, ArticleList::ColumnArtikelnummer));
            // The first click replaces whatever was selected, and the further ones add to it with
            // Ctrl. For rows 2 and 3 that is a plain click on 2 and a Ctrl click on 3.
            QTest::mouseClick(browser.ArtikelStringGrid->viewport(), Qt::LeftButton,
                              row == rows.first() ? Qt::NoModifier : Qt::ControlModifier,
                              cell.center());
        }
        QTest::keyClick(browser.ArtikelStringGrid, Qt::Key_Return);
        return true;
    }
    // Writes the text into the text window and confirms.
    bool writeText(const QString &text)
    {
        if (!editor.TextDialog->isVisible())
            return false;
        // Kept before it is overwritten, so that a test can check what the window offered: nothing
        // for a new text, the row's present text when editing.
        shownText = editor.TextDialog->ZellentextMemo->toPlainText();
        editor.TextDialog->ZellentextMemo->setPlainText(text);
        editor.TextDialog->OKButton->click();
        return true;
    }
    // Confirms the properties window as it is offered.
    bool confirmProperties()
    {
        if (!editor.Eigenschaften->isVisible())
            return false;
        // Counted so that a test can tell whether several rows of one article asked for the
        // properties once or once per row.
        ++propertyDialogs;
        editor.Eigenschaften->OKButton->click();
        return true;
    }

    // The total the editor shows, against the amounts of its rows.
    void expectTotalOfRows()
    {
        // The sum is built from the amounts as the cells show them, read in the program's number
        // format. Text rows are left out by their kind.
        double sum = 0;
        for (int row = 1; row <= positionCount(); ++row)
            if (P::isArticleKind(grid().cell(P::Typ, row)))
                sum += numberLocale().toDouble(grid().cell(P::BetragNetto, row));
        // Compared as formatted text with two decimals, so the display format is checked too and
        // tiny floating-point differences in the sum do not matter.
        EXPECT_EQ(editor.BetragNettoEdit->text(),
                  FormatNumber(QStringLiteral("0.00"), sum, numberLocale()));
    }
    // Knows only articles entered through typeArticle(). For a text row, an empty row or an
    // article that came in another way the result is an empty string.
    QString articleNumberOf(int row)
    {
        const QString id = grid().cell(P::ArtikelID, row);
        return id.isEmpty() ? QString() : articleNumbers.value(id.toLongLong());
    }
    // A position typed by its article number into an empty row.
    void typeArticle(int row, const QString &number)
    {
        // The number goes into the Matchcode cell, and the lookup then fills the article's ID,
        // which is the sign waited for. If the article has properties, the answer in force at that
        // moment has to confirm them.
        typeInto(row, P::Matchcode, number);
        ASSERT_TRUE(waitUntil([&] { return !grid().cell(P::ArtikelID, row).isEmpty(); }));
        // Remembers the number under the article's ID, so that articleNumberOf() can recognise the
        // article after rows have moved.
        articleNumbers.insert(grid().cell(P::ArtikelID, row).toLongLong(), number);
    }

    QTimer dealer;
    // Valid only while a modal window is up; see the timer in the constructor.
    QElapsedTimer waiting;
    // What the dealer does on the next ticks. An empty function means nothing is answered, and a
    // modal window then fails the test after 20 seconds.
    std::function<void()> answer;
    // The text the text window held when writeText() last replaced it.
    QString shownText;
    int propertyDialogs = 0;
    // Article ID to the number typed for it, filled by typeArticle().
    QHash<qlonglong, QString> articleNumbers;
};

// "5" typed into the quantity of a row priced for 3, and "Text" clicked while the cell is still
// being typed: the quantity is completed and priced first, as its own step, so that one Ctrl+Z
// takes back only the text, and "Speichern" sends the quantity with its own amount.
TEST_F(PositionCommandsTest, ACommandOverATypedCellCompletesTheCellFirst)
{
    openQuote(QStringLiteral("Tippen und Befehl"));
    typeArticle(1, QStringLiteral("HS-1-B"));
    typeInto(1, P::Menge, QStringLiteral("3"));
    // The cell turns from "3" into "3,00" when the entry has been completed, so the amount read
    // next belongs to a quantity of three.
    ASSERT_TRUE(waitUntil([&] { return grid().cell(P::Menge, 1) == QStringLiteral("3,00"); }));
    // The price of one piece, taken from the row itself, so the test does not depend on the
    // portal's price list. An amount of 30,00 would give 10 per piece and an expected 50,00 for
    // five.
    const double piece = numberLocale().toDouble(grid().cell(P::BetragNetto, 1)) / 3;
    ASSERT_GT(piece, 0);

    const QModelIndex quantity = grid().index(grid().modelRow(1), P::Menge);
    view()->setCurrentIndex(quantity);
    view()->edit(quantity);
    // The line edit that edit() has opened in the cell.
    auto *input = qobject_cast<QLineEdit *>(view()->viewport()->focusWidget());
    ASSERT_NE(input, nullptr);
    input->selectAll();
    // No Return or Tab follows: the cell stays open with "5" in it when the button is clicked, and
    // that is the case under test.
    QTest::keyClicks(input, QStringLiteral("5"));
    answer = [&] { writeText(QStringLiteral("Montage bauseits")); };
    click(buttons()->TextBitBtn);
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 2 && idle(); }));
    // Finds the article by its kind, because the inserted text row shifts it. Returns 0 if there
    // is none.
    const auto articleRow = [&] {
        for (int row = 1; row <= positionCount(); ++row)
            if (grid().cell(P::Typ, row) == QStringLiteral("1"))
                return row;
        return 0;
    };
    // An amount left over from the quantity of three would differ from this one, so the check
    // shows that the row was priced anew.
    const QString amountOfFive = FormatNumber(QStringLiteral("0.00"), 5 * piece, numberLocale());
    EXPECT_EQ(grid().cell(P::Menge, articleRow()), QStringLiteral("5,00"));
    EXPECT_EQ(grid().cell(P::BetragNetto, articleRow()), amountOfFive);

    // If the completed cell and the text were one step, this would also bring back the quantity of
    // three.
    editor.UndoAction->trigger();
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 1 && idle(); }));
    EXPECT_EQ(grid().cell(P::Menge, 1), QStringLiteral("5,00"));
    EXPECT_EQ(grid().cell(P::BetragNetto, 1), amountOfFive);
    ASSERT_TRUE(editor.save());
    const FormFields saved = lastFields(QStringLiteral("projekte_positionen_speichern.php"));
    // The portal gets numbers with a point, while the grid shows "5,00" with a comma.
    EXPECT_EQ(saved.value(QStringLiteral("menge1")), QStringLiteral("5.00"));
    EXPECT_EQ(saved.value(QStringLiteral("betragnetto1")), QString::number(5 * piece, 'f', 2));
    editor.reject();
}

// Takes one project through the commands in a row, each block building on the rows the one before
// left: a text; two articles above it; a third article between; rows 2 and 3 deleted, leaving one
// article and the text; the article deleted; and finally a second text above the first. Moving a
// block changes the row numbers in those after it.
TEST_F(PositionCommandsTest, TextArticleEditAndDeleteThroughButtonsAndShortcuts)
{
    openQuote(QStringLiteral("Befehle"));
    EXPECT_EQ(buttons()->KonfigBitBtn->toolTip(), QStringLiteral("Artikel Konfigurieren STRG+K"));

    // "Text" (Ctrl+T) on the empty project: a text row at row 1.
    answer = [&] { writeText(QStringLiteral("Angebot für\nHaus Berger")); };
    shortcut(Qt::Key_T);
    ASSERT_TRUE(waitUntil([&] { return grid().cell(P::Typ, 1) == QStringLiteral("0"); }));
    // The cell holds line ends as CR LF although the window was given a plain LF. When the text is
    // edited later the window shows LF again.
    EXPECT_EQ(grid().cell(P::Text, 1), QStringLiteral("Angebot für\r\nHaus Berger"));
    EXPECT_TRUE(shownText.isEmpty());
    EXPECT_TRUE(editor.isModified());

    // "Artikel" (button) with row 1 current: two articles above the text, in the browser's
    // order, each priced.
    QList<qlonglong> chosen;
    const qsizetype prices = sent("artikel_preisberechnen.php");
    // One answer serves two kinds of window: properties are confirmed whenever they appear, and
    // the browser is used only while chosen is still empty, so the choice is made once.
    answer = [&] {
        if (!confirmProperties() && chosen.isEmpty())
            pickRows({ 2, 3 }, chosen);
    };
    setCurrentRow(1);
    click(buttons()->ArtikelBitBtn);
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 3 && idle(); }));
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(grid().cell(P::ArtikelID, 1).toLongLong(), chosen[0]);
    EXPECT_EQ(grid().cell(P::ArtikelID, 2).toLongLong(), chosen[1]);
    EXPECT_EQ(grid().cell(P::Typ, 3), QStringLiteral("0"));
    // The articles went in above the text, so the second article carries the second number.
    EXPECT_EQ(grid().cell(P::Nummer, 2), QStringLiteral("002"));
    // The count before the command is the baseline. Two articles must have caused at least two
    // price requests.
    EXPECT_GE(sent("artikel_preisberechnen.php"), prices + 2);
    for (int row : { 1, 2 })
        EXPECT_GT(numberLocale().toDouble(grid().cell(P::BetragNetto, row)), 0) << row;
    expectTotalOfRows();

    // Ctrl+A with row 3 current: one more article between the two and the text.
    chosen.clear();
    answer = [&] {
        if (!confirmProperties() && chosen.isEmpty())
            pickRows({ 4 }, chosen);
    };
    // Row 3 is the text row, and new articles go in above the current row, so the article becomes
    // row 3 and the text row 4.
    setCurrentRow(3);
    shortcut(Qt::Key_A);
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 4 && idle(); }));
    ASSERT_EQ(chosen.size(), 1);
    // Kept to recognise the first article after the rows below it are deleted.
    const qlonglong first = grid().cell(P::ArtikelID, 1).toLongLong();
    EXPECT_EQ(grid().cell(P::ArtikelID, 3).toLongLong(), chosen[0]);
    EXPECT_EQ(grid().cell(P::Typ, 4), QStringLiteral("0"));
    expectTotalOfRows();

    // "Text bearbeiten" (Ctrl+B, then the button) on the text row shows its text; on an article
    // row it does nothing.
    answer = [&] { writeText(QStringLiteral("Angebot für Haus Berger, 2. Fassung")); };
    setCurrentRow(4);
    shortcut(Qt::Key_B);
    // The old text ends in "r" and the new one in "g", so the last letter shows that the change
    // has arrived.
    ASSERT_TRUE(waitUntil([&] { return grid().cell(P::Text, 4).endsWith(u'g') && idle(); }));
    EXPECT_EQ(shownText, QStringLiteral("Angebot für\nHaus Berger"));
    answer = [&] { writeText(QStringLiteral("Angebot & Lieferung")); };
    click(buttons()->BearbeitenBitBtn);
    ASSERT_TRUE(waitUntil(
        [&] { return grid().cell(P::Text, 4) == QStringLiteral("Angebot & Lieferung"); }));
    const QString articleText = grid().cell(P::Text, 1);
    setCurrentRow(1);
    click(buttons()->BearbeitenBitBtn);
    // When nothing is meant to happen there is no outcome to wait for. The event loop gets 200 ms
    // in which a wrongly opened window would appear.
    letEventsRun(200);
    EXPECT_FALSE(editor.TextDialog->isVisible());
    EXPECT_EQ(grid().cell(P::Text, 1), articleText);

    // "Löschen" (button) of rows 2 to 3: the rows after move up and are numbered anew.
    view()->selectionModel()->select(QItemSelection(grid().index(grid().modelRow(2), P::Text),
                                                    grid().index(grid().modelRow(3), P::Menge)),
                                     QItemSelectionModel::ClearAndSelect);
    // The selection covers the cells from Text to Menge in two rows, not whole rows. Every row it
    // touches is deleted.
    click(buttons()->LoeschenBitBtn);
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 2; }));
    EXPECT_EQ(grid().cell(P::ArtikelID, 1).toLongLong(), first);
    EXPECT_EQ(grid().cell(P::Nummer, 1), QStringLiteral("001"));
    EXPECT_EQ(grid().cell(P::Typ, 2), QStringLiteral("0"));
    expectTotalOfRows();

    // Ctrl+D on the current row alone.
    view()->clearSelection();
    // With no selection left, the current row decides what is deleted.
    setCurrentRow(1);
    shortcut(Qt::Key_D);
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 1; }));
    EXPECT_EQ(grid().cell(P::Typ, 1), QStringLiteral("0"));
    EXPECT_EQ(editor.BetragNettoEdit->text(), QStringLiteral("0,00"));

    // "Text" (button): left with "Abbrechen" nothing goes in; with "OK" a row above row 1.
    bool cancelled = false;
    answer = [&] {
        if (editor.TextDialog->isVisible()) {
            editor.TextDialog->AbbrechenButton->click();
            cancelled = true;
        }
    };
    click(buttons()->TextBitBtn);
    // Cancelling changes no row, so the flag is what shows that the window was open and has been
    // left. Without it the wait would end before the window came up.
    ASSERT_TRUE(waitUntil([&] { return cancelled && idle(); }));
    EXPECT_EQ(positionCount(), 1);
    answer = [&] { writeText(QStringLiteral("Vorbemerkung")); };
    setCurrentRow(1);
    click(buttons()->TextBitBtn);
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 2 && idle(); }));
    EXPECT_EQ(grid().cell(P::Text, 1), QStringLiteral("Vorbemerkung"));
    answer = nullptr;
    // The rows were not saved, so "Zurück" asks about them; this is the reply it gets.
    prompts.replies = { Prompts::Reply::No };
    editor.ZurueckButton->click();
}

// The price of a radio motor depends on its radio system: confirmed with the other system, the
// values, the description and the amount change at once.
TEST_F(PositionCommandsTest, ConfiguringPricesTheRowAtOnce)
{
    openQuote(QStringLiteral("Konfiguration"));
    answer = [&] { confirmProperties(); }; // the first pricing takes "433 MHz"
    typeArticle(1, QStringLiteral("RM-60-10-F"));
    typeInto(1, P::Menge, QStringLiteral("2"));
    ASSERT_TRUE(waitUntil([&] { return grid().cell(P::Menge, 1) == QStringLiteral("2,00"); }));
    ASSERT_TRUE(grid().cell(P::EigenschaftenWerte, 1).contains(QStringLiteral("433 MHz")));
    const double before = numberLocale().toDouble(grid().cell(P::BetragNetto, 1));

    // Does nothing until the properties window is up, so it can serve as the answer on tick after
    // tick. The first property of this article is the radio system, shown as a list.
    const auto choose = [&](const QString &system) {
        if (!editor.Eigenschaften->isVisible())
            return;
        auto *list = qobject_cast<QComboBox *>(editor.Eigenschaften->control(0));
        ASSERT_NE(list, nullptr);
        list->setCurrentText(system);
        editor.Eigenschaften->OKButton->click();
    };
    answer = [&] { choose(QStringLiteral("868 MHz")); };
    // Taken after the quantity has been priced, so that only the command's own request is counted.
    const qsizetype prices = sent("artikel_preisberechnen.php");
    setCurrentRow(1);
    click(buttons()->KonfigBitBtn);
    ASSERT_TRUE(
        waitUntil([&] { return sent("artikel_preisberechnen.php") == prices + 1 && idle(); }));
    // Number, names, order and format of the fields are all checked: the chosen property comes
    // first, then the article's ID, the quantity and the two dimensions, with a point and four
    // decimals.
    const QList<FormFields::Field> fields
        = lastFields(QStringLiteral("artikel_preisberechnen.php")).fields();
    ASSERT_EQ(fields.size(), 5);
    EXPECT_EQ(fields[0],
              (FormFields::Field { QStringLiteral("funksystem"), QStringLiteral("868 MHz") }));
    EXPECT_EQ(fields[1].first, QStringLiteral("id"));
    EXPECT_EQ(fields[2],
              (FormFields::Field { QStringLiteral("anzahl"), QStringLiteral("2.0000") }));
    EXPECT_EQ(fields[3],
              (FormFields::Field { QStringLiteral("massx"), QStringLiteral("100.0000") }));
    EXPECT_EQ(fields[4],
              (FormFields::Field { QStringLiteral("massy"), QStringLiteral("100.0000") }));
    EXPECT_TRUE(grid().cell(P::EigenschaftenWerte, 1).contains(QStringLiteral("868 MHz")));
    // The 868 MHz surcharge of 12, less the dealer's 30 %, per piece.
    EXPECT_NEAR(numberLocale().toDouble(grid().cell(P::BetragNetto, 1)), before + 2 * 12 * 0.7,
                0.005);
    EXPECT_FALSE(grid().cell(P::Text, 1).isEmpty());
    expectTotalOfRows();

    // Ctrl+K back to 433 MHz; Ctrl+E starts nothing.
    answer = [&] { choose(QStringLiteral("433 MHz")); };
    shortcut(Qt::Key_K);
    ASSERT_TRUE(
        waitUntil([&] { return sent("artikel_preisberechnen.php") == prices + 2 && idle(); }));
    // Back at the first system the amount must be the first one again, so the surcharge is not
    // added on top of an earlier price.
    EXPECT_NEAR(numberLocale().toDouble(grid().cell(P::BetragNetto, 1)), before, 0.005);
    shortcut(Qt::Key_E);
    letEventsRun(200);
    EXPECT_EQ(sent("artikel_preisberechnen.php"), prices + 2);

    // A shutter wider than it is made: the portal defines no price, the dealer is told, and
    // the row stays as it was.
    answer = [&] { confirmProperties(); };
    typeArticle(2, QStringLiteral("RP-39-PU"));
    // Set in the grid without typing, so that the command that follows is the one that meets the
    // impossible width. The values and the amount are read after it as the state the failed
    // pricing has to leave alone.
    grid().setCell(P::MassX, 2, QStringLiteral("900"));
    const QString values = grid().cell(P::EigenschaftenWerte, 2);
    const QString amount = grid().cell(P::BetragNetto, 2);
    const qsizetype sentBefore = sent("artikel_preisberechnen.php");
    setCurrentRow(2);
    shortcut(Qt::Key_K);
    ASSERT_TRUE(
        waitUntil([&] { return sent("artikel_preisberechnen.php") == sentBefore + 1 && idle(); }));
    ASSERT_FALSE(prompts.messages.isEmpty());
    EXPECT_EQ(prompts.messages.last().caption, QStringLiteral("Fehler"));
    EXPECT_EQ(prompts.messages.last().text, QStringLiteral("Preiswert nicht definiert !"));
    EXPECT_EQ(grid().cell(P::EigenschaftenWerte, 2), values);
    EXPECT_EQ(grid().cell(P::BetragNetto, 2), amount);
    // The missing price reaches the dealer as an ordinary message and is not reported as a faulty
    // answer of the portal.
    EXPECT_TRUE(prompts.answerErrors.isEmpty());
    answer = nullptr;
    prompts.replies = { Prompts::Reply::No };
    editor.ZurueckButton->click();
}

// A guide rail has two accessories: the browser lists just them, and the two chosen go below
// the rail in the browser's order.
TEST_F(PositionCommandsTest, CompatibleArticlesGoBelowTheArticle)
{
    openQuote(QStringLiteral("Zubehör"));
    typeArticle(1, QStringLiteral("FS-20-A"));
    typeArticle(2, QStringLiteral("HS-1-B"));
    QList<qlonglong> accessoryIds { session.articleId(QStringLiteral("ZK-SS")).toLongLong(),
                                    session.articleId(QStringLiteral("ZE-GP-W")).toLongLong() };
    std::sort(accessoryIds.begin(), accessoryIds.end()); // as the portal lists them
    // The filter the browser should ask the portal with. The answer compares it with the last list
    // request, so rows are picked only from the list of accessories and not from one loaded
    // earlier.
    const QString filter = PositionCommands::accessoriesFilter(accessoryIds);
    QList<qlonglong> chosen;
    answer = [&] {
        if (!confirmProperties()
            && lastFields(QStringLiteral("artikel_anzeigen.php"))
                    .value(QStringLiteral("benutzerfilter"))
                == filter)
            pickRows({ 1, 2 }, chosen);
    };
    setCurrentRow(1);
    click(buttons()->KompatibelBitBtn);
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 4 && idle(); }));
    const FormFields accessories = lastFields(QStringLiteral("artikel_zubehoer_anzeigen.php"));
    EXPECT_EQ(accessories.fields(),
              (QList<FormFields::Field> {
                  { QStringLiteral("id"), grid().cell(P::ArtikelID, 1) },
                  { QStringLiteral("bearbeiter"), kDealer1 + QStringLiteral("@TEST-PC") } }));
    // The rail is row 1, the two accessories become rows 2 and 3, and the article that was row 2
    // moves to row 4.
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(grid().cell(P::ArtikelID, 2).toLongLong(), chosen[0]);
    EXPECT_EQ(grid().cell(P::ArtikelID, 3).toLongLong(), chosen[1]);
    EXPECT_EQ(articleNumbers.value(grid().cell(P::ArtikelID, 4).toLongLong()),
              QStringLiteral("HS-1-B"));
    // The filter applies to this one choice. Left in place, it would restrict the next ordinary
    // look into the browser to the accessories.
    EXPECT_TRUE(browser.articleList().UserFilter.isEmpty());
    expectTotalOfRows();

    // Ctrl+F1 once more, the second accessory alone: directly below the rail again.
    chosen.clear();
    answer = [&] {
        if (!confirmProperties() && chosen.isEmpty())
            pickRows({ 2 }, chosen);
    };
    setCurrentRow(1);
    shortcut(Qt::Key_F1);
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 5 && idle(); }));
    ASSERT_EQ(chosen.size(), 1);
    // The new accessory takes row 2 and pushes the two from before down to rows 3 and 4.
    EXPECT_EQ(grid().cell(P::ArtikelID, 2).toLongLong(), chosen[0]);
    // An article without accessories, and a text row, open nothing.
    const qsizetype asked = sent("artikel_zubehoer_anzeigen.php");
    // Row 5 now holds the article that was typed second.
    setCurrentRow(5);
    shortcut(Qt::Key_F1);
    letEventsRun(300);
    // The portal has to be asked to find out that there are no accessories, so one request is
    // right; only the browser must stay closed.
    EXPECT_EQ(sent("artikel_zubehoer_anzeigen.php"), asked + 1);
    EXPECT_FALSE(browser.isVisible());
    answer = nullptr;
    prompts.replies = { Prompts::Reply::No };
    editor.ZurueckButton->click();
}

} // namespace

namespace {

// Adds the handling of the Multi window. Its tests go through the window with a step counter,
// because the answer runs on many ticks: step 0 enters the article once, step 1 waits until the
// grid for the dimensions is enabled, which shows that the article was taken, and then fills in
// the lines.
class MultiEntryTest : public PositionCommandsTest
{
protected:
    TProjekteEditFormPositionenMulti *multi() { return editor.MultiDialog; }
    // Types the article number and leaves the edit with Tab: a number with one match is taken.
    void typeArticleNumber(const QString &number)
    {
        // The edit needs the focus first, otherwise Tab would not leave it and the number would
        // not be looked up.
        multi()->ArtikelnummerEdit->setFocus();
        multi()->ArtikelnummerEdit->setText(number);
        // Posted, because taking the article may open its properties window. The tick that called
        // this helper has then returned, and the timer is free to confirm that window.
        QTimer::singleShot(0, multi(),
                           [this] { QTest::keyClick(multi()->ArtikelnummerEdit, Qt::Key_Tab); });
    }
    void enterLines(const QList<MultiEntry::Line> &lines)
    {
        // The grid's columns are quantity, width and height, and its lines count from 1. The texts
        // are stored as given, without the formatting a typed cell gets.
        for (int i = 0; i < lines.size(); ++i) {
            multi()->dimensions().setCell(0, i + 1, lines[i].menge);
            multi()->dimensions().setCell(1, i + 1, lines[i].breite);
            multi()->dimensions().setCell(2, i + 1, lines[i].hoehe);
        }
        // "OK" prices and inserts the lines and may open further windows, so it is clicked from
        // the event loop after the current tick has ended.
        QTimer::singleShot(0, multi(), [this] { multi()->OKButton->click(); });
    }
};

// A roller shutter in three sizes: its properties asked once, three positions with their own
// dimensions and prices sharing the values; a line without a quantity is skipped.
TEST_F(MultiEntryTest, OneConfigurableArticleInThreeSizes)
{
    openQuote(QStringLiteral("Multi"));
    typeArticle(1, QStringLiteral("HS-1-B"));
    const qsizetype prices = sent("artikel_preisberechnen.php");
    int step = 0;
    answer = [&] {
        // As long as the Multi window is not up, or a properties window had to be confirmed, the
        // step stays where it is and the next tick looks again.
        if (confirmProperties() || !multi()->isVisible())
            return;
        if (step == 0) {
            step = 1;
            typeArticleNumber(QStringLiteral("RP-39-PU"));
        } else if (step == 1 && multi()->MassStringGrid->isEnabled()) {
            step = 2;
            // Four lines, of which the second has a width and a height but no quantity. Three
            // positions are expected.
            enterLines({ { QStringLiteral("2"), QStringLiteral("120"), QStringLiteral("150") },
                         { QString(), QStringLiteral("90"), QStringLiteral("90") },
                         { QStringLiteral("1"), QStringLiteral("80,5"), QStringLiteral("100") },
                         { QStringLiteral("3"), QStringLiteral("200"), QStringLiteral("180") } });
        }
    };
    setCurrentRow(1);
    click(buttons()->MultiBitBtn);
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 4 && idle(); }));
    EXPECT_EQ(multi()->ArtikelnummerEdit->text(), QStringLiteral("RP-39-PU")); // as typed
    for (int column = 0; column < 3; ++column)
        EXPECT_FALSE(multi()->MassStringGrid->isColumnHidden(column)) << column;
    EXPECT_EQ(propertyDialogs, 1);
    // One request per inserted line; the line without a quantity asks for no price.
    EXPECT_EQ(sent("artikel_preisberechnen.php"), prices + 3);
    const QStringList menge { QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3") };
    // The expected values leave out the second line, so row 2 of the grid is compared with the
    // third line entered.
    const QStringList breite { QStringLiteral("120"), QStringLiteral("80,5"),
                               QStringLiteral("200") };
    const QStringList hoehe { QStringLiteral("150"), QStringLiteral("100"), QStringLiteral("180") };
    QSet<QString> amounts;
    for (int i = 0; i < 3; ++i) {
        const int row = i + 1;
        EXPECT_EQ(grid().cell(P::Typ, row), QStringLiteral("3")) << row;
        EXPECT_EQ(grid().cell(P::Menge, row), menge[i]) << row;
        EXPECT_EQ(grid().cell(P::MassX, row), breite[i]) << row;
        EXPECT_EQ(grid().cell(P::MassY, row), hoehe[i]) << row;
        // The properties were asked once, so every row must hold the same values as the first.
        EXPECT_EQ(grid().cell(P::EigenschaftenWerte, row), grid().cell(P::EigenschaftenWerte, 1));
        EXPECT_GT(numberLocale().toDouble(grid().cell(P::BetragNetto, row)), 0) << row;
        amounts.insert(grid().cell(P::BetragNetto, row));
    }
    // Three different amounts show that each size got its own price and not the price of the first
    // one.
    EXPECT_EQ(amounts.size(), 3);
    EXPECT_FALSE(grid().cell(P::EigenschaftenWerte, 1).isEmpty());
    // The lines went in above row 1, where this article stood, and moved it to row 4.
    EXPECT_EQ(articleNumberOf(4), QStringLiteral("HS-1-B"));
    // Every line prints its article number, as it will after the project is opened again.
    const QList<PrintRecord> printed = PrintData::positionRecords(editor.documentSnapshot().rows);
    ASSERT_EQ(printed.size(), 4);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(grid().cell(P::Artikelnummer, row), QStringLiteral("RP-39-PU")) << row;
        EXPECT_TRUE(printed[row - 1]
                        .value(QStringLiteral("Artikelnummer"))
                        .contains(QStringLiteral("RP-39-PU")))
            << row;
    }
    // Each line's width was asked for, in whatever order the answers came.
    QStringList widths;
    for (const PortalProcess::Request &price :
         requests(QStringLiteral("artikel_preisberechnen.php")).last(3))
        widths.append(price.fields.value(QStringLiteral("massx")));
    // Sorted as text, not as numbers, so "80.50" comes after "200.00".
    widths.sort();
    EXPECT_EQ(widths,
              QStringList(
                  { QStringLiteral("120.00"), QStringLiteral("200.00"), QStringLiteral("80.50") }));
    expectTotalOfRows();

    // Ctrl+M, the article chosen in the browser: configured at once, the edit shows its number,
    // and a quantity alone gives a piece article its one column.
    step = 0;
    propertyDialogs = 0;
    QList<qlonglong> chosen;
    answer = [&] {
        // The browser and the properties window can both come up on top of the Multi window, so
        // they are dealt with before its own steps.
        if (confirmProperties() || (browser.isVisible() && pickRows({ 1 }, chosen)))
            return;
        if (!multi()->isVisible())
            return;
        if (step == 0) {
            step = 1;
            // A search pattern, not a full number: the button hands it to the browser, as the
            // check of the browser's search edit shows further down.
            multi()->ArtikelnummerEdit->setText(QStringLiteral("HS-5*"));
            QTimer::singleShot(0, multi(), [this] { multi()->ArtikelButton->click(); });
        } else if (step == 1 && multi()->MassStringGrid->isEnabled()) {
            step = 2;
            EXPECT_EQ(browser.ArtikelSuchEdit->text(), QStringLiteral("HS-5*"));
            enterLines({ { QStringLiteral("4"), QString(), QString() } });
        }
    };
    // The first empty row, so the new position is appended.
    setCurrentRow(5);
    shortcut(Qt::Key_M);
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 5 && idle(); }));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(grid().cell(P::ArtikelID, 5).toLongLong(), chosen[0]);
    EXPECT_EQ(grid().cell(P::Menge, 5), QStringLiteral("4"));
    // No width was entered; a piece article gets 100 by itself.
    EXPECT_EQ(grid().cell(P::MassX, 5), QStringLiteral("100"));
    // The pattern in the edit has been replaced by the number of the article chosen.
    EXPECT_EQ(multi()->ArtikelnummerEdit->text(), grid().cell(P::Artikelnummer, 5));
    EXPECT_TRUE(multi()->MassStringGrid->isColumnHidden(1));
    // Choosing an article for the Multi window must not leave the browser in its picking mode.
    EXPECT_EQ(browser.PickMode, TArtikelForm::Browse);
    expectTotalOfRows();
    // The answer refers to step and chosen, which end with this test, so it is taken away before
    // they go out of scope.
    answer = nullptr;
    prompts.replies = { Prompts::Reply::No };
    editor.ZurueckButton->click();
}

// A survey sheet from the clipboard fills the grid from the current line, as far as the project
// can take positions; the lines that do not read or find no room are listed.
TEST_F(MultiEntryTest, AMeasurementSheetIsPastedAsFarAsTheProjectTakesIt)
{
    openQuote(QStringLiteral("Aufmaß"));
    for (int row = 1; row <= 995; ++row) { // the project can take four more positions
        // Written into the grid directly, since 995 rows made through the command would add
        // nothing to what is tested. With at most 999 positions, 999 − 995 = 4 are left.
        grid().setCell(P::Typ, row, QStringLiteral("0"));
        grid().setCell(P::Text, row, QStringLiteral("Text %1").arg(row));
    }
    EXPECT_EQ(multi()->AufmassEinfuegenAction->shortcut(), QKeySequence(QKeySequence::Paste));
    int step = 0;
    QList<QStringList> entered;
    answer = [&] {
        if (confirmProperties() || !multi()->isVisible())
            return;
        if (step == 0) {
            step = 1;
            typeArticleNumber(QStringLiteral("RP-39-PU"));
        } else if (step == 1 && multi()->MassStringGrid->isEnabled()) {
            step = 2;
            QGuiApplication::clipboard()->setText(
                QStringLiteral("Menge\tBreite\tHöhe\n2\t120,5\t150\n1;80.5;100\nx\t1\t1\n"
                               "1\t90\t90\n1\t91\t91\n1\t92\t92\n"));
            StringGrid &lines = multi()->dimensions();
            // Pasting starts at the current line, so the first one is made current.
            multi()->MassStringGrid->setCurrentIndex(lines.index(lines.modelRow(1), 0));
            multi()->AufmassEinfuegenAction->trigger();
        } else if (step == 2 && multi()->AufmassHinweise->isVisible()) {
            step = 3;
            // Read before the window is left. The fifth line is included to show that nothing went
            // in beyond the fourth.
            for (int row = 1; row <= 5; ++row)
                entered.append({ multi()->dimensions().cell(0, row),
                                 multi()->dimensions().cell(1, row),
                                 multi()->dimensions().cell(2, row) });
            EXPECT_EQ(multi()->AufmassHinweise->toPlainText(),
                      QStringLiteral("Gelesen als: Menge; Breite/Länge; Höhe\nNicht eingefügt:\n"
                                     "Zeile 4: Menge „x“ ist keine Zahl\n"
                                     "Zeile 7: kein Platz mehr (ein Projekt hat höchstens 999 "
                                     "Positionen)"));
            multi()->AbbrechenButton->click();
        }
    };
    setCurrentRow(996);
    click(buttons()->MultiBitBtn);
    // The step is needed here: before the window opens, it is not visible and the editor is idle
    // as well.
    ASSERT_TRUE(waitUntil([&] { return step == 3 && !multi()->isVisible() && idle(); }));
    const QList<QStringList> expected {
        { QStringLiteral("2,00"), QStringLiteral("120,50"), QStringLiteral("150,00") },
        { QStringLiteral("1,00"), QStringLiteral("80,50"), QStringLiteral("100,00") },
        { QStringLiteral("1,00"), QStringLiteral("90,00"), QStringLiteral("90,00") },
        { QStringLiteral("1,00"), QStringLiteral("91,00"), QStringLiteral("91,00") },
        { QString(), QString(), QString() },
    };
    EXPECT_EQ(entered, expected);
    answer = nullptr;
    prompts.replies = { Prompts::Reply::No };
    editor.ZurueckButton->click();
}

// Alt+O while a height is still being typed: the height typed is the one inserted.
TEST_F(MultiEntryTest, TheCellBeingTypedCountsWhenOKIsPressedByItsShortcut)
{
    openQuote(QStringLiteral("Multi Alt+O"));
    int step = 0;
    answer = [&] {
        if (confirmProperties() || !multi()->isVisible())
            return;
        if (step == 0) {
            step = 1;
            typeArticleNumber(QStringLiteral("RP-39-PU"));
        } else if (step == 1 && multi()->MassStringGrid->isEnabled()) {
            step = 2;
            StringGrid &lines = multi()->dimensions();
            // Quantity and width are in the grid already; only the height is left in an open cell,
            // so it alone depends on the cell being completed by "OK".
            lines.setCell(0, 1, QStringLiteral("1"));
            lines.setCell(1, 1, QStringLiteral("120"));
            const QModelIndex height = lines.index(lines.modelRow(1), 2);
            multi()->MassStringGrid->setCurrentIndex(height);
            multi()->MassStringGrid->edit(height);
            // The line edit exists only while the cell is being edited.
            auto *input = multi()->MassStringGrid->viewport()->findChild<QLineEdit *>();
            ASSERT_NE(input, nullptr);
            input->selectAll();
            QTest::keyClicks(input, QStringLiteral("150"));
            // The shortcut is sent to the line edit that has the typing, as it would be from the
            // keyboard, and after the tick has ended.
            QTimer::singleShot(0, input,
                               [input] { QTest::keyClick(input, Qt::Key_O, Qt::AltModifier); });
        }
    };
    setCurrentRow(1);
    click(buttons()->MultiBitBtn);
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 1 && idle(); }));
    EXPECT_EQ(grid().cell(P::Menge, 1), QStringLiteral("1"));
    EXPECT_EQ(grid().cell(P::MassX, 1), QStringLiteral("120"));
    // A height that had stayed in the open cell would be missing here.
    EXPECT_EQ(grid().cell(P::MassY, 1), QStringLiteral("150"));
    answer = nullptr;
    prompts.replies = { Prompts::Reply::No };
    editor.ZurueckButton->click();
}

} // namespace

namespace {

using CopyAndPasteTest = PositionCommandsTest;

// The cells a position keeps through copying, pasting, saving and opening again.
QStringList keptCells(StringGrid &grid, int row)
{
    // The result always starts with Typ, and callers read the kind of a copied row from its first
    // entry. ID and Nummer are left out on purpose: a pasted row gets a new record, and its number
    // follows from its place.
    QStringList cells;
    for (const int column : { P::Typ, P::Format, P::TextOriginal, P::MassArtikel, P::Eigenschaften,
                              P::ArtikelID, P::EigenschaftenWerte, P::Matchcode, P::Text, P::Menge,
                              P::MassX, P::MassY, P::BetragNetto }) {
        // The portal keeps numbers as numbers, an empty MassArtikel as 0, and its answers
        // bring line ends as LF.
        QString cell = grid.cell(column, row);
        // Relies on the column order: of the columns listed, those from Menge on hold numbers.
        // "2", "2,00" and a longer form of the same number all become "2.00", and an empty cell
        // becomes "0.00".
        if (column >= P::Menge)
            cell = QString::number(numberLocale().toDouble(cell), 'f', 2);
        else if (column == P::MassArtikel && cell.isEmpty())
            cell = QStringLiteral("0");
        else if (column == P::EigenschaftenWerte)
            cell.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        cells.append(cell);
    }
    return cells;
}

// Three positions with a text row, copied from one project and pasted into another opened
// later: they arrive in their order, are priced anew, and are saved as new records.
TEST_F(CopyAndPasteTest, PositionsGoFromOneProjectToAnotherAsNewRecords)
{
    // A demo project, not a quote another test made: those come later and are empty.
    qlonglong demo = 0;
    // The open project with the lowest ID that nobody holds; 0 stands for none found yet.
    for (const PortalSession::Project &p : session.projects())
        if (p.holder.isEmpty() && !p.closed && (demo == 0 || p.id < demo))
            demo = p.id;
    openProject(demo);
    int first = 1;
    const auto kind = [&](int row) { return grid().cell(P::Typ, row); };
    // True when three rows in a row exist from first on and at least one of them is a text. An
    // empty kind means the row is past the last position.
    const auto textAmongThree = [&] {
        return !kind(first + 2).isEmpty()
            && (kind(first) == QStringLiteral("0") || kind(first + 1) == QStringLiteral("0")
                || kind(first + 2) == QStringLiteral("0"));
    };
    // Moves on by one row until a text is among the three or fewer than three rows are left. With
    // the kinds 1, 1, 1, 0 it stops at first = 2.
    while (!kind(first + 2).isEmpty() && !textAmongThree())
        ++first;
    ASSERT_TRUE(textAmongThree()) << "the demo project has a text row among three positions";
    QList<QStringList> copied;
    QStringList copiedIds;
    for (int row = first; row < first + 3; ++row) {
        copied.append(keptCells(grid(), row));
        // The record IDs of the originals, to prove after the save that the copies did not take
        // them over.
        copiedIds.append(grid().cell(P::ID, row));
    }
    view()->selectionModel()->select(
        QItemSelection(grid().index(grid().modelRow(first), P::Text),
                       grid().index(grid().modelRow(first + 2), P::Text)),
        QItemSelectionModel::ClearAndSelect);
    click(buttons()->KopierenButton);
    ASSERT_TRUE(waitUntil(
        [&] { return editor.StatusLabel->text() == QStringLiteral("3 Positionen kopiert."); }));
    prompts.replies = { Prompts::Reply::No };
    editor.ZurueckButton->click();

    const qlonglong target = session.newQuote(QStringLiteral("Eingefügt"));
    openProject(target);
    // An article of the target project's own, which has to end up below the pasted rows.
    typeArticle(1, QStringLiteral("HS-1-B"));
    const qsizetype prices = sent("artikel_preisberechnen.php");
    setCurrentRow(1);
    click(buttons()->EinfuegenButton);
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 4 && idle(); }));
    int articles = 0;
    for (const QStringList &cells : copied)
        articles += P::isArticleKind(cells.first()) ? 1 : 0;
    // Text rows have no price, so only the articles among the three may cause a request.
    EXPECT_EQ(sent("artikel_preisberechnen.php"), prices + articles); // not the text
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(keptCells(grid(), i + 1), copied[i]) << i;
        // A pasted row has no record yet. An ID carried over would make the save change the
        // original position instead of adding one.
        EXPECT_TRUE(grid().cell(P::ID, i + 1).isEmpty()) << i;
    }
    EXPECT_EQ(articleNumberOf(4), QStringLiteral("HS-1-B"));
    expectTotalOfRows();

    editor.SpeichernButton->click();
    EXPECT_FALSE(editor.isModified());
    editor.ZurueckButton->click();
    openProject(target);
    ASSERT_EQ(positionCount(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(keptCells(grid(), i + 1), copied[i]) << i;
        // The save has given each row its record, and none is a record of the project copied from.
        EXPECT_FALSE(grid().cell(P::ID, i + 1).isEmpty()) << i;
        EXPECT_FALSE(copiedIds.contains(grid().cell(P::ID, i + 1))) << i;
    }
    // The buffer is kept: pasted again, the same three once more.
    setCurrentRow(4);
    click(buttons()->EinfuegenButton);
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 7 && idle(); }));
    // The second paste goes in above row 4 and fills rows 4 to 6, so row 6 is the third of the
    // copied rows.
    EXPECT_EQ(keptCells(grid(), 6), copied[2]);
    prompts.replies = { Prompts::Reply::No };
    editor.ZurueckButton->click();
}

// Ctrl+C and Ctrl+V on whole rows are "Kopieren" and "Einfügen": the positions arrive whole at
// the row the dealer is on, priced, counted and as one step; the system clipboard is left alone.
TEST_F(CopyAndPasteTest, TheKeysOnWholeRowsCopyAndPastePositions)
{
    openProject(freeProject());
    // Looks for two article rows next to each other, since both must be priced again after
    // pasting.
    int first = 1;
    while (!(P::isArticleKind(grid().cell(P::Typ, first))
             && P::isArticleKind(grid().cell(P::Typ, first + 1))))
        ++first;
    const QList<QStringList> copied { keptCells(grid(), first), keptCells(grid(), first + 1) };
    const int before = positionCount();
    // A marker: if copying whole rows wrote to the system clipboard, this text would be gone.
    QApplication::clipboard()->setText(QStringLiteral("unverändert"));
    view()->selectRow(grid().modelRow(first));
    view()->selectionModel()->select(grid().index(grid().modelRow(first + 1), 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    shortcut(Qt::Key_C);
    ASSERT_TRUE(waitUntil(
        [&] { return editor.StatusLabel->text() == QStringLiteral("2 Positionen kopiert."); }));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("unverändert"));

    const qsizetype prices = sent("artikel_preisberechnen.php");
    view()->selectRow(grid().modelRow(1));
    shortcut(Qt::Key_V);
    ASSERT_TRUE(waitUntil([&] { return positionCount() == before + 2 && idle(); }));
    // The rows are in before their prices are known, so the test waits for both requests and then
    // gives the last answer a moment to be taken in.
    ASSERT_TRUE(waitForRequests(QStringLiteral("artikel_preisberechnen.php"), prices + 2));
    letEventsRun(50);
    EXPECT_EQ(keptCells(grid(), 1), copied[0]);
    EXPECT_EQ(keptCells(grid(), 2), copied[1]);
    EXPECT_EQ(grid().cell(P::Nummer, 1), QStringLiteral("001"));
    expectTotalOfRows();
    EXPECT_EQ(editor.UndoAction->text(), QStringLiteral("Rückgängig: Einfügen"));
    // Both rows must go with a single step.
    editor.UndoAction->trigger();
    ASSERT_TRUE(waitUntil([&] { return positionCount() == before; }));

    // Cells within a row are still the cells' texts.
    view()->selectionModel()->select(QItemSelection(grid().index(grid().modelRow(first), P::Menge),
                                                    grid().index(grid().modelRow(first), P::MassX)),
                                     QItemSelectionModel::ClearAndSelect);
    // Two cells of one row are selected here, not the row, so the same key copies their texts,
    // separated by a tab, to the system clipboard.
    shortcut(Qt::Key_C);
    ASSERT_TRUE(waitUntil([&] {
        return QApplication::clipboard()->text()
            == grid().cell(P::Menge, first) + u'\t' + grid().cell(P::MassX, first);
    }));
    prompts.replies = { Prompts::Reply::No };
    editor.ZurueckButton->click();
}

// A quote built with the commands alone, from empty to 200 positions, comes back from the
// portal as it was entered.
TEST_F(CopyAndPasteTest, TwoHundredPositionsBuiltWithTheCommandsComeBackAsEntered)
{
    const qlonglong id = session.newQuote(QStringLiteral("Zweihundert"));
    openProject(id);
    // The name hides nothing of the multi-entry fixture: this test belongs to the plain command
    // fixture and works the window itself.
    auto *multi = editor.MultiDialog;
    int step = 0;
    answer = [&] {
        if (confirmProperties() || !multi->isVisible())
            return;
        if (step == 0) {
            step = 1;
            multi->ArtikelnummerEdit->setFocus();
            multi->ArtikelnummerEdit->setText(QStringLiteral("FS-25-U"));
            QTimer::singleShot(0, multi,
                               [multi] { QTest::keyClick(multi->ArtikelnummerEdit, Qt::Key_Tab); });
        } else if (step == 1 && multi->MassStringGrid->isEnabled()) {
            step = 2;
            for (int line = 1; line <= TProjekteEditFormPositionenMulti::kLines; ++line) {
                multi->dimensions().setCell(0, line, QString::number(line % 7 + 1));
                multi->dimensions().setCell(1, line, QString::number(100 + line * 2));
            }
            QTimer::singleShot(0, multi, [multi] { multi->OKButton->click(); });
        }
    };
    click(buttons()->MultiBitBtn);
    // All lines are priced by the portal one by one, which takes longer than the usual wait allows
    // for.
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 99 && idle(); }, 120000));
    answer = [&] { writeText(QStringLiteral("Erdgeschoss und Obergeschoss")); };
    setCurrentRow(1);
    shortcut(Qt::Key_T);
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 100 && idle(); }));

    view()->selectionModel()->select(
        QItemSelection(grid().index(0, P::Text), grid().index(99, P::Text)),
        QItemSelectionModel::ClearAndSelect);
    click(buttons()->KopierenButton);
    ASSERT_TRUE(waitUntil(
        [&] { return editor.StatusLabel->text() == QStringLiteral("100 Positionen kopiert."); }));
    view()->clearSelection();
    // The first empty row, so the copies follow the originals.
    setCurrentRow(101);
    click(buttons()->EinfuegenButton);
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 200 && idle(); }, 120000));
    // Text rows are not numbered. Among the 200 rows are two of them, the original and its copy,
    // so the last article is number 198.
    EXPECT_EQ(grid().cell(P::Nummer, 200), QStringLiteral("198"));
    expectTotalOfRows();
    QList<QStringList> entered;
    // Taken before the save, to be compared with what the portal gives back when the project is
    // opened again.
    for (int row = 1; row <= 200; ++row)
        entered.append(keptCells(grid(), row));
    const QString total = editor.BetragNettoEdit->text();

    editor.SpeichernButton->click();
    EXPECT_TRUE(prompts.answerErrors.isEmpty());
    editor.ZurueckButton->click();
    openProject(id);
    ASSERT_EQ(positionCount(), 200);
    for (int row = 1; row <= 200; ++row)
        EXPECT_EQ(keptCells(grid(), row), entered[row - 1]) << row;
    EXPECT_EQ(editor.BetragNettoEdit->text(), total);
    answer = nullptr;
    editor.ZurueckButton->click();
}

} // namespace

namespace {

// Each kind of change the dealer makes, taken back with Ctrl+Z one by one and made again with
// Ctrl+Y, the rows and the total compared after every step, without asking the portal again.
class UndoTest : public MultiEntryTest
{
protected:
    // Everything the steps of this test can change. The comparison covers all members, so a member
    // added here is checked after each undo and redo without further code.
    struct Shown
    {
        QList<QStringList> rows;
        QString total;
        QString komission;
        int lieferart = 0;
        qlonglong addressId = 0;
        QString address;
        bool operator==(const Shown &) const = default;
    };
    Shown shown()
    {
        // The values are given in the order of the struct's members; a new member has to be added
        // at the same place in both.
        Shown now { {},
                    editor.BetragNettoEdit->text(),
                    editor.StammdatenPage->KomissionEdit->text(),
                    editor.StammdatenPage->LieferartComboBox->currentIndex(),
                    editor.header().AdressID,
                    editor.StammdatenPage->AdressanschriftMemo->toPlainText() };
        for (int row = 1; row <= positionCount(); ++row) {
            QStringList cells;
            // All columns, not only the visible ones, so that an undo which restores the display
            // but not the data behind it is noticed.
            for (int column = 0; column < P::kColumns; ++column)
                cells.append(grid().cell(column, row));
            now.rows.append(cells);
        }
        return now;
    }
    // The state after a step, and the name the step is undone by.
    void took(const QString &label)
    {
        ASSERT_TRUE(waitUntil([&] { return idle(); }));
        EXPECT_EQ(editor.UndoAction->text().toStdString(), "Rückgängig: " + label.toStdString());
        // Called once after each step. The states stay one ahead of the labels, as the first state
        // is the one before any step: states[n] is what labels[n - 1] led to.
        states.append(shown());
        labels.append(label);
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // Sent at once and not from the event loop, unlike shortcut(): undoing and redoing is not
        // expected to open a window. The grid must already have the focus.
        QTest::keyClick(view(), key, modifiers);
        ASSERT_TRUE(waitUntil([&] { return idle(); }));
    }

    QList<Shown> states;
    QStringList labels;
};

// First makes 17 changes and records each with took(), then walks the whole history back and
// forward. The changes depend on each other's rows, so a step added in the middle shifts the row
// numbers of those after it.
TEST_F(UndoTest, EveryKindOfChangeIsTakenBackAndMadeAgain)
{
    openQuote(QStringLiteral("Rückgängig"));
    // Shortcuts reach the editor only while its window is active.
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    states.append(shown());
    EXPECT_FALSE(editor.UndoAction->isEnabled());

    typeArticle(1, QStringLiteral("RM-60-10-F"));
    took(QStringLiteral("Artikel in Position 1"));
    typeInto(1, P::Menge, QStringLiteral("2"));
    ASSERT_TRUE(waitUntil([&] { return grid().cell(P::Menge, 1) == QStringLiteral("2,00"); }));
    took(QStringLiteral("Menge in Position 1"));

    answer = [&] { writeText(QStringLiteral("Vorbemerkung")); };
    // The text goes in above the article, which is row 2 from here on.
    setCurrentRow(1);
    shortcut(Qt::Key_T);
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 2; }));
    took(QStringLiteral("Text"));

    answer = [&] {
        if (auto *list = qobject_cast<QComboBox *>(editor.Eigenschaften->control(0));
            list && editor.Eigenschaften->isVisible()) {
            list->setCurrentText(QStringLiteral("868 MHz"));
            editor.Eigenschaften->OKButton->click();
        }
    };
    setCurrentRow(2);
    const QString values = grid().cell(P::EigenschaftenWerte, 2);
    click(buttons()->KonfigBitBtn);
    // Configuring leaves the number of rows as it is, so the changed values are the sign that it
    // is done.
    ASSERT_TRUE(waitUntil([&] { return grid().cell(P::EigenschaftenWerte, 2) != values; }));
    took(QStringLiteral("Konfigurieren"));

    answer = [&] { confirmProperties(); };
    typeArticle(3, QStringLiteral("FS-20-A"));
    took(QStringLiteral("Artikel in Position 3"));
    QList<qlonglong> chosen;
    // Picks only when the last list was asked for with a filter on IDs, that is, when the browser
    // shows accessories and not all articles.
    answer = [&] {
        if (!confirmProperties() && chosen.isEmpty()
            && lastFields(QStringLiteral("artikel_anzeigen.php"))
                   .value(QStringLiteral("benutzerfilter"))
                   .startsWith(QStringLiteral(" (ID")))
            pickRows({ 1 }, chosen);
    };
    setCurrentRow(3);
    click(buttons()->KompatibelBitBtn);
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 4; }));
    took(QStringLiteral("Kompatible Artikel"));

    answer = [&] { confirmProperties(); };
    view()->selectionModel()->select(QItemSelection(grid().index(grid().modelRow(1), P::Text),
                                                    grid().index(grid().modelRow(2), P::Text)),
                                     QItemSelectionModel::ClearAndSelect);
    click(buttons()->KopierenButton);
    ASSERT_TRUE(waitUntil([&] { return editor.StatusLabel->text().contains(u'2'); }));
    setCurrentRow(4);
    click(buttons()->EinfuegenButton);
    // Rows 1 and 2, the text and the motor, went in above row 4, giving text, motor, rail, text,
    // motor, accessory.
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 6; }));
    took(QStringLiteral("Einfügen"));

    view()->selectionModel()->select(QItemSelection(grid().index(grid().modelRow(2), P::Text),
                                                    grid().index(grid().modelRow(3), P::Text)),
                                     QItemSelectionModel::ClearAndSelect);
    click(buttons()->LoeschenBitBtn);
    // Without rows 2 and 3 there remain text, text, motor and accessory.
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 4; }));
    took(QStringLiteral("Löschen"));

    int step = 0;
    answer = [&] {
        if (confirmProperties() || !multi()->isVisible())
            return;
        if (step == 0) {
            step = 1;
            typeArticleNumber(QStringLiteral("RP-39-PU"));
        } else if (step == 1 && multi()->MassStringGrid->isEnabled()) {
            step = 2;
            enterLines({ { QStringLiteral("2"), QStringLiteral("120"), QStringLiteral("150") },
                         { QStringLiteral("1"), QStringLiteral("80"), QStringLiteral("100") } });
        }
    };
    // The selection left from the deletion is dropped, so that only the current row says where the
    // lines go.
    view()->clearSelection();
    setCurrentRow(2);
    click(buttons()->MultiBitBtn);
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 6; }));
    took(QStringLiteral("Multi"));

    answer = [&] { confirmProperties(); };
    view()->setCurrentIndex(grid().index(grid().modelRow(7), P::Text));
    // Two lines pasted into the first empty row become two text rows; the line end after the last
    // one does not make a third.
    view()->pasteText(QStringLiteral("Montage\r\nAnfahrt\r\n"));
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 8; }));
    took(QStringLiteral("Einfügen"));

    answer = [&] { writeText(QStringLiteral("Vorbemerkung, 2. Fassung")); };
    setCurrentRow(1);
    shortcut(Qt::Key_B);
    ASSERT_TRUE(
        waitUntil([&] { return grid().cell(P::Text, 1).endsWith(QStringLiteral("Fassung")); }));
    took(QStringLiteral("Text bearbeiten"));

    view()->verticalHeader()->moveSection(0, 2); // the first row dragged below the third
    // Before the move row 3 is an article of the Multi step, so a text there shows that the move
    // has taken place.
    ASSERT_TRUE(waitUntil([&] { return grid().cell(P::Typ, 3) == QStringLiteral("0"); }));
    took(QStringLiteral("Position verschieben"));

    QList<qlonglong> picked;
    answer = [&] {
        if (!confirmProperties() && picked.isEmpty())
            pickRows({ 2 }, picked);
    };
    setCurrentRow(1);
    click(buttons()->ArtikelBitBtn);
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 9; }));
    took(QStringLiteral("Artikel"));

    editor.showPage(QStringLiteral("Stammdaten"));
    editor.StammdatenPage->KomissionEdit->setFocus();
    // Three key presses but a single call of took(): typing on in one field has to count as one
    // step, or the walk back would fall out of line with the labels.
    QTest::keyClicks(editor.StammdatenPage->KomissionEdit, QStringLiteral("Bau"));
    took(QStringLiteral("Komission"));
    editor.StammdatenPage->LieferartComboBox->setFocus();
    QTest::keyClick(editor.StammdatenPage->LieferartComboBox, Qt::Key_Down);
    took(QStringLiteral("Lieferart"));
    editor.StammdatenPage->LsAdresseButton->click();
    StringGrid &addresses = editor.AdressenPage->addresses();
    ASSERT_GE(addresses.gridRowCount(), 2);
    const QRect address
        = editor.AdressenPage->AdressenStringGrid->visualRect(addresses.index(0, 1));
    QTest::mouseClick(editor.AdressenPage->AdressenStringGrid->viewport(), Qt::LeftButton, {},
                      address.center());
    QTest::mouseDClick(editor.AdressenPage->AdressenStringGrid->viewport(), Qt::LeftButton, {},
                       address.center());
    // The address is taken by the double click. An ID other than 0 shows that the project has it.
    ASSERT_TRUE(waitUntil([&] { return editor.header().AdressID != 0; }));
    took(QStringLiteral("Lieferanschrift"));
    editor.StammdatenPage->AdressenanschriftLoeschenButton->click();
    took(QStringLiteral("Lieferanschrift löschen"));
    editor.showPage(QStringLiteral("Positionen"));
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    // The walk back and forward sends its keys to the grid, although the last steps were made on
    // another page.
    view()->setFocus();

    const qsizetype requestsBefore = requests(QString()).size();
    // Goes from the last state to the first: at = 17 undoes the last label and must show
    // states[16], and at = 1 leads back to the empty quote.
    for (qsizetype at = states.size() - 1; at > 0; --at) {
        EXPECT_EQ(editor.UndoAction->text().toStdString(),
                  "Rückgängig: " + labels[at - 1].toStdString());
        press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(shown() == states[at - 1]) << "after undoing " << labels[at - 1].toStdString();
    }
    EXPECT_FALSE(editor.UndoAction->isEnabled());
    EXPECT_EQ(positionCount(), 0);
    for (qsizetype at = 1; at < states.size(); ++at) {
        EXPECT_EQ(editor.RedoAction->text().toStdString(),
                  "Wiederholen: " + labels[at - 1].toStdString());
        // Redo has two shortcuts, used in turn: Ctrl+Y for the odd steps and Ctrl+Shift+Z for the
        // even ones.
        press(at % 2 ? Qt::Key_Y : Qt::Key_Z,
              at % 2 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(shown() == states[at]) << "after redoing " << labels[at - 1].toStdString();
    }
    EXPECT_EQ(requests(QString()).size(), requestsBefore); // the portal was not asked again
    expectTotalOfRows();

    // A save keeps the steps; closing the editor ends them.
    click(editor.SpeichernButton);
    // Waits for the message in the status line that follows the save.
    ASSERT_TRUE(waitUntil([&] { return editor.StatusLabel->text().startsWith(u'G'); }));
    EXPECT_TRUE(editor.UndoAction->isEnabled());
    editor.ZurueckButton->click();
    EXPECT_FALSE(editor.UndoAction->isEnabled());
}

// Ctrl+Z in a header field takes back the editor's last step, wherever it was made, not the
// field's own typing; Ctrl+Shift+Z makes it again.
TEST_F(UndoTest, InAHeaderFieldTheKeysUndoTheProjectsLastStep)
{
    openQuote(QStringLiteral("Kopf"));
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    MasterDataPage &page = *editor.StammdatenPage;
    page.KomissionEdit->setFocus();
    QTest::keyClicks(page.KomissionEdit, QStringLiteral(" Bau"));
    // Noted to show that the undo below leaves this field alone, although the key is pressed in
    // it.
    const QString commission = page.KomissionEdit->text();
    page.SachbearbeiterEdit->setFocus();
    QTest::keyClicks(page.SachbearbeiterEdit, QStringLiteral("Meier"));
    // The focus is put in the field that was not changed last. If the field handled Ctrl+Z itself,
    // its own typing would go and the other field would keep its text.
    page.KomissionEdit->setFocus();

    QTest::keyClick(page.KomissionEdit, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return page.SachbearbeiterEdit->text().isEmpty(); }));
    EXPECT_EQ(page.KomissionEdit->text(), commission);
    // The typing in the other field is undone, so the change to this one is now the next step to
    // take back.
    EXPECT_EQ(editor.UndoAction->text(), QStringLiteral("Rückgängig: Komission"));
    QTest::keyClick(page.KomissionEdit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(
        waitUntil([&] { return page.SachbearbeiterEdit->text() == QStringLiteral("Meier"); }));
    prompts.replies = { Prompts::Reply::No };
    editor.ZurueckButton->click();
}

} // namespace

namespace {

// A loopback address at which no portal is expected to answer, so requests fail on this machine.
const QString kNoPortal = QStringLiteral("https://127.0.0.1:1/");

// The portal goes away in the middle of a change, and the dealer gives up waiting for it.
class PortalGoneTest : public MultiEntryTest
{
protected:
    void portalGone()
    {
        // Only requests made from now on are affected, so whatever a test needs from the portal
        // has to be loaded before. The notice is cancelled as soon as it shows, which stands for
        // the dealer giving up.
        datenModul.Webroot = kNoPortal;
        session.notice().cancelWhenShown = true;
    }
    void portalBack()
    {
        // Both settings go back together: with the notice still cancelling itself, a slow answer
        // from the working portal would be given up as well.
        datenModul.Webroot = sharedPortal().webroot();
        session.notice().cancelWhenShown = false;
    }
    bool told(const QString &part)
    {
        // Searches all messages so far, because several can come from one command and their order
        // does not matter here.
        return std::any_of(prompts.messages.cbegin(), prompts.messages.cend(),
                           [&](const auto &message) { return message.text.contains(part); });
    }
};

// Five positions pasted while the portal is gone, and the dealer gives up waiting for their
// prices: every row is in, numbered and summed with the amount it was copied with, the project
// counts as changed, the dealer is told which rows have no new price, and one Ctrl+Z takes them
// all out.
TEST_F(PortalGoneTest, APasteCutShortKeepsItsRowsWholeAndIsOneStep)
{
    qlonglong demo = 0;
    for (const PortalSession::Project &p : session.projects())
        if (p.holder.isEmpty() && !p.closed && (demo == 0 || p.id < demo))
            demo = p.id;
    openProject(demo);
    // The rows selected next are the first five, so the project must have at least that many.
    ASSERT_GE(positionCount(), 5);
    view()->selectionModel()->select(QItemSelection(grid().index(grid().modelRow(1), P::Text),
                                                    grid().index(grid().modelRow(5), P::Text)),
                                     QItemSelectionModel::ClearAndSelect);
    click(buttons()->KopierenButton);
    ASSERT_TRUE(waitUntil(
        [&] { return editor.StatusLabel->text() == QStringLiteral("5 Positionen kopiert."); }));
    prompts.replies = { Prompts::Reply::No };
    editor.ZurueckButton->click();

    openQuote(QStringLiteral("Abgebrochen"));
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    // Only after the quote is open, since loading it needs the portal. The rows to paste are in
    // the copy buffer already.
    portalGone();
    setCurrentRow(1);
    click(buttons()->EinfuegenButton);
    ASSERT_TRUE(waitUntil([&] { return told(QStringLiteral("nicht zu Ende geführt")); }));
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    // After the command has ended completely, so that none of its requests gets an answer after
    // all.
    portalBack();
    EXPECT_TRUE(told(QStringLiteral("keinen neuen Preis haben: Zeile ")));

    const int kept = positionCount();
    EXPECT_EQ(kept, 5);
    for (int row = 1; row <= kept; ++row)
        if (P::isArticleKind(grid().cell(P::Typ, row))) {
            EXPECT_FALSE(grid().cell(P::Nummer, row).isEmpty()) << row;
        }
    // The rows count with the amounts they were copied with, and the total has to include them
    // although no new price came.
    expectTotalOfRows();
    EXPECT_TRUE(editor.isModified());
    EXPECT_EQ(editor.UndoAction->text(), QStringLiteral("Rückgängig: Einfügen"));

    // Cancel keeps the editor open with its rows, so the undo below still has something to take
    // back.
    prompts.replies = { Prompts::Reply::Cancel };
    editor.ZurueckButton->click();
    EXPECT_EQ(prompts.questions.size(), 1); // "Zurück" asks before it drops them
    EXPECT_TRUE(editor.isVisible());

    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    // All five rows go with one step, although the paste was broken off between inserting and
    // pricing.
    ASSERT_TRUE(waitUntil([&] { return positionCount() == 0; }));
    EXPECT_EQ(editor.BetragNettoEdit->text(), QStringLiteral("0,00"));
    EXPECT_FALSE(editor.UndoAction->isEnabled());
    prompts.replies = { Prompts::Reply::No };
    editor.ZurueckButton->click();
}

// "&OK" pressed again after the portal failed part-way inserts the lines not yet in, once.
TEST_F(PortalGoneTest, MultiEntryOKAgainInsertsOnlyTheLinesNotYetIn)
{
    openQuote(QStringLiteral("Multi abgebrochen"));
    int step = 0;
    answer = [&] {
        if (confirmProperties() || !multi()->isVisible())
            return;
        if (step == 0) {
            step = 1;
            typeArticleNumber(QStringLiteral("RP-39-PU"));
        } else if (step == 1 && multi()->MassStringGrid->isEnabled()) {
            step = 2;
            // The article has been looked up and configured by now; only the pricing of the lines
            // is to fail.
            portalGone();
            enterLines({ { QStringLiteral("2"), QStringLiteral("120"), QStringLiteral("150") },
                         { QStringLiteral("1"), QStringLiteral("80"), QStringLiteral("100") } });
        } else if (step == 2 && !prompts.messages.isEmpty()) {
            step = 3;
            portalBack();
            QTimer::singleShot(0, multi(), [this] { multi()->OKButton->click(); });
        }
    };
    setCurrentRow(1);
    click(buttons()->MultiBitBtn);
    ASSERT_TRUE(waitUntil([&] { return step == 3 && idle(); }));
    // Two rows for two lines: a line already inserted by the first "OK" must not come again with
    // the second.
    ASSERT_EQ(positionCount(), 2);
    EXPECT_EQ(grid().cell(P::MassX, 1), QStringLiteral("120"));
    EXPECT_EQ(grid().cell(P::MassX, 2), QStringLiteral("80"));
    expectTotalOfRows();
    answer = nullptr;
    prompts.replies = { Prompts::Reply::No };
    editor.ZurueckButton->click();
}

} // namespace
