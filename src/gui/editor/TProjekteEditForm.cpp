/*
 * Runs one modal editor window over a project session. An opening resets the window, lets the
 * session open the project, sets caption and buttons, and enters exec(). A closing ends in done(),
 * which settles unsaved changes, closes the session and stores the column widths. Saving,
 * ordering, copying and the preview first call finishTyping(), so that a cell still being typed
 * counts. A copy asked for in the window is left as a pending request while the window closes; the
 * loop around exec() then makes it and shows it in the same window.
 */
#include "gui/editor/TProjekteEditForm.h"

#include "core/common/Prompts.h"
#include "core/common/StringGrid.h"
#include "core/editor/DeliveryAddresses.h"
#include "core/editor/PositionGrid.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/settings/TDatenModul.h"
#include "gui/articles/TProjekteEditFormPositionenEigenschaften.h"
#include "gui/common/ActionRunner.h"
#include "gui/common/ColumnWidths.h"
#include "gui/common/StepProgress.h"
#include "gui/documents/TProjekteEditFormDruckvorschauFastReport.h"
#include "gui/editor/AddressesPage.h"
#include "gui/editor/BrowserPicker.h"
#include "gui/editor/MasterDataPage.h"
#include "gui/editor/PositionsGridView.h"
#include "gui/editor/PositionsPage.h"
#include "gui/editor/TProjekteEditFormPositionenText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <utility>

namespace {

// These names are both the texts of the page list and the keys showPage() looks pages up by: a
// click passes the item's text straight on. A page whose list text differs from its key would not
// open.
const QString kStammdaten = QStringLiteral("Stammdaten");
const QString kAdressen = QStringLiteral("Adressen");
const QString kPositionen = QStringLiteral("Positionen");
const QString kDruckvorschau = QStringLiteral("Druckvorschau");
constexpr int kTextWidth = 320;

} // namespace

