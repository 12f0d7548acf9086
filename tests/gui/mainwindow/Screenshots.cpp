// Starts the demo portal, runs a first start of the program against it (login, data update)
// and saves a picture of the main window on each tab into the folder given as argument, then
// of the article windows and the properties dialog.

#include "DarkPalette.h"
#include "FakeCredentialStore.h"
#include "ProgramRun.h"
#include "UiWait.h"
#include "core/articles/ArticleList.h"
#include "core/articles/PropertyValues.h"
#include "core/common/StringGrid.h"
#include "core/documents/DocumentPdf.h"
#include "core/documents/ReportPainter.h"
#include "core/editor/PositionGrid.h"
#include "core/editor/ProjectCopy.h"
#include "core/editor/ProjectJournal.h"
#include "core/mainwindow/ProjectsList.h"
#include "core/settings/AtomicFile.h"
#include "gui/articles/CalculationGroup.h"
#include "gui/articles/DirectoryTreeView.h"
#include "gui/articles/PropertiesDialog.h"
#include "gui/articles/TArtikelEditForm.h"
#include "gui/articles/TArtikelForm.h"
#include "gui/articles/TProjekteEditFormPositionenEigenschaften.h"
#include "gui/common/QtGerman.h"
#include "gui/common/QtPrompts.h"
#include "gui/common/StepProgress.h"
#include "gui/common/TFehlermeldungForm.h"
#include "gui/documents/TProjekteEditFormDruckvorschauFastReport.h"
#include "gui/editor/PositionButtons.h"
#include "gui/editor/PositionsGridView.h"
#include "gui/editor/TProjekteEditForm.h"
#include "gui/editor/TProjekteEditFormPositionenMulti.h"
#include "gui/editor/TProjekteEditFormPositionenText.h"
#include "gui/mainwindow/ProjectsPage.h"
#include "gui/mainwindow/TProjekteErstellenForm.h"
#include "gui/mainwindow/TextPage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>
#include <functional>
#include <iostream>

namespace {

// Renders the window into target/name.png after events have run for half a second. A failed write
// sets status to 1 and returns normally, so the remaining pictures are still taken and the exit
// code tells of the gap; status is never set back to 0.
void save(QWidget &window, const QString &target, const char *name, int &status)
{
    letEventsRun(500); // layout and what is loaded when idle settle
    const QString file = target + u'/' + QString::fromLatin1(name) + QStringLiteral(".png");
    if (!window.grab().save(file)) {
        std::cerr << "Kann " << file.toStdString() << " nicht schreiben.\n";
        status = 1;
    }
}

// The article browser in both views, and the three pages of an article's detail.
void saveArticleWindows(TMainForm &mainForm, const QString &target, int &status)
{
    TArtikelForm &browser = mainForm.articleForm();
    browser.resize(1280, 800);
    browser.show();
    waitUntil([&] { return browser.articleList().LoadedFirstRow == 1; });
    // The node may lie at any depth of the tree, hence the recursive match. If it is not there,
    // the tree is saved as it stands.
    const auto motors = browser.ArtikelVerzeichnisTreeView->findItems(
        QStringLiteral("Funkmotoren"), Qt::MatchExactly | Qt::MatchRecursive);
    if (!motors.isEmpty()) {
        // Chosen as the dealer chooses a node: by clicking it.
        QTreeWidget &tree = *browser.ArtikelVerzeichnisTreeView;
        // visualItemRect gives viewport coordinates, so the node has to be scrolled into view
        // before its centre can be clicked.
        tree.scrollToItem(motors.first());
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                          tree.visualItemRect(motors.first()).center());
        // Fewer than 100 rows is taken as the sign that the list has been narrowed to the chosen
        // node; this tells something only while the list before the click holds 100 rows or more.
        waitUntil([&] { return browser.ArtikelStringGrid->model()->rowCount() < 100; });
    }
    save(browser, target, "8-artikel-baum", status);

    // The click toggles the view, so it is made only while the tree is showing; otherwise it would
    // bring the tree back.
    if (browser.currentDirectoryPage() == TArtikelForm::kTreePage)
        browser.ArtikelVerzeichnisAnsichtCheckBox->click();
    browser.ArtikelSuchEdit->setText(QStringLiteral("*ß*"));
    browser.SuchenBitBtn->click();
    save(browser, target, "9-artikel-liste", status);

