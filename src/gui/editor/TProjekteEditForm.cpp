#include "gui/editor/TProjekteEditForm.h"

#include "core/answers/Answer.h"
#include "core/answers/TextHelpers.h"
#include "core/common/Prompts.h"
#include "core/common/StringGrid.h"
#include "core/connection/CheckAnswer.h"
#include "core/connection/Portal.h"
#include "core/editor/DeliveryAddresses.h"
#include "core/editor/EditHistory.h"
#include "core/editor/JournalWriter.h"
#include "core/editor/MultiEntry.h"
#include "core/editor/PositionCommands.h"
#include "core/editor/PositionEditing.h"
#include "core/editor/PositionGrid.h"
#include "core/editor/PositionPricing.h"
#include "core/editor/PositionsModel.h"
#include "core/editor/ProjectDocument.h"
#include "core/editor/ProjectJournal.h"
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
#include "gui/editor/TProjekteEditFormPositionenMulti.h"
#include "gui/editor/TProjekteEditFormPositionenText.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTableView>
#include <QTime>
#include <QVBoxLayout>
#include <utility>

namespace {

const QString kStammdaten = QStringLiteral("Stammdaten");
const QString kAdressen = QStringLiteral("Adressen");
const QString kPositionen = QStringLiteral("Positionen");
const QString kDruckvorschau = QStringLiteral("Druckvorschau");
constexpr int kTextWidth = 320;

} // namespace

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
    , StammdatenPage(new MasterDataPage(this))
    , AdressenPage(new AddressesPage(this))
    , PositionenButtons(new PositionButtons(this))
    , BetragNettoEdit(new QLineEdit(this))
    , StatusLabel(new QLabel(this))
    , UndoAction(new QAction(this))
    , RedoAction(new QAction(this))
    , Eigenschaften(new TProjekteEditFormPositionenEigenschaften(this))
    , TextDialog(new TProjekteEditFormPositionenText(this))
    , m_datenModul(portal.datenModul())
    , m_prompts(portal.prompts())
    , m_grid(std::make_unique<PositionsModel>())
    , m_positions(std::make_unique<PositionGrid>(*m_grid))
    , m_document(std::make_unique<ProjectDocument>(portal))
    , m_order(std::make_unique<ProjectOrder>(portal))
    , m_addresses(std::make_unique<DeliveryAddresses>(portal))
    , m_picker(std::make_unique<BrowserPicker>(browser))
    , m_pricing(std::make_unique<PositionPricing>(portal, *Eigenschaften))
    , m_editing(std::make_unique<PositionEditing>(portal, *m_pricing, *m_picker))
    , m_commands(std::make_unique<PositionCommands>(portal, *m_editing, *m_pricing, *m_picker,
                                                    *TextDialog))
    , m_multiEntry(std::make_unique<MultiEntry>(portal, *m_picker, *Eigenschaften))
    , m_journal(std::make_unique<JournalWriter>([this] { return shownHeader(); }, *m_grid))
    , m_history(std::make_unique<EditHistory>(
          *m_positions, [this] { return shownHeader(); },
          [this](const ProjectHeader &header) {
              m_header = header;
              StammdatenPage->show(m_header);
          }))
    , m_copy(std::make_unique<ProjectCopy>(portal, *Eigenschaften, *m_picker))
    , m_runner(new ActionRunner(this, m_prompts))
{
    MultiDialog = new TProjekteEditFormPositionenMulti(*m_multiEntry, m_prompts, this);
    Druckvorschau = new TProjekteEditFormDruckvorschauFastReport(m_datenModul, m_prompts, this);
    PositionenStringGrid = new PositionsGridView(*m_grid, this);
    NavNotebook->addWidget(StammdatenPage);
    NavNotebook->addWidget(AdressenPage);
    NavNotebook->addWidget(buildPositionsPage());
    QFont listFont = ProjekteListBox->font();
    listFont.setPointSize(11);
    ProjekteListBox->setFont(listFont);
    ProjekteListBox->setFixedWidth(qMax(160, AlsBestellungButton->sizeHint().width()));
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

    connect(ProjekteListBox, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { showPage(item->text()); });
    connect(NavNotebook, &QStackedWidget::currentChanged, this,
            [this](int index) { m_runner->run([this, index] { pageShown(index); }); });
    connect(SpeichernButton, &QPushButton::clicked, this,
            [this] { m_runner->run([this] { save(); }); });
    connect(SpeichernZurueckButton, &QPushButton::clicked, this, [this] {
        m_runner->run([this] {
            if (save())
                accept();
        });
    });
    connect(ZurueckButton, &QPushButton::clicked, this, &QDialog::close);
    connect(AlsBestellungButton, &QPushButton::clicked, this,
            [this] { m_runner->run([this] { copyAfterClosing(ProjectCopy::Kind::AsOrder); }); });
    connect(DuplizierenButton, &QPushButton::clicked, this,
            [this] { m_runner->run([this] { copyAfterClosing(ProjectCopy::Kind::Duplicate); }); });
    connect(StammdatenPage, &MasterDataPage::edited, this, [this](const QString &field) {
        // A delivery type is chosen at once; a text is typed letter by letter.
        runInTurn(field, nullptr, field != QStringLiteral("Lieferart"));
    });
    connect(StammdatenPage->LsAdresseButton, &QPushButton::clicked, this,
            [this] { showPage(kAdressen); });
    connect(StammdatenPage->AdressenanschriftLoeschenButton, &QPushButton::clicked, this, [this] {
        runInTurn(QStringLiteral("Lieferanschrift löschen"), [this] { removeAddress(); });
    });
    connect(AdressenPage, &AddressesPage::addressChosen, this, [this](int row) {
        runInTurn(QStringLiteral("Lieferanschrift"), [this, row] { chooseAddress(row); });
    });
    connect(PositionenStringGrid, &PositionsGridView::cellEdited, this,
            &TProjekteEditForm::cellEdited);
    connect(PositionenStringGrid, &PositionsGridView::cellsPasted, this,
            [this](const QList<QPersistentModelIndex> &cells, const QStringList &before) {
                if (!Editable)
                    return;
                changed();
                completeCells(QStringLiteral("Einfügen"), cells, before);
            });
    connect(PositionenButtons, &PositionButtons::commandChosen, this,
            &TProjekteEditForm::runCommand);
    // A shortcut's command runs after the grid has handled the key, not inside it.
    connect(PositionenStringGrid, &PositionsGridView::commandKey, this,
            &TProjekteEditForm::runCommand, Qt::QueuedConnection);
    connect(PositionenStringGrid, &PositionsGridView::rowMoved, this, [this] {
        runInTurn(QStringLiteral("Position verschieben"), [] {}); // moved already; numbered now
    });

    UndoAction->setShortcut(QKeySequence::Undo);
    RedoAction->setShortcuts(
        { QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) });
    addActions({ UndoAction, RedoAction });
    connect(UndoAction, &QAction::triggered, this, &TProjekteEditForm::undo);
    connect(RedoAction, &QAction::triggered, this, &TProjekteEditForm::redo);
    const QUndoStack &steps = m_history->stack();
    for (const auto signal : { &QUndoStack::undoTextChanged, &QUndoStack::redoTextChanged })
        connect(&steps, signal, this, &TProjekteEditForm::showUndoTexts);
    for (const auto signal : { &QUndoStack::canUndoChanged, &QUndoStack::canRedoChanged })
        connect(&steps, signal, this, &TProjekteEditForm::showUndoTexts);
    showUndoTexts();
    PositionenStringGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PositionenStringGrid, &QWidget::customContextMenuRequested, this,
            &TProjekteEditForm::showGridMenu);
    connect(PositionenStringGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (!current.isValid())
                    return;
                CurrentRow = m_grid->gridRow(current.row());
                CurrentCol = current.column();
            });
}