// The session takes references to the two dialogs and the picker, so they must exist before it.
// Members are initialised in the order the class declares them, not in the order written here;
// moving m_session above m_picker in the class would hand it an empty pointer's target.
TProjekteEditForm::TProjekteEditForm(Portal &portal, TArtikelForm &browser, QWidget *parent)
    : QDialog(parent, Qt::Window)
    , SpeichernZurueckButton(new QPushButton(QStringLiteral("Speichern && Zurück"), this))
    , SpeichernButton(new QPushButton(QStringLiteral("Speichern"), this))
    , ZurueckButton(new QPushButton(QStringLiteral("Zurück"), this))
    , AlsBestellungButton(
          new QPushButton(ProjectCopy::commandName(ProjectCopy::Kind::AsOrder), this))
    , DuplizierenButton(
          new QPushButton(ProjectCopy::commandName(ProjectCopy::Kind::Duplicate), this))
    , ProjekteListBox(new QListWidget(this))
    , NavNotebook(new QStackedWidget(this))
    , Eigenschaften(new TProjekteEditFormPositionenEigenschaften(this))
    , TextDialog(new TProjekteEditFormPositionenText(this))
    , StammdatenPage(new MasterDataPage(this))
    , AdressenPage(new AddressesPage(this))
    , StatusLabel(new QLabel(this))
    , m_datenModul(portal.datenModul())
    , m_prompts(portal.prompts())
    , m_picker(std::make_unique<BrowserPicker>(browser))
    , m_session(std::make_unique<ProjectSession>(portal, *Eigenschaften, *m_picker, *TextDialog))
    , m_runner(new ActionRunner(this, m_prompts))
{
    // Created in the body because it needs the finished session and runner, and m_runner is the
    // last member to be initialised.
    PositionenPage = new PositionsPage(*m_session, *m_runner, m_prompts, this);
    PositionenButtons = PositionenPage->Buttons;
    PositionenStringGrid = PositionenPage->Grid;
    BetragNettoEdit = PositionenPage->BetragNettoEdit;
    UndoAction = PositionenPage->UndoAction;
    RedoAction = PositionenPage->RedoAction;
    MultiDialog = PositionenPage->MultiDialog;
    Druckvorschau = new TProjekteEditFormDruckvorschauFastReport(m_datenModul, m_prompts, this);
    // The order sets the stack's indexes: Stammdaten 0, Adressen 1, Positionen 2. currentPage()
    // turns an index back into a name by the same order, so both change together. The preview is
    // no page of the stack.
    NavNotebook->addWidget(StammdatenPage);
    NavNotebook->addWidget(AdressenPage);
    NavNotebook->addWidget(PositionenPage);
    QFont listFont = ProjekteListBox->font();
    listFont.setPointSize(11);
    ProjekteListBox->setFont(listFont);
    ProjekteListBox->setAccessibleName(QStringLiteral("Seiten"));
    // At least 160 pixels, more if the button's caption needs it: a hint of 190 gives 190, one of
    // 120 gives 160. The width stays fixed, so the column keeps it even when that button is
    // hidden.
    ProjekteListBox->setFixedWidth(qMax(160, AlsBestellungButton->sizeHint().width()));
    // Buttons in a QDialog are auto-default, so Return in an input field would press one of them,
    // for example save or leave the project.
    for (QPushButton *button : { SpeichernZurueckButton, SpeichernButton, ZurueckButton,
                                 AlsBestellungButton, DuplizierenButton })
        button->setAutoDefault(false);

    auto *left = new QVBoxLayout;
    left->addWidget(SpeichernZurueckButton);
    left->addWidget(SpeichernButton);
    left->addWidget(ZurueckButton);
    left->addSpacing(8);
    left->addWidget(AlsBestellungButton);
    left->addWidget(DuplizierenButton);
    left->addWidget(ProjekteListBox, 1);
    left->addWidget(StatusLabel);
    // One line, as wide as its longest text, so that a status neither wraps nor moves the pages.
    StatusLabel->setMinimumWidth(
        StatusLabel->fontMetrics().horizontalAdvance(QStringLiteral("Gespeichert um 00:00 Uhr.")));
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(NavNotebook, 1);
    // Undo and redo are the project's, on every page.
    addActions({ UndoAction, RedoAction });

    connect(m_session.get(), &ProjectSession::headerChanged, StammdatenPage, &MasterDataPage::show);
    connect(m_session.get(), &ProjectSession::editableChanged, this,
            &TProjekteEditForm::setEditable);
    connect(m_session.get(), &ProjectSession::statusChanged, StatusLabel, &QLabel::setText);
    connect(m_session.get(), &ProjectSession::projectCreated, this,
            &TProjekteEditForm::projectCreated);
    connect(PositionenPage, &PositionsPage::statusChanged, StatusLabel, &QLabel::setText);
    connect(ProjekteListBox, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { showPage(item->text()); });
    // The stack signals only a real change of page; showing the page that is already up does not
    // run pageShown() again.
    connect(NavNotebook, &QStackedWidget::currentChanged, this,
            [this](int index) { m_runner->run([this, index] { pageShown(index); }); });
    connect(SpeichernButton, &QPushButton::clicked, this,
            [this] { m_runner->run([this] { save(); }); });
    // A refused save returns false and leaves the window open with the changes still in it.
    connect(SpeichernZurueckButton, &QPushButton::clicked, this, [this] {
        m_runner->run([this] {
            if (save())
                accept();
        });
    });
    // close() reaches done() by way of QDialog's reject(), as the title bar's button and Escape
    // do, so the question about unsaved changes is asked there and not here.
    connect(ZurueckButton, &QPushButton::clicked, this, &QDialog::close);
    connect(AlsBestellungButton, &QPushButton::clicked, this,
            [this] { m_runner->run([this] { copyAfterClosing(ProjectCopy::Kind::AsOrder); }); });
    connect(DuplizierenButton, &QPushButton::clicked, this,
            [this] { m_runner->run([this] { copyAfterClosing(ProjectCopy::Kind::Duplicate); }); });
    // What was typed enters the session's header at once, outside the runner, so that whatever
    // runs next already sees it. The runner then only records the change, hence the null action.
    connect(StammdatenPage, &MasterDataPage::edited, this, [this](const QString &field) {
        ProjectHeader typed = m_session->header();
        StammdatenPage->readInto(typed);
        m_session->enterHeader(typed);
        // A delivery type is chosen at once; a text is typed letter by letter.
        const bool joins = field != QStringLiteral("Lieferart");
        // For "Lieferart" joins is false; for another field name it is true, and so is it for each
        // further letter typed there.
        m_runner->run([this, field, joins] { m_session->makeChange(field, nullptr, joins); });
    });
    connect(StammdatenPage->LsAdresseButton, &QPushButton::clicked, this,
            [this] { showPage(kAdressen); });
    connect(StammdatenPage->AdressenanschriftLoeschenButton, &QPushButton::clicked, this, [this] {
        m_runner->run([this] {
            m_session->makeChange(QStringLiteral("Lieferanschrift löschen"),
                                  [this] { m_session->removeAddress(); });
        });
    });
    connect(AdressenPage, &AddressesPage::addressChosen, this, [this](int row) {
        m_runner->run([this, row] {
            m_session->makeChange(QStringLiteral("Lieferanschrift"),
                                  [this, row] { chooseAddress(row); });
        });
    });
}