    browser.presetSearch(QStringLiteral("RP-37-PU"), QStringLiteral("Artikelnummer"), 1);
    browser.LoadArticlePage(true);
    TArtikelEditForm &detail = browser.detailForm();
    // Grid row 1 is the first hit of the search preset above. Without it the three detail pictures
    // are left out and status tells so.
    if (!detail.loadArticle(browser.articleList().articleId(1))) {
        std::cerr << "Der Artikel RP-37-PU ist nicht zu sehen.\n";
        status = 1;
        return;
    }
    detail.resize(1280, 800);
    detail.show();
    // A price with the first value of every property.
    QTimer answerer;
    // Polls for the properties window and confirms it whenever it is up, so the click on Button5
    // below can finish even if it waits for that window. The timer is local and stops when this
    // function returns.
    QObject::connect(&answerer, &QTimer::timeout, &detail, [&] {
        if (detail.Eigenschaften->isVisible())
            detail.Eigenschaften->OKButton->click();
    });
    answerer.start(20);
    detail.Kalkulation->BreiteEdit->setText(QStringLiteral("120"));
    detail.Kalkulation->HoeheEdit->setText(QStringLiteral("150"));
    detail.Kalkulation->Button5->click();
    save(detail, target, "10-artikel-stammdaten", status);
    detail.showPage(QStringLiteral("Produktbilder"));
    save(detail, target, "11-artikel-produktbilder", status);
    detail.showPage(QStringLiteral("Anlagen"));
    save(detail, target, "12-artikel-anlagen", status);
    detail.close();
    browser.close();
}

// The question unsaved work left by a crash brings up when its project is opened again.
void saveRestoreQuestion(TProjekteEditForm &editor, const QString &target, int &status)
{
    // A real QtPrompts is built here because the picture needs an actual message box; the rest of
    // the program run is answered by ScriptedPrompts.
    TFehlermeldungForm errorWindow;
    QtPrompts prompts(errorWindow, &editor);
    QTimer grabber;
    // The question holds up its caller until it is answered, so the picture has to be taken from a
    // timer that fires in the message box's own event loop.
    QObject::connect(&grabber, &QTimer::timeout, [&] {
        auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!question)
            return;
        // Stopped before save, which runs events for 500 ms: a 50 ms timer still running would
        // enter this handler again for the same box.
        grabber.stop();
        save(*question, target, "20-journal-wiederherstellen", status);
        // Closing the box is what lets prompts.question below return. Its reply is not used.
        question->reject();
    });
    grabber.start(50);
    prompts.question(editor.windowTitle(),
                     ProjectJournal::restoreQuestion(QDateTime(QDate(2026, 12, 14), QTime(9, 41))));
}

// A cell of the editor's grid typed as the dealer types it: the editor opens, the text goes in,
// Return.
void typeIntoCell(TProjekteEditForm &editor, int row, int column, const QString &text)
{
    PositionsGridView &view = *editor.PositionenStringGrid;
    // row counts as StringGrid does, with the heading rows included; modelRow turns it into the
    // row the view knows.
    const QModelIndex cell = editor.positions().index(editor.positions().modelRow(row), column);
    view.setCurrentIndex(cell);
    view.edit(cell);
    // The cell's open editor is found as the focus widget within the viewport. If the cell opened
    // no line edit, nothing is typed.
    if (auto *input = qobject_cast<QLineEdit *>(view.viewport()->focusWidget())) {
        // With the old value selected, the first key typed replaces it instead of being added to
        // it.
        input->selectAll();
        QTest::keyClicks(input, text);
        QTest::keyClick(input, Qt::Key_Return);
    }
    letEventsRun(300); // priced by the portal
}