TProjekteEditForm::~TProjekteEditForm() = default;

QWidget *TProjekteEditForm::buildPositionsPage()
{
    auto *page = new QWidget(this);
    auto *totalBox = new QGroupBox(page);
    auto *total = new QHBoxLayout(totalBox);
    total->addStretch();
    total->addWidget(new QLabel(QStringLiteral("Gesamtsumme Netto"), totalBox));
    total->addWidget(BetragNettoEdit);
    BetragNettoEdit->setReadOnly(true);
    BetragNettoEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    BetragNettoEdit->setAccessibleName(QStringLiteral("Gesamtsumme Netto"));
    // Wide enough for a total of a thousand positions; fixed, so that a new total does not lay
    // the window out again.
    BetragNettoEdit->setFixedWidth(
        BetragNettoEdit->fontMetrics().horizontalAdvance(QStringLiteral("-999999999,99")) + 16);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PositionenButtons);
    layout->addWidget(PositionenStringGrid, 1);
    layout->addWidget(totalBox);
    return page;
}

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

void TProjekteEditForm::showAndMakeCopies()
{
    for (;;) {
        setWindowState(windowState() | Qt::WindowMaximized);
        exec();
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
    std::optional<ProjectCopy::Copied> copied;
    m_runner->runNow([&] {
        StepProgress progress(isVisible() ? this : parentWidget(), ProjectCopy::commandName(kind),
                              QStringLiteral("Position %1 von %2 übernommen …"));
        copied = m_copy->copy(sourceId, kind,
                              [&](int done, int total) { progress.show(done, total); });
    });
    if (copied) // the list behind the editor shows it; a failed reload does not keep it shut
        m_runner->runNow([&] { Q_EMIT projectCreated(copied->project); });
    return copied;
}

bool TProjekteEditForm::loadCopy(const ProjectCopy::Copied &copied)
{
    if (!loadProject(copied.project, JustCreated))
        return false;
    if (!copied.unsavedRows.isEmpty() && Editable) {
        m_positions->restoreRows(copied.unsavedRows);
        showTotal(m_positions->RecalculatePositions());
        m_history->record(QStringLiteral("Übernehmen"));
        changed(); // "Speichern" sends them
    }
    return true;
}

void TProjekteEditForm::copyAfterClosing(ProjectCopy::Kind kind)
{
    finishTyping();
    if (m_modified && Editable && m_opened) {
        switch (m_prompts.questionWithCancel(
            ProjectCopy::commandName(kind),
            QStringLiteral(
                "Das Projekt hat Änderungen, die nicht gespeichert sind. Sollen sie "
                "vorher gespeichert werden? Bei „Nein“ wird das Projekt so übernommen, "
                "wie es zuletzt gespeichert wurde, und die Änderungen gehen verloren."))) {
        case Prompts::Reply::Yes:
            if (!save())
                return; // the dealer keeps his work and sees why
            break;
        case Prompts::Reply::No:
            m_journal->discard(); // dropped deliberately
            m_modified = false;
            break;
        case Prompts::Reply::Cancel:
            return;
        }
    }
    m_pendingCopy = PendingCopy { ProjectId, kind };
    close();
    if (isVisible())
        m_pendingCopy.reset(); // still open: a closing that did not happen makes no copy
}

bool TProjekteEditForm::loadProject(qlonglong projectId, int openMode)
{
    ProjectId = projectId;
    OpenMode = openMode;
    m_opened = false;
    m_modified = false;
    StatusLabel->clear();
    EnableEditing();
    IstAbgeschlossen = false;
    m_grid->refill(0, 0, [] {});
    showPage(kStammdaten);
    ProjekteListBox->clear();
    ProjekteListBox->addItems({ kStammdaten, kAdressen, kPositionen, kDruckvorschau });
    restoreColumnWidths(*AdressenPage->AdressenStringGrid, m_datenModul.DesignIni(),
                        DesignSettings::ProjekteAdressen, 1);
    restoreColumnWidths(*PositionenStringGrid, m_datenModul.DesignIni(),
                        DesignSettings::ProjektePositionen, PositionGrid::kFirstVisibleColumn);
    // Until the dealer sized it, the description gets room for what it says.
    const IntSetting text = DesignSettings::ProjektePositionen.column(
        PositionGrid::Text - PositionGrid::kFirstVisibleColumn + 1);
    if (!m_datenModul.DesignIni().hasKey(text.section, text.key))
        PositionenStringGrid->setColumnWidth(PositionGrid::Text, kTextWidth);

    // An error answer opens nothing that could be edited or saved under this project's id.
    const std::optional<ProjectHeader> header = m_document->openHeader(projectId);
    if (!header)
        return false;
    m_header = *header;
    m_opened = true;
    m_order->reset();
    IstAbgeschlossen = m_header.IstAbgeschlossen;
    StammdatenPage->show(m_header);
    if (m_header.readOnlyFor(m_document->lockIdentity(), openMode == JustCreated))
        DisableEditing();
    setWindowTitle(QStringLiteral("Quendra - Tellaro - Projekte - ")
                   + m_header.Dokumentenbezeichnung);
    AlsBestellungButton->setVisible(ProjectCopy::isQuote(m_header.Dokumentenbezeichnung));
    if (!loadPositions(projectId)) {
        // The header request took the lock; a project not opened gives it back.
        m_runner->runNow([this, projectId] { m_document->releaseLock(projectId, m_header); });
        m_opened = false;
        return false;
    }
    showTotal(m_positions->RecalculatePositions());
    m_modified = false;
    m_history->reset();
    m_journal->open(Editable ? std::make_unique<ProjectJournal>(m_datenModul.ProgramDir,
                                                                m_datenModul.Benutzer, projectId)
                             : nullptr);
    if (Editable)
        offerJournal();
    return true;
}

void TProjekteEditForm::offerJournal()
{
    const std::optional<ProjectJournal::State> kept
        = m_journal->journal()->offer(m_prompts, windowTitle());
    if (!kept)
        return;
    ProjectJournal::takeEditedFields(m_header, kept->header);
    StammdatenPage->show(m_header);
    m_positions->restoreRows(kept->rows);
    showTotal(m_positions->RecalculatePositions());
    m_history->record(QStringLiteral("Wiederherstellen"));
    changed(); // "Speichern" sends what was restored
}

bool TProjekteEditForm::loadPositions(qlonglong projectId)
{
    bool loaded = false;
    m_runner->runNow([this, projectId, &loaded] {
        const std::unique_ptr<Answer> answer = CheckedAnswer(
            m_pricing->positionsAnswer(projectId), QStringLiteral("Positionen"), m_prompts);
        if (answer) {
            m_positions->load(*answer);
            loaded = true;
        }
    });
    return loaded;
}

DocumentSnapshot TProjekteEditForm::documentSnapshot() const
{
    // Memo lines as the documents separate them: CR LF.
    const auto memo = [](const QPlainTextEdit *edit) {
        return edit->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    };
    const MasterDataPage &page = *StammdatenPage;
    return { page.DokumentenbezeichnungEdit->text(),
             page.DatumEdit->text(),
             page.KomissionEdit->text(),
             BetragNettoEdit->text(),
             memo(page.KundenanschriftMemo),
             memo(page.AdressanschriftMemo),
             page.SachbearbeiterEdit->text(),
             page.LieferartComboBox->currentText(),
             DocumentSnapshot::rowsOf(*m_grid) };
}

void TProjekteEditForm::EnableEditing()
{
    Editable = true;
    StammdatenPage->setEditable(true);
    for (QWidget *control : std::initializer_list<QWidget *> {
             PositionenStringGrid, PositionenButtons, SpeichernZurueckButton, SpeichernButton })
        control->setEnabled(true);
}

void TProjekteEditForm::DisableEditing()
{
    Editable = false;
    StammdatenPage->setEditable(false);
    for (QWidget *control : std::initializer_list<QWidget *> {
             PositionenStringGrid, PositionenButtons, SpeichernZurueckButton, SpeichernButton })
        control->setEnabled(false);
}

bool TProjekteEditForm::save()
{
    if (!Editable || !m_opened)
        return false;
    finishTyping();
    StammdatenPage->readInto(m_header);
    if (!m_document->save(ProjectId, m_header, BetragNettoEdit->text(), *m_positions)) {
        StatusLabel->setText(QStringLiteral("Nicht gespeichert."));
        return false;
    }
    m_modified = false;
    m_journal->discard();
    StatusLabel->setText(QStringLiteral("Gespeichert um %1 Uhr.")
                             .arg(QTime::currentTime().toString(QStringLiteral("HH:mm"))));
    return true;
}

void TProjekteEditForm::done(int result)
{
    if (m_closing)
        return; // closing already, waiting for the portal
    const QScopedValueRollback closing(m_closing, true);
    // A cell still being typed counts, however the window is closed: the question below must
    // know of it, and its completion must run while the project is still open.
    if (m_opened)
        finishTyping();
    if (m_modified && Editable && m_opened) {
        switch (m_prompts.questionWithCancel(windowTitle(),
                                             QStringLiteral("Möchten Sie die Änderungen "
                                                            "speichern ?"))) {
        case Prompts::Reply::Yes: {
            bool saved = false;
            m_runner->runNow([this, &saved] { saved = save(); });
            if (!saved)
                return; // the dealer keeps his work and sees why
            break;
        }
        case Prompts::Reply::No:
            m_journal->discard(); // dropped deliberately
            break;
        case Prompts::Reply::Cancel:
            return;
        }
    }
    saveColumnWidths(*PositionenStringGrid, m_datenModul.DesignIni(),
                     DesignSettings::ProjektePositionen, PositionGrid::kFirstVisibleColumn);
    saveColumnWidths(*AdressenPage->AdressenStringGrid, m_datenModul.DesignIni(),
                     DesignSettings::ProjekteAdressen, 1);
    if (m_opened)
        m_runner->runNow([this] { m_document->releaseLock(ProjectId, m_header); });
    m_opened = false;
    m_journal->close();
    m_runner->dropWaiting(); // the positions they were for are closed
    m_history->clear();
    m_modified = false;
    QDialog::done(result);
}

void TProjekteEditForm::showPage(const QString &name)
{
    if (name == kDruckvorschau) {
        showPrintPreview();
        return;
    }
    const auto items = ProjekteListBox->findItems(name, Qt::MatchExactly);
    if (!items.isEmpty())
        ProjekteListBox->setCurrentItem(items.first());
    for (int index = 0; index < NavNotebook->count(); ++index) {
        const bool match = (name == kStammdaten && NavNotebook->widget(index) == StammdatenPage)
            || (name == kAdressen && NavNotebook->widget(index) == AdressenPage)
            || (name == kPositionen && index == 2);
        if (match)
            NavNotebook->setCurrentIndex(index);
    }
}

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
    showPage(kStammdaten);
    if (result == TProjekteEditFormDruckvorschauFastReport::Ordered)
        accept();
}