// Defined here because the header only declares BrowserPicker, and unique_ptr needs the complete
// type to delete it.
TProjekteEditForm::~TProjekteEditForm() = default;

// The window is shown only after the load succeeded, so a refused project never brings up an empty
// editor. The call returns when the dealer has finally closed the window, including any copies
// opened in between.
bool TProjekteEditForm::openProject(qlonglong projectId, int openMode)
{
    if (!loadProject(projectId, openMode))
        return false;
    showAndMakeCopies();
    return true;
}

bool TProjekteEditForm::openCopy(qlonglong sourceId, ProjectCopy::Kind kind)
{
    const std::optional<ProjectCopy::Copied> copied = makeCopy(sourceId, kind);
    if (!copied || !loadCopy(*copied))
        return false;
    showAndMakeCopies();
    return true;
}

// Each pass shows one project. With project 5 open, "duplicate" sets the pending copy to source 5
// and closes the window; exec() returns, the copy is made and loaded, and the next pass shows it.
// An ordinary closing leaves nothing pending and ends the loop, as does a copy that could not be
// made or loaded.
void TProjekteEditForm::showAndMakeCopies()
{
    for (;;) {
        setWindowState(windowState() | Qt::WindowMaximized);
        exec();
        // Taking the request also clears it; otherwise closing the copy would make the same copy
        // once more.
        const std::optional<PendingCopy> copy = std::exchange(m_pendingCopy, std::nullopt);
        if (!copy)
            return;
        const std::optional<ProjectCopy::Copied> copied = makeCopy(copy->source, copy->kind);
        if (!copied || !loadCopy(*copied))
            return;
    }
}

std::optional<ProjectCopy::Copied> TProjekteEditForm::makeCopy(qlonglong sourceId,
                                                               ProjectCopy::Kind kind)
{
    // Between two passes of the loop the editor is hidden, so the progress then belongs to the
    // editor's parent. The callback refers to this local object and is valid only during the call.
    StepProgress progress(isVisible() ? this : parentWidget(), ProjectCopy::commandName(kind),
                          QStringLiteral("Position %1 von %2 übernommen …"));
    return m_session->copy(sourceId, kind,
                           [&](int done, int total) { progress.show(done, total); });
}

bool TProjekteEditForm::loadCopy(const ProjectCopy::Copied &copied)
{
    prepareOpening();
    if (!m_session->openCopy(copied))
        return false;
    showOpened();
    return true;
}

bool TProjekteEditForm::loadProject(qlonglong projectId, int openMode)
{
    prepareOpening();
    if (!m_session->open(projectId, ProjectSession::OpenMode(openMode)))
        return false;
    showOpened();
    return true;
}