// The window with another window over it (a menu, a progress window), drawn where it is.
void saveWithWindowOver(QWidget &window, QWidget &over, const QString &file, int &status)
{
    // grab draws a widget with its children but not other top-level windows, so the menu or
    // progress window is grabbed by itself and painted on top.
    QPixmap picture = window.grab();
    QPainter painter(&picture);
    // The upper left corner goes through screen coordinates into the window's own: with the
    // window's origin at (100, 100) on the screen and a menu at (300, 250), the menu is drawn at
    // (200, 150).
    painter.drawPixmap(window.mapFromGlobal(over.mapToGlobal(QPoint(0, 0))), over.grab());
    // The painter has to let go of the pixmap before it is saved.
    painter.end();
    if (!picture.save(file)) {
        std::cerr << "Kann " << file.toStdString() << " nicht schreiben.\n";
        status = 1;
    }
}

// The window with the context menu that openMenu brings up.
void saveWithMenu(QWidget &window, const QString &file, int &status,
                  const std::function<void()> &openMenu)
{
    QTimer grabber;
    // Started before openMenu, because a menu run with its own event loop keeps openMenu from
    // returning until it is closed; the close at the end of this handler ends that wait.
    QObject::connect(&grabber, &QTimer::timeout, [&] {
        QWidget *menu = QApplication::activePopupWidget();
        if (!menu)
            return;
        // letEventsRun below would let the timer fire again while the menu is still open, so it is
        // stopped first.
        grabber.stop();
        letEventsRun(200);
        saveWithWindowOver(window, *menu, file, status);
        menu->close();
    });
    grabber.start(50);
    openMenu();
}

// The grid's context menu after two quantities typed and the second taken back: one step to
// undo, one to redo.
void saveUndoMenu(TProjekteEditForm &editor, const QString &target, int &status)
{
    PositionsGridView &view = *editor.PositionenStringGrid;
    // Row 4 is typed first and row 2 second, so the undo takes back row 2 and leaves the 4 in row
    // 4. That quantity stays unsaved in the editor, which is why saveEditorWindows queues a "No"
    // before closing it.
    typeIntoCell(editor, 4, PositionGrid::Menge, QStringLiteral("4"));
    typeIntoCell(editor, 2, PositionGrid::Menge, QStringLiteral("2"));
    editor.UndoAction->trigger();
    letEventsRun(200);
    saveWithMenu(editor, target + QStringLiteral("/21-positionen-rueckgaengig.png"), status, [&] {
        // The signal is emitted directly, with the centre of the current cell as its position, so
        // no mouse event is needed.
        Q_EMIT view.customContextMenuRequested(view.visualRect(view.currentIndex()).center());
    });
}

// The projects list's context menu on a quote: it can become an order or be duplicated.
void saveProjectsMenu(TMainForm &mainForm, const QString &target, int &status)
{
    mainForm.PageControl1->setCurrentIndex(TMainForm::kTabProjekte);
    letEventsRun(300);
    QTableView &view = *mainForm.ProjektePage->ProjekteStringGrid;
    StringGrid &grid = mainForm.ProjektePage->projectsGrid();
    for (int row = grid.fixedRows(); row < grid.gridRowCount(); ++row) {
        if (grid.cell(ProjectsList::ColumnDokument, row) != QStringLiteral("Angebot"))
            continue;
        // The grid counts its heading rows and the model does not: with one fixed row, grid row 1
        // is model row 0.
        const QRect cell
            = view.visualRect(grid.index(grid.modelRow(row), ProjectsList::ColumnDokument));
        saveWithMenu(mainForm, target + QStringLiteral("/24-projekte-kontextmenue.png"), status,
                     [&] {
                         // Sent to the viewport, as visualRect measures in its coordinates; the
                         // global position is where the pointer would be on the screen.
                         QContextMenuEvent click(QContextMenuEvent::Mouse, cell.center(),
                                                 view.viewport()->mapToGlobal(cell.center()));
                         QApplication::sendEvent(view.viewport(), &click);
                     });
        // One quote is enough. The message below is reached only when the loop has found none.
        return;
    }
    std::cerr << "Die Projektliste zeigt kein Angebot.\n";
    status = 1;
}

// The progress of a long copy over the projects list, as it comes up after a moment.
void saveCopyProgress(TMainForm &mainForm, const QString &target, int &status)
{
    StepProgress progress(&mainForm, ProjectCopy::commandName(ProjectCopy::Kind::AsOrder),
                          QStringLiteral("Position %1 von %2 übernommen …"));
    // The first call begins the count, and the 700 ms after it give the delayed window time to
    // appear. The second call then sets the state the picture shows, 58 of 143, about two fifths.
    progress.show(0, 143);
    letEventsRun(700);
    progress.show(58, 143);
    letEventsRun(200);
    if (auto *window = mainForm.findChild<QProgressDialog *>())
        saveWithWindowOver(mainForm, *window,
                           target + QStringLiteral("/25-projekt-uebernehmen-fortschritt.png"),
                           status);
}