ProjectOrder::State TProjekteEditForm::order()
{
    if (!mayOrder())
        return ProjectOrder::State::NotOrdered;
    const ProjectOrder::State state = m_order->submit(ProjectId, [this] { return save(); });
    // An order that may be on its way is not changed under the portal's hands.
    if (state == ProjectOrder::State::Unknown)
        DisableEditing();
    return state;
}

bool TProjekteEditForm::mayOrder() const
{
    return m_opened && Editable && m_order->mayOrder();
}

void TProjekteEditForm::pageShown(int index)
{
    if (NavNotebook->widget(index) != AdressenPage || !m_opened)
        return;
    m_addresses->load(AdressenPage->addresses());
    AdressenPage->showRememberedRow();
}

void TProjekteEditForm::chooseAddress(int row)
{
    StringGrid &list = AdressenPage->addresses();
    if (!Editable || row <= 0 || row >= list.gridRowCount())
        return;
    const QString id = list.cell(DeliveryAddresses::ColumnId, row);
    if (id.isEmpty())
        return;
    const DeliveryAddresses::Choice choice = m_addresses->choose(id, m_document->lockIdentity());
    m_header.AdressID = choice.id;
    StammdatenPage->showDeliveryAddress(choice.text);
    changed();
    showPage(kStammdaten);
}