// Runs before the session opens the project and so must not read from it. If the opening is then
// refused, the window has been reset but is not shown by this opening.
void TProjekteEditForm::prepareOpening()
{
    StatusLabel->clear();
    showPage(kStammdaten);
    ProjekteListBox->clear();
    ProjekteListBox->addItems({ kStammdaten, kAdressen, kPositionen, kDruckvorschau });
    // Read again at each opening because done() stores the widths at each closing. The settings
    // group and first column given here must match those in done(), or widths would land on other
    // columns.
    restoreColumnWidths(*AdressenPage->AdressenStringGrid, m_datenModul.DesignIni(),
                        DesignSettings::ProjekteAdressen, 1);
    restoreColumnWidths(*PositionenStringGrid, m_datenModul.DesignIni(),
                        DesignSettings::ProjektePositionen, PositionGrid::kFirstVisibleColumn);
    // Until the dealer sized it, the description gets room for what it says.
    const IntSetting text = DesignSettings::ProjektePositionen.column(
        PositionGrid::Text - PositionGrid::kFirstVisibleColumn + 1);
    // The setting's number counts from 1 at the first visible column. The key's presence is
    // tested, not its value, so a width the dealer chose is kept however small it is.
    if (!m_datenModul.DesignIni().hasKey(text.section, text.key))
        PositionenStringGrid->setColumnWidth(PositionGrid::Text, kTextWidth);
}

// Needs the opened session, as caption and document name come from it. Visibility is set both ways
// because the same window may show a quote first and an order next.
void TProjekteEditForm::showOpened()
{
    setWindowTitle(m_session->caption());
    AlsBestellungButton->setVisible(ProjectCopy::isQuote(header().Dokumentenbezeichnung));
}

// Typed cells are completed first so that the question about unsaved changes takes them into
// account. The copy itself is made later, by showAndMakeCopies().
void TProjekteEditForm::copyAfterClosing(ProjectCopy::Kind kind)
{
    finishTyping();
    const QString question = QStringLiteral(
        "Das Projekt hat Änderungen, die nicht gespeichert sind. Sollen sie vorher gespeichert "
        "werden? Bei „Nein“ wird das Projekt so übernommen, wie es zuletzt gespeichert wurde, "
        "und die Änderungen gehen verloren.");
    if (!m_session->settleChanges(ProjectCopy::commandName(kind), question))
        return; // kept open: cancelled, or a refused save the dealer sees
    // Set before close(), while the project is still open, because the loop looks for it as soon
    // as exec() returns.
    m_pendingCopy = PendingCopy { projectId(), kind };
    // Runs done() before it returns. If done() turns the closing down, for instance because
    // another closing is still under way, the window is still visible here and the request must
    // go, or a later plain closing would make a copy.
    close();
    if (isVisible())
        m_pendingCopy.reset(); // still open: a closing that did not happen makes no copy
}

// Text comes from the widgets, total and rows from the session. Being const, it cannot complete a
// cell still being typed; a caller that wants it included calls finishTyping() first, as
// showPrintPreview() does.
DocumentSnapshot TProjekteEditForm::documentSnapshot() const
{
    // Memo lines as the documents separate them: CR LF.
    const auto memo = [](const QPlainTextEdit *edit) {
        // toPlainText() separates lines with a single LF, so "A\nB" becomes "A\r\nB" with no CR
        // doubled.
        return edit->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    };
    const MasterDataPage &page = *StammdatenPage;
    // The values are matched by position, so their order must follow the snapshot's; two swapped
    // texts would still compile.
    return { page.DokumentenbezeichnungEdit->text(),
             page.DatumEdit->text(),
             page.KomissionEdit->text(),
             m_session->totalText(),
             memo(page.KundenanschriftMemo),
             memo(page.AdressanschriftMemo),
             page.SachbearbeiterEdit->text(),
             page.LieferartComboBox->currentText(),
             DocumentSnapshot::rowsOf(m_session->grid()) };
}

// Going back, copying and changing pages stay possible in a project that cannot be edited. The
// address page is not switched here; chooseAddress() checks for itself.
void TProjekteEditForm::setEditable(bool editable)
{
    StammdatenPage->setEditable(editable);
    PositionenPage->setEditable(editable);
    SpeichernZurueckButton->setEnabled(editable);
    SpeichernButton->setEnabled(editable);
}

bool TProjekteEditForm::save()
{
    finishTyping();
    return m_session->save();
}