// Multi-Eingabe after a survey sheet was pasted, with the lines it did not take.
void saveMeasurementSheet(TProjekteEditForm &editor, const QString &target, int &status)
{
    // The timer plays the dealer in steps: 0 enters the article, 1 waits for the size grid to be
    // enabled and pastes, 2 waits for the notice and takes the picture, 3 is done. The properties
    // window is looked for first on each tick, since it can come up between the steps.
    TProjekteEditFormPositionenMulti &multi = *editor.MultiDialog;
    int step = 0;
    QTimer dealer;
    QObject::connect(&dealer, &QTimer::timeout, &multi, [&] {
        if (editor.Eigenschaften->isVisible()) {
            editor.Eigenschaften->OKButton->click();
        } else if (!multi.isVisible()) {
            return;
        } else if (step == 0) {
            // The step is advanced before the keys are sent: handling them may run an event loop
            // in which this timer fires again, and the article would be entered twice.
            step = 1;
            multi.ArtikelnummerEdit->setFocus();
            multi.ArtikelnummerEdit->setText(QStringLiteral("RP-39-PU"));
            QTest::keyClick(multi.ArtikelnummerEdit, Qt::Key_Tab);
        } else if (step == 1 && multi.MassStringGrid->isEnabled()) {
            step = 2;
            // A heading line, four lines with count, width and height, and two without a numeric
            // height ("nach Aufmaß" and the one that ends after 60), so that the notice awaited in
            // step 2 has lines to name.
            QGuiApplication::clipboard()->setText(
                QStringLiteral("Anzahl\tBreite (cm)\tHöhe (cm)\n2\t120,5\t150\n1\t80,5\t100\n"
                               "1\t95\tnach Aufmaß\n3\t200\t180\n1\t60\n2\t110\t135\n"));
            // The first size cell is made current before the paste is triggered, so that the sheet
            // has a defined starting point.
            multi.MassStringGrid->setCurrentIndex(
                multi.dimensions().index(multi.dimensions().modelRow(1), 0));
            multi.AufmassEinfuegenAction->trigger();
        } else if (step == 2 && multi.AufmassHinweise->isVisible()) {
            step = 3;
            letEventsRun(200);
            save(multi, target, "23-multi-aufmass", status);
            multi.AbbrechenButton->click();
        }
    });
    dealer.start(50);
    // The whole exchange runs inside this click: the timer is already started, and step is checked
    // as soon as the click returns. Cancelling the dialog in step 2 is what ends it.
    editor.PositionenButtons->MultiBitBtn->click();
    if (step != 3) {
        std::cerr << "Die Multi-Eingabe hat kein Aufmaß eingefügt.\n";
        status = 1;
    }
}