void TProjekteEditForm::removeAddress()
{
    m_header.AdressID = 0;
    StammdatenPage->AdressanschriftMemo->clear();
    changed();
}

void TProjekteEditForm::cellEdited(int row, int column, const QString &before)
{
    if (!Editable)
        return;
    changed();
    const int number = m_grid->cell(PositionGrid::Nummer, row).toInt();
    completeCells(QStringLiteral("%1 in Position %2")
                      .arg(PositionGrid::columnName(column))
                      .arg(number > 0 ? number : row),
                  { QPersistentModelIndex(m_grid->index(m_grid->modelRow(row), column)) },
                  { before });
}

void TProjekteEditForm::completeCells(const QString &label,
                                      const QList<QPersistentModelIndex> &cells,
                                      const QStringList &before)
{
    runInTurn(label, [this, cells, before] {
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const QPersistentModelIndex &cell = cells[i];
            // Completed in the row it was typed into, even if rows moved meanwhile.
            if (cell.isValid())
                m_runner->runNow([&] {
                    m_editing->cellCompleted(*m_positions, m_grid->gridRow(cell.row()),
                                             cell.column(), before[i]);
                });
        }
    });
}

void TProjekteEditForm::runCommand(PositionCommand command)
{
    if (!Editable || !m_opened)
        return;
    runInTurn(commandCaption(command), [this, command] { runPositionCommand(command); });
}

