// Every window as a keyboard and screen reader user meets it: each control Tab reaches has a name
// the screen reader can say, and a cell of a grid is announced with its column's caption.

#include "FakeCredentialStore.h"
#include "ProgramRun.h"
#include "UiWait.h"
#include "core/articles/ArticleList.h"
#include "core/common/StringGrid.h"
#include "core/editor/PositionGrid.h"
#include "core/mainwindow/ProjectsList.h"
#include "gui/articles/TArtikelEditForm.h"
#include "gui/articles/TArtikelForm.h"
#include "gui/documents/TProjekteEditFormDruckvorschauFastReport.h"
#include "gui/editor/PositionsGridView.h"
#include "gui/editor/TProjekteEditForm.h"
#include "gui/editor/TProjekteEditFormPositionenMulti.h"
#include "gui/editor/TProjekteEditFormPositionenText.h"
#include "gui/mainwindow/ProjectsPage.h"
#include "gui/mainwindow/TProjekteErstellenForm.h"

#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using P = PositionGrid;

// The controls Tab reaches in the window, in the order it reaches them.
QList<QWidget *> focusChain(QWidget &window)
{
    QList<QWidget *> chain;
    for (QWidget *widget = window.nextInFocusChain(); widget && widget != &window;
         widget = widget->nextInFocusChain()) {
        // A widget that hands its focus to another (a spin box's text field) is no stop.
        if (widget->window() == &window && widget->isVisibleTo(&window) && widget->isEnabled()
            && (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy())
            chain.append(widget);
    }
    return chain;
}

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name).trimmed() : QString();
}

// A name says something when it has two letters at least: not "...", not "E".
bool saysSomething(const QString &name)
{
    return std::count_if(name.cbegin(), name.cend(), [](QChar c) { return c.isLetter(); }) >= 2;
}

// What Tab reaches in the window that a screen reader could not name: the class and object name
// of each, for the failure to list.
std::string nameless(QWidget &window)
{
    QStringList found;
    for (QWidget *widget : focusChain(window))
        if (!saysSomething(accessibleName(widget)))
            found.append(QString::fromLatin1(widget->metaObject()->className()) + u' '
                         + accessibleName(widget));
    return found.join(QStringLiteral(", ")).toStdString();
}

// What a screen reader announces for a cell of the grid beside its text: its column's caption.
QString announcedCaption(QTableView &view, int modelRow, int column)
{
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(&view);
    QAccessibleInterface *cell = grid && grid->tableInterface()
        ? grid->tableInterface()->cellAt(modelRow, column)
        : nullptr;
    if (!cell || !cell->tableCellInterface())
        return QString();
    const QList<QAccessibleInterface *> headers = cell->tableCellInterface()->columnHeaderCells();
    return headers.isEmpty() ? QString() : headers.first()->text(QAccessible::Name);
}

class KeyboardAccessTest : public ::testing::Test
{
protected:
    KeyboardAccessTest()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        prompts.answers = { false }; // no update now
    }
    ~KeyboardAccessTest() override { qunsetenv("QUENDRA_HOME"); }

    QTemporaryDir home;
    ScriptedPrompts prompts;
    FakeCredentialStore credentials;
};

TEST_F(KeyboardAccessTest, EveryControlTabReachesHasAName)
{
    ProgramRun run(home.path(), prompts, credentials);
    run.loginForm->show();
    QStringList loginOrder;
    for (QWidget *widget : focusChain(*run.loginForm))
        loginOrder.append(accessibleName(widget));
    EXPECT_EQ(loginOrder,
              (QStringList { QStringLiteral("Kundennummer"), QStringLiteral("Passwort"),
                             QStringLiteral("OK"), QStringLiteral("Schließen") }));
    run.loginForm->hide();

    run.start(kDealer1, kPassword1);
    ASSERT_TRUE(waitUntil([&] { return run.mainForm->LoginOk; }));
    TMainForm &mainForm = *run.mainForm;
    for (const int tab :
         { TMainForm::kTabNeuigkeiten, TMainForm::kTabKataloge, TMainForm::kTabProspekte,
           TMainForm::kTabProjekte, TMainForm::kTabEinstellungen, TMainForm::kTabHilfe }) {
        mainForm.PageControl1->setCurrentIndex(tab);
        letEventsRun(100);
        EXPECT_EQ(nameless(mainForm), std::string())
            << mainForm.PageControl1->tabText(tab).toStdString();
    }

    TProjekteErstellenForm &create = mainForm.createForm();
    create.show();
    EXPECT_EQ(nameless(create), std::string()) << "Projekt erstellen";
    create.hide();

    TArtikelForm &browser = mainForm.articleForm();
    browser.show();
    ASSERT_TRUE(waitUntil([&] { return browser.articleGrid().gridRowCount() > 1; }));
    EXPECT_EQ(nameless(browser), std::string()) << "Artikel";
    TArtikelEditForm &detail = browser.detailForm();
    ASSERT_TRUE(detail.loadArticle(browser.articleList().articleId(1)));
    detail.show();
    for (int page = 0; page < detail.ArtikelListBox->count(); ++page) {
        detail.ArtikelListBox->setCurrentRow(page);
        letEventsRun(50);
        EXPECT_EQ(nameless(detail), std::string())
            << detail.ArtikelListBox->item(page)->text().toStdString();
    }
    detail.ZurueckButton->click();
    browser.ZurueckButton->click();

    TProjekteEditForm &editor = mainForm.editorForm();
    const StringGrid &projects = mainForm.ProjektePage->projectsGrid();
    ASSERT_TRUE(waitUntil([&] { return projects.gridRowCount() > 1; }));
    qlonglong project = 0;
    for (int row = 1; row < projects.gridRowCount() && project == 0; ++row)
        project = projects.cell(0, row).toLongLong();
    ASSERT_TRUE(editor.loadProject(project, TProjekteEditForm::FromList));
    editor.show();
    for (const char *page : { "Stammdaten", "Adressen", "Positionen" }) {
        editor.showPage(QString::fromLatin1(page));
        letEventsRun(50);
        EXPECT_EQ(nameless(editor), std::string()) << page;
    }
    for (const auto &[column, caption] :
         { std::pair { P::Text, "Bezeichnung" }, std::pair { P::Menge, "Menge" },
           std::pair { P::BetragNetto, "Netto" } })
        EXPECT_EQ(announcedCaption(*editor.PositionenStringGrid, 0, column),
                  QString::fromUtf8(caption));
    EXPECT_EQ(announcedCaption(*mainForm.ProjektePage->ProjekteStringGrid, 0,
                               ProjectsList::ColumnDokument),
              QStringLiteral("Dokument"));
    editor.TextDialog->show();
    EXPECT_EQ(nameless(*editor.TextDialog), std::string()) << "Text";
    editor.TextDialog->hide();
    editor.MultiDialog->startEntry();
    editor.MultiDialog->show();
    EXPECT_EQ(nameless(*editor.MultiDialog), std::string()) << "Multi-Eingabe";
    editor.MultiDialog->hide();

    // The preview is modal: it is looked at from its own event loop.
    std::string preview = "nicht geöffnet";
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, &editor, [&] {
        if (!editor.Druckvorschau->isVisible())
            return;
        watcher.stop();
        preview = nameless(*editor.Druckvorschau);
        editor.Druckvorschau->ZurueckBitBtn->click();
    });
    watcher.start(20);
    editor.showPage(QStringLiteral("Druckvorschau"));
    EXPECT_EQ(preview, std::string()) << "Druckvorschau";

    prompts.replies = { Prompts::Reply::No };
    editor.ZurueckButton->click();
    mainForm.close();
}

} // namespace