// The project editor's pages with a project of every kind of row, and the create dialog.
void saveEditorWindows(TMainForm &mainForm, ScriptedPrompts &prompts, const QString &target,
                       int &status)
{
    TProjekteEditForm &editor = mainForm.editorForm();
    const StringGrid &projects = mainForm.ProjektePage->projectsGrid();
    // toLongLong gives 0 for an empty cell, so 0 stands for "no project in the first row" in the
    // check below.
    const qlonglong first = projects.cell(ProjectsList::ColumnId, 1).toLongLong();
    if (first == 0 || !editor.loadProject(first, TProjekteEditForm::FromList)) {
        std::cerr << "Kein Projekt zu sehen.\n";
        status = 1;
        return;
    }
    editor.resize(1280, 800);
    editor.show();
    save(editor, target, "13-projekt-stammdaten", status);
    editor.showPage(QStringLiteral("Adressen"));
    save(editor, target, "14-projekt-adressen", status);
    editor.showPage(QStringLiteral("Positionen"));
    save(editor, target, "15-projekt-positionen", status);
    saveRestoreQuestion(editor, target, status);
    saveUndoMenu(editor, target, status);

    TProjekteEditFormPositionenText &text = *editor.TextDialog;
    text.ZellentextMemo->setPlainText(
        QStringLiteral("Montage durch unseren Fachbetrieb.\nAnfahrt und Entsorgung der "
                       "Altanlagen sind im Preis enthalten."));
    // Shown directly rather than through its button, so the call returns at once and the picture
    // can be taken in line.
    text.show();
    save(text, target, "17-positionen-text", status);
    text.close();

    TProjekteEditFormPositionenMulti &multi = *editor.MultiDialog;
    multi.startEntry();
    multi.ArtikelnummerEdit->setText(QStringLiteral("RP-39-PU"));
    // No article is looked up on this path, so the grid is enabled by hand; in
    // saveMeasurementSheet it becomes enabled after Tab leaves the article number.
    multi.MassStringGrid->setEnabled(true);
    const QStringList sizes { QStringLiteral("2,00\t120,00\t150,00"),
                              QStringLiteral("1,00\t80,50\t100,00"),
                              QStringLiteral("3,00\t200,00\t180,00") };
    // Row 0 of the grid is the heading, so sizes[0] goes into row 1: 2,00, 120,00 and 150,00 in
    // columns 0 to 2.
    for (int line = 0; line < sizes.size(); ++line) {
        const QStringList cells = sizes[line].split(u'\t');
        for (int column = 0; column < cells.size(); ++column)
            multi.dimensions().setCell(column, line + 1, cells[column]);
    }
    multi.show();
    save(multi, target, "18-positionen-multi", status);
    multi.close();
    saveMeasurementSheet(editor, target, status);
    prompts.replies.push_back(Prompts::Reply::No); // the quantities typed are not saved
    editor.close();

    TProjekteErstellenForm &create = mainForm.createForm();
    create.show();
    create.KomissionEdit->setText(QStringLiteral("Neubau Fam. Schäfer, 2. BA"));
    save(create, target, "16-projekt-erstellen", status);
    create.close();
}

// Counts the rows from 1 up to the first one whose Typ is empty: with Typ filled in rows 1 to 3
// and empty in row 4 the result is 3. This holds as long as the positions stand without a gap.
int positionCount(TProjekteEditForm &editor)
{
    int count = 0;
    while (!editor.positions().cell(PositionGrid::Typ, count + 1).isEmpty())
        ++count;
    return count;
}

// Copies the first `rows` positions and pastes them after the last, as the dealer does.
bool copyAndPaste(TProjekteEditForm &editor, int rows)
{
    StringGrid &grid = editor.positions();
    const int before = positionCount(editor);
    // Model rows 0 to rows - 1 are grid rows 1 to rows, the first positions below the heading.
    editor.PositionenStringGrid->selectionModel()->select(
        QItemSelection(grid.index(0, PositionGrid::Text), grid.index(rows - 1, PositionGrid::Text)),
        QItemSelectionModel::ClearAndSelect);
    editor.PositionenButtons->KopierenButton->click();
    editor.PositionenStringGrid->clearSelection();
    // The row after the last position becomes current as the place to paste at: with 7 positions,
    // grid row 8.
    editor.PositionenStringGrid->setCurrentIndex(
        grid.index(grid.modelRow(before + 1), PositionGrid::Text));
    // The click is left to the event loop that waitUntil runs, so a properties window it brings up
    // can be confirmed by the caller's timer while the count is being watched.
    QTimer::singleShot(0, &editor,
                       [&editor] { editor.PositionenButtons->EinfuegenButton->click(); });
    return waitUntil([&] { return positionCount(editor) == before + rows; }, 60000);
}