void TProjekteEditForm::runPositionCommand(PositionCommand command)
{
    PositionGrid &positions = *m_positions;
    // The grid's current cell moves with its row when rows are inserted above it, so the
    // dealer stays on the row he was on.
    CurrentRow = qMax(PositionenStringGrid->currentGridRow(), 1);
    const int row = CurrentRow;
    switch (command) {
    case PositionCommand::Artikel:
        m_commands->insertArticles(positions, row);
        break;
    case PositionCommand::Text:
        m_commands->insertText(positions, row);
        break;
    case PositionCommand::Multi:
        MultiDialog->run(positions, row, *m_editing);
        break;
    case PositionCommand::Loeschen: {
        const auto [top, bottom] = PositionenStringGrid->selectedGridRows();
        m_commands->deleteRows(positions, top, bottom);
        break;
    }
    case PositionCommand::TextBearbeiten:
        m_commands->editText(positions, row);
        break;
    case PositionCommand::Konfigurieren:
        m_commands->configure(positions, row);
        break;
    case PositionCommand::Kompatibel:
        m_commands->insertAccessories(positions, row, m_document->lockIdentity());
        break;
    case PositionCommand::Kopieren:
        copyPositions();
        break;
    case PositionCommand::Einfuegen: {
        // Each article is priced anew: a long paste waits for as many answers.
        StepProgress progress(this, QStringLiteral("Einfügen"),
                              QStringLiteral("Position %1 von %2 eingefügt …"));
        m_clipboard.paste(positions, row, *m_editing,
                          [&](int done) { progress.show(done, m_clipboard.size()); });
        break;
    }
    }
}