// Accepting, rejecting and closing the window all arrive here. Returning before QDialog::done()
// keeps the window open and exec() running, which is how a cancelled question or a refused save
// stops the closing.
void TProjekteEditForm::done(int result)
{
    if (m_closing)
        return; // closing already, waiting for the portal
    // The flag falls back on each way out, so a closing the dealer cancelled can be tried again
    // later.
    const QScopedValueRollback closing(m_closing, true);
    // A cell still being typed counts, however the window is closed: the question below must
    // know of it, and its completion must run while the project is still open.
    if (m_session->isOpen())
        finishTyping();
    if (!m_session->settleChanges(windowTitle(),
                                  QStringLiteral("Möchten Sie die Änderungen speichern ?")))
        return;
    // The locks go back first: nothing after them may keep the window open.
    m_session->close();
    m_runner->dropWaiting(); // the positions they were for are closed
    keepColumnWidths(*PositionenStringGrid, m_datenModul.DesignIni(),
                     DesignSettings::ProjektePositionen, PositionGrid::kFirstVisibleColumn,
                     m_prompts);
    keepColumnWidths(*AdressenPage->AdressenStringGrid, m_datenModul.DesignIni(),
                     DesignSettings::ProjekteAdressen, 1, m_prompts);
    // Hides the window and ends exec(), so it comes last, when the session is closed and the
    // widths are stored.
    QDialog::done(result);
}

// A name that is neither a page nor the preview changes nothing: no list item matches and the
// lookup yields null.
void TProjekteEditForm::showPage(const QString &name)
{
    if (name == kDruckvorschau) {
        showPrintPreview();
        return;
    }
    // The list is empty before the first opening fills it, so a missing item is normal and the
    // page is still switched.
    const auto items = ProjekteListBox->findItems(name, Qt::MatchExactly);
    if (!items.isEmpty())
        ProjekteListBox->setCurrentItem(items.first());
    const QHash<QString, QWidget *> pages { { kStammdaten, StammdatenPage },
                                            { kAdressen, AdressenPage },
                                            { kPositionen, PositionenPage } };
    if (QWidget *page = pages.value(name))
        NavNotebook->setCurrentWidget(page);
}

// An index outside the list, such as -1 for an empty stack, gives an empty string.
QString TProjekteEditForm::currentPage() const
{
    const QStringList names { kStammdaten, kAdressen, kPositionen };
    return names.value(NavNotebook->currentIndex());
}

// The preview is a window of its own; afterwards the editor is back on its first page, so that
// choosing the preview again opens it again.
void TProjekteEditForm::showPrintPreview()
{
    finishTyping(); // the preview prints the cells as typed
    const int result = Druckvorschau->showFor(*this);
    // Comes before accept(), so the list no longer marks the preview even if the closing is then
    // cancelled.
    showPage(kStammdaten);
    if (result == TProjekteEditFormDruckvorschauFastReport::Ordered)
        accept();
}

ProjectOrder::State TProjekteEditForm::order()
{
    finishTyping();
    return m_session->order();
}

bool TProjekteEditForm::mayOrder() const
{
    return m_session->mayOrder();
}

// Loads the addresses when their page comes up, not at the opening. The session is checked because
// prepareOpening() may change the page, and the runner may get here, while no project is open.
void TProjekteEditForm::pageShown(int index)
{
    if (NavNotebook->widget(index) != AdressenPage || !m_session->isOpen())
        return;
    m_session->addresses().load(AdressenPage->addresses());
    AdressenPage->showRememberedRow();
}

// Row 0 is never a choice: with a gridRowCount() of 4, rows 1 to 3 are accepted. A row without an
// id holds no address and is ignored. After a choice the dealer is back on the first page.
void TProjekteEditForm::chooseAddress(int row)
{
    const StringGrid &list = AdressenPage->addresses();
    if (!isEditable() || row <= 0 || row >= list.gridRowCount())
        return;
    const QString id = list.cell(DeliveryAddresses::ColumnId, row);
    if (id.isEmpty())
        return;
    m_session->chooseAddress(id);
    showPage(kStammdaten);
}

void TProjekteEditForm::finishTyping()
{
    PositionenPage->finishTyping();
}