// The preview of a quote whose template asks for what is not printed, with the list its notice
// line links to in front.
void saveNotPrintedList(TProjekteEditForm &editor, ScriptedPrompts &prompts,
                        const QString &templatesFolder, const QString &target, int &status)
{
    const QString file = QDir(templatesFolder).filePath(QStringLiteral("angebot.fr3"));
    QFile templateFile(file);
    if (!templateFile.open(QIODevice::ReadOnly)) {
        std::cerr << "Die Angebotsvorlage fehlt.\n";
        status = 1;
        return;
    }
    // Kept to be written back at the end: the template is changed in the folder the running
    // program reads from.
    const QByteArray original = templateFile.readAll();
    templateFile.close();
    QByteArray changed = original;
    // Inside the attribute, &#34; stands for a quote and &#60; and &#62; for angle brackets, so
    // both texts must match the file as it is encoded. replace leaves the template as it is when a
    // text is not found; the check of the message below then reports it.
    changed.replace("Text=\"[DokumentfrxDBDataset1.&#34;Datum&#34;]\"",
                    "Text=\"[FormatDateTime('dd.mm.yyyy', "
                    "&#60;DokumentfrxDBDataset1.&#34;Datum&#34;&#62;)]\"");
    // The field loses width from the left while its right edge stays almost in place: 510.2325 +
    // 170.0775 = 680.31 before, 650 + 30 = 680 after.
    changed.replace("Name=\"Bearbeiter\" Left=\"510.2325\" Top=\"143.621\" Width=\"170.0775\"",
                    "Name=\"Bearbeiter\" Left=\"650\" Top=\"143.621\" Width=\"30\"");
    saveFileAtomically(file, changed);

    TProjekteEditFormDruckvorschauFastReport &preview = *editor.Druckvorschau;
    // Queued before showPage, which does not return while the preview is open. Each way through
    // this handler therefore has to end with a click on ZurueckBitBtn.
    QTimer::singleShot(500, &preview, [&] {
        preview.setWindowState(Qt::WindowNoState);
        preview.resize(1280, 800);
        letEventsRun(300);
        Q_EMIT preview.LayoutNotice->linkActivated(QStringLiteral("nicht-gedruckt"));
        // ScriptedPrompts records the message instead of showing it, so the link's effect is read
        // from the last entry.
        if (prompts.messages.isEmpty()
            || prompts.messages.last().caption != QStringLiteral("Nicht gedruckt")) {
            std::cerr << "Die Druckvorschau nennt nichts, was nicht gedruckt wird.\n";
            status = 1;
            preview.ZurueckBitBtn->click();
            return;
        }
        // The preview is grabbed before the box comes up; the box is painted into this picture by
        // the timer below.
        QPixmap picture = preview.grab();
        TFehlermeldungForm errorWindow;
        QtPrompts shown(errorWindow, &preview);
        QTimer grabber;
        QObject::connect(&grabber, &QTimer::timeout, [&] {
            auto *list = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!list)
                return;
            grabber.stop();
            letEventsRun(100);
            QPainter painter(&picture);
            const QPixmap box = list->grab();
            // Centres the box on the preview: with a picture 1280 wide and a box 480 wide it
            // starts at (1280 - 480) / 2 = 400.
            painter.drawPixmap((picture.width() - box.width()) / 2,
                               (picture.height() - box.height()) / 2, box);
            list->accept();
        });
        grabber.start(50);
        // Shows the recorded text once more in a real message box and waits there until the timer
        // accepts it; only then is the picture complete and ready to be saved.
        shown.message(prompts.messages.last().caption, prompts.messages.last().text);
        const QString name = target + QStringLiteral("/22-druckvorschau-nicht-gedruckt.png");
        if (!picture.save(name)) {
            std::cerr << "Kann " << name.toStdString() << " nicht schreiben.\n";
            status = 1;
        }
        preview.ZurueckBitBtn->click();
    });
    editor.showPage(QStringLiteral("Druckvorschau"));
    // Reached once the preview is closed again, so the changed template has been used by then and
    // later runs find the original.
    saveFileAtomically(file, original);
}