void TProjekteEditForm::copyPositions()
{
    const auto [top, bottom] = PositionenStringGrid->selectedGridRows();
    const PositionClipboard::Copied copied = m_clipboard.copy(*m_grid, top, bottom);
    if (copied.cut)
        m_prompts.message(QStringLiteral("Kopieren"),
                          QStringLiteral("Es wurden nur die ersten %1 Positionen kopiert.")
                              .arg(PositionClipboard::kMostPositions));
    StatusLabel->setText(copied.positions == 1
                             ? QStringLiteral("1 Position kopiert.")
                             : QStringLiteral("%1 Positionen kopiert.").arg(copied.positions));
}

void TProjekteEditForm::undo()
{
    if (!Editable || !m_opened)
        return;
    finishTyping(); // what was typed last is the step to take back
    runInTurn(QString(), [this] {
        if (const std::optional<double> total = m_history->undo()) {
            showTotal(*total);
            changed();
        }
    });
}

void TProjekteEditForm::redo()
{
    if (!Editable || !m_opened)
        return;
    finishTyping();
    runInTurn(QString(), [this] {
        if (const std::optional<double> total = m_history->redo()) {
            showTotal(*total);
            changed();
        }
    });
}

void TProjekteEditForm::showUndoTexts()
{
    const QUndoStack &steps = m_history->stack();
    const auto name = [](const QString &action, const QString &step) {
        return step.isEmpty() ? action : QStringLiteral("%1: %2").arg(action, step);
    };
    UndoAction->setText(name(QStringLiteral("Rückgängig"), steps.undoText()));
    RedoAction->setText(name(QStringLiteral("Wiederholen"), steps.redoText()));
    UndoAction->setEnabled(steps.canUndo());
    RedoAction->setEnabled(steps.canRedo());
}

void TProjekteEditForm::showGridMenu(const QPoint &at)
{
    QMenu menu(this);
    menu.addActions({ UndoAction, RedoAction });
    menu.exec(PositionenStringGrid->viewport()->mapToGlobal(at));
}

void TProjekteEditForm::runInTurn(const QString &label, std::function<void()> work, bool joins)
{
    m_runner->run([this, label, work = std::move(work), joins] { makeChange(label, work, joins); });
}

void TProjekteEditForm::makeChange(const QString &label, const std::function<void()> &work,
                                   bool joins)
{
    if (!m_opened)
        return; // closed meanwhile: the change was for a closed project
    const bool whole = !work || m_runner->runNow(work);
    if (!m_opened)
        return;
    if (work) // rows a change filled before it failed are numbered and summed all the same
        showTotal(m_positions->RecalculatePositions());
    if (m_history->record(label, joins)) {
        changed();
        if (!whole)
            tellUnfinished(label);
    }
}

void TProjekteEditForm::tellUnfinished(const QString &label)
{
    const PositionsChange *change = m_history->lastChange();
    QList<int> numbers;
    for (int row = change->firstRow();
         row < change->firstRow() + change->rowCountAfter() && row < m_grid->gridRowCount(); ++row)
        if (const int number = m_grid->cell(PositionGrid::Nummer, row).toInt(); number > 0)
            numbers.append(number);
    if (numbers.isEmpty())
        return;
    const QString which = numbers.size() == 1
        ? QStringLiteral("Die Position %1 ist").arg(numbers.first())
        : QStringLiteral("Die Positionen %1 bis %2 sind").arg(numbers.first()).arg(numbers.last());
    m_prompts.message(windowTitle(),
                      QStringLiteral("„%1“ wurde nicht zu Ende geführt. %2 geändert, ihre Preise "
                                     "aber nicht sicher berechnet; bitte prüfen Sie sie. "
                                     "Strg+Z nimmt die Änderung zurück.")
                          .arg(label, which));
}

void TProjekteEditForm::finishTyping()
{
    PositionenStringGrid->finishTyping();
    m_runner->runWaitingNow();
}

void TProjekteEditForm::showTotal(double total)
{
    BetragNettoEdit->setText(FormatNumber(QStringLiteral("0.00"), total, numberLocale()));
}

void TProjekteEditForm::changed()
{
    m_modified = true;
    m_journal->changed();
    if (!StatusLabel->text().isEmpty()) // an empty label would be repainted all the same
        StatusLabel->clear();
}

ProjectHeader TProjekteEditForm::shownHeader() const
{
    ProjectHeader shown = m_header;
    StammdatenPage->readInto(shown);
    return shown;
}