// A quote of the demo data grown to 40 positions in the print preview, saved as PDF, and its
// first two pages as pictures.
void saveDocumentWindows(TMainForm &mainForm, ScriptedPrompts &prompts,
                         const QString &templatesFolder, const QString &target, int &status)
{
    TProjekteEditForm &editor = mainForm.editorForm();
    const StringGrid &projects = mainForm.ProjektePage->projectsGrid();
    qlonglong quote = 0;
    // The loop ends at the first quote, as its id makes quote non-zero.
    for (int row = 1; row < projects.gridRowCount() && quote == 0; ++row) {
        if (projects.cell(ProjectsList::ColumnDokument, row) == u"Angebot")
            quote = projects.cell(ProjectsList::ColumnId, row).toLongLong();
    }
    if (quote == 0 || !editor.loadProject(quote, TProjekteEditForm::FromList)) {
        std::cerr << "Kein Angebot zu sehen.\n";
        status = 1;
        return;
    }
    editor.resize(1280, 800);
    editor.show();
    editor.showPage(QStringLiteral("Positionen"));
    QTimer confirm; // pasted articles keep their properties: the window is only confirmed
    QObject::connect(&confirm, &QTimer::timeout, &editor, [&editor] {
        if (editor.Eigenschaften->isVisible())
            editor.Eigenschaften->OKButton->click();
    });
    confirm.start(50);
    const int base = positionCount(editor);
    // Pastes whole copies of the first positions while they fit, then the rest: a quote of 7 grows
    // to 14, 21, 28 and 35, and the step below adds 5. One that starts with more than 40 is left
    // as it is and reported.
    while (positionCount(editor) + base <= 40)
        copyAndPaste(editor, base);
    if (positionCount(editor) < 40)
        copyAndPaste(editor, 40 - positionCount(editor));
    if (positionCount(editor) != 40) {
        std::cerr << "Das Angebot hat nicht 40 Positionen.\n";
        status = 1;
    }

    TProjekteEditFormDruckvorschauFastReport &preview = *editor.Druckvorschau;
    // Has to be queued before showPage opens the preview, as in saveNotPrintedList; the click at
    // its end closes the preview and lets showPage return.
    QTimer::singleShot(500, &preview, [&] {
        preview.setWindowState(Qt::WindowNoState);
        preview.resize(1280, 800);
        letEventsRun(300);
        save(preview, target, "19-druckvorschau", status);
        if (!preview.report()) {
            std::cerr << "Die Druckvorschau ist leer.\n";
            status = 1;
        } else {
            DocumentPdf::write(*preview.report(),
                               target + QStringLiteral("/angebot-40-positionen.pdf"));
            // Pages 0 and 1 are taken by index, so the report must have at least two.
            for (int page = 0; page < 2; ++page) {
                constexpr qreal kDpi = 110;
                // Page sizes are in units of 1/96 inch. At 110 dpi the factor is 110 / 96, about
                // 1.146, so a page 794 units wide becomes 910 pixels; the painter is scaled by the
                // same factor so that the content fits the image.
                const QSizeF size = preview.report()->pages[page].size * (kDpi / 96);
                QImage image(size.toSize(), QImage::Format_RGB32);
                // A new QImage holds undefined pixels, so the paper has to be filled in before
                // painting.
                image.fill(Qt::white);
                QPainter painter(&image);
                painter.scale(kDpi / 96, kDpi / 96);
                ReportPainter::paintPage(painter, *preview.report(), page);
                painter.end();
                image.save(target
                           + QStringLiteral("/angebot-40-positionen-seite-%1.png").arg(page + 1));
            }
        }
        preview.ZurueckBitBtn->click();
    });
    editor.showPage(QStringLiteral("Druckvorschau"));
    // Opens the preview a second time, with the grown quote still loaded, so it has to come before
    // the editor is closed.
    saveNotPrintedList(editor, prompts, templatesFolder, target, status);
    prompts.replies.push_back(Prompts::Reply::No); // the grown quote is not saved
    editor.close();
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt picks its platform plugin when the QApplication is constructed, so this must be set
    // before. A platform already named in the environment is kept; otherwise no display is needed.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    // Windows are closed one after another here, and the first run's main window closes before the
    // second opens; none of that may end the application.
    QApplication::setQuitOnLastWindowClosed(false);
    QTranslator qtGerman;
    installQtGerman(qtGerman); // the buttons of Qt's dialogs as the program shows them
    // The option counts only as the second of exactly two arguments. Anything else beyond the
    // folder leads to the usage line and exit code 2.
    const bool dark = argc == 3 && qstrcmp(argv[2], "--dunkel") == 0;
    if (argc != 2 && !dark) {
        std::cerr << "Aufruf: quendra-screenshots ZIELORDNER [--dunkel]\n";
        return 2;
    }
    // The desktop's dark scheme, as a dealer's laptop has it (with QT_SCALE_FACTOR for its scale).
    if (dark)
        QApplication::setPalette(darkPalette());
    const QString target = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(target);

    // Both runs below share this folder, so the second finds what the first one fetched. It is
    // removed when main ends.
    QTemporaryDir home;
    ScriptedPrompts prompts;
    prompts.answers = { true };
    FakeCredentialStore credentials;
    int status = 0;
    {
        // The first start fetches the data; the second shows everything the way a dealer sees it
        // daily.
        ProgramRun first(home.path(), prompts, credentials);
        first.start(kDealer1, kPassword1);
        const bool updated = waitUntil(
            [&] {
                // All messages so far are searched, as others may have come before or after this
                // one. The text must match exactly.
                return std::any_of(
                    prompts.messages.begin(), prompts.messages.end(), [](const auto &m) {
                        return m.text
                            == QStringLiteral("Das Software wurde erfolgreich aktualisiert !");
                    });
            },
            120000);
        // Closed whether or not the update finished; the end of the block then destroys this run
        // before the next one opens the same folder.
        first.mainForm->close();
        if (!updated) {
            std::cerr << "Die Datenaktualisierung ist nicht fertig geworden.\n";
            status = 1;
        }
    }
    {
        ProgramRun run(home.path(), prompts, credentials);
        run.mainForm->resize(1280, 800);
        run.start(kDealer1, kPassword1);
        // The first tab shows text that arrives after the start, so the pictures wait until it is
        // there.
        waitUntil([&] { return !run.mainForm->NeuigkeitenPage->Memo->toPlainText().isEmpty(); });
        const std::pair<int, const char *> tabs[] = {
            { TMainForm::kTabNeuigkeiten, "1-neuigkeiten" },
            { TMainForm::kTabKataloge, "2-kataloge" },
            { TMainForm::kTabProspekte, "3-prospekte" },
            { TMainForm::kTabProjekte, "4-projekte" },
            { TMainForm::kTabEinstellungen, "5-einstellungen" },
            { TMainForm::kTabHilfe, "6-hilfe" },
        };
        for (const auto &[tab, name] : tabs) {
            run.mainForm->PageControl1->setCurrentIndex(tab);
            letEventsRun(500); // layout and the projects window settle
            const QString file = target + u'/' + QString::fromLatin1(name) + QStringLiteral(".png");
            if (!run.mainForm->grab().save(file)) {
                std::cerr << "Kann " << file.toStdString() << " nicht schreiben.\n";
                status = 1;
            }
        }
        saveProjectsMenu(*run.mainForm, target, status);
        saveCopyProgress(*run.mainForm, target, status);
        saveArticleWindows(*run.mainForm, target, status);
        saveEditorWindows(*run.mainForm, prompts, target, status);
        saveDocumentWindows(*run.mainForm, prompts, run.datenModul.VorlagenDir, target, status);
        run.mainForm->close();
    }
    {
        // The properties of a configurable article, as a position asks for them.
        TProjekteEditFormPositionenEigenschaften dialog;
        // Each line gives a number, a name, a kind and the values separated by semicolons. The
        // five lines mix fixed lists, an open list and free text, so that the dialog shows each
        // kind.
        PropertySheet sheet(PropertyDefinitions::fromDecoded(QStringLiteral(
            "1,Farbe,\"FESTE LISTE\",\"weiß;grau;anthrazit;braun\"\n"
            "2,Gewebe,\"FESTE LISTE\",Standard;Transparent;Pollenschutz\n"
            "3,Lamellenfarbe,LISTE,weißaluminium;graualuminium;anthrazit\n"
            "4,Revision,\"FESTE LISTE\",innen;unten\n"
            "5,Bemerkung,TEXT,\"Montage durch Kunden;Lieferung frei Baustelle\"\n")));
        dialog.showChoices(sheet);
        dialog.show();
        letEventsRun(300);
        const QString file = target + QStringLiteral("/7-eigenschaften.png");
        if (!dialog.grab().save(file)) {
            std::cerr << "Kann " << file.toStdString() << " nicht schreiben.\n";
            status = 1;
        }
    }
    // Stopped last, after the blocks above have destroyed both program runs that talk to it.
    stopSharedPortal();
    return status;
}
