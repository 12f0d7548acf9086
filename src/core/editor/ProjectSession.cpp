/*
 * Holds one portal project open for editing, from reading it to saving, ordering and closing it.
 * open() reads header and rows, decides between editing and viewing, and takes a machine-wide lock
 * before a local journal of unsaved work is opened. Edits run through makeChange(), which
 * recalculates, records an undo step and calls stepped() to bring the journal and the status up to
 * date. The undo stack's clean mark stands for what the portal holds: isModified(), stepped() and
 * close() go by it, and save() sets it anew. m_opened and m_editable gate saving, undo and
 * ordering, so both must be right before other work starts.
 */
#include "core/editor/ProjectSession.h"

#include "core/answers/Codes.h"
#include "core/answers/Errors.h"
#include "core/answers/TextHelpers.h"
#include "core/common/ErrorDisplay.h"
#include "core/common/Prompts.h"
#include "core/connection/Portal.h"
#include "core/editor/DeliveryAddresses.h"
#include "core/editor/EditHistory.h"
#include "core/editor/JournalWriter.h"
#include "core/editor/MultiEntry.h"
#include "core/editor/PositionCommands.h"
#include "core/editor/PositionEditing.h"
#include "core/editor/PositionGrid.h"
#include "core/editor/PositionPricing.h"
#include "core/editor/PositionsChange.h"
#include "core/editor/PositionsModel.h"
#include "core/editor/ProjectDocument.h"
#include "core/editor/ProjectInstanceLock.h"
#include "core/editor/ProjectJournal.h"
#include "core/settings/TDatenModul.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>

// The journal and the history get callbacks that read m_header through this, not a copy of it, so
// they see the header as it is when they ask. Undo puts a header back through showHeader(), which
// also tells the listeners.
ProjectSession::ProjectSession(Portal &portal, PropertyPrompt &properties, ArticlePicker &picker,
                               TextPrompt &texts)
    : m_portal(portal)
    , m_datenModul(portal.datenModul())
    , m_prompts(portal.prompts())
    , m_grid(std::make_unique<PositionsModel>())
    , m_positions(std::make_unique<PositionGrid>(*m_grid))
    , m_document(std::make_unique<ProjectDocument>(portal))
    , m_order(std::make_unique<ProjectOrder>(portal))
    , m_addresses(std::make_unique<DeliveryAddresses>(portal))
    , m_pricing(std::make_unique<PositionPricing>(portal, properties))
    , m_editing(std::make_unique<PositionEditing>(portal, *m_pricing, picker))
    , m_commands(std::make_unique<PositionCommands>(portal, *m_editing, *m_pricing, picker, texts))
    , m_multiEntry(std::make_unique<MultiEntry>(portal, picker, properties))
    , m_copy(std::make_unique<ProjectCopy>(portal, properties, picker))
    , m_journal(std::make_unique<JournalWriter>([this] { return m_header; }, *m_grid))
    , m_history(std::make_unique<EditHistory>(
          *m_positions, [this] { return m_header; },
          [this](const ProjectHeader &header) { showHeader(header); }))
{
    m_journal->setTyping([this] { return typedCells(); });
    // The flag is set before status() is asked, because status() reads it: a failure shows the
    // warning, a recovery shows its own message once, and the next status goes back to the
    // read-only reason.
    m_journal->onKeptChanged([this](bool kept, const QString &) {
        m_journalFailing = !kept;
        Q_EMIT statusChanged(kept ? QStringLiteral("Änderungen wieder gesichert.") : status());
    });
}

ProjectSession::~ProjectSession() = default;

QString ProjectSession::lockIdentity() const
{
    return m_document->lockIdentity();
}

QString ProjectSession::caption() const
{
    return QStringLiteral("Quendra - Tellaro - Projekte - ") + m_header.Dokumentenbezeichnung;
}

// Measured by the undo stack, not by comparing contents: undoing back to the step last saved makes
// the project unmodified again.
bool ProjectSession::isModified() const
{
    return m_opened && !m_history->stack().isClean();
}

// Returns false when the header or the rows could not be read, and also when kept work led to
// another project that failed to open. It calls no releaseLock() for a project open before, which
// is why openKept() calls close() first.
bool ProjectSession::open(qlonglong projectId, OpenMode mode)
{
    m_id = projectId;
    m_openMode = mode;
    // Stays false until the new header is read, so save(), undo(), redo() and makeChange() refuse
    // to act on a half-loaded project.
    m_opened = false;
    m_heldElsewhere = false;
    m_journalFailing = false;
    m_instanceLock.reset();
    m_journal->close();
    m_history->clear();
    // Also clears the previous project's read-only reason, so it has to come before the checks
    // below, which may set a new one.
    setEditable(true);
    m_grid->refill(0, 0, [] {});
    // An error answer opens nothing that could be edited or saved under this project's id.
    const std::optional<ProjectHeader> header = m_document->openHeader(projectId);
    if (!header)
        return false;
    m_opened = true;
    showHeader(*header);
    // Must come before anyone asks mayOrder() or inDoubt(), which answer for the project named
    // here. It is called for read-only projects too, so a closed one can settle an earlier order.
    m_order->opened(projectId, header->IstAbgeschlossen);
    if (m_header.IstAbgeschlossen)
        makeReadOnly(QStringLiteral("Bestellt oder abgeschlossen – nur zum Ansehen."));
    else if (m_header.readOnlyFor(lockIdentity(), mode == JustCreated)) {
        makeReadOnly(
            QStringLiteral("In Bearbeitung bei „%1“ – nur zum Ansehen.").arg(m_header.Bearbeiter));
        m_prompts.message(caption(),
                          QStringLiteral("Dieses Projekt wird gerade an einem anderen Arbeitsplatz "
                                         "bearbeitet („%1“). Es wird hier nur zum Ansehen "
                                         "geöffnet; sobald es dort geschlossen ist, können Sie es "
                                         "hier bearbeiten.")
                              .arg(m_header.Bearbeiter));
    }
    if (!loadPositions()) {
        // The header request took the lock; a project not opened gives it back.
        runGuarded(m_prompts, [this] { m_document->releaseLock(m_id, m_header); });
        // With m_opened false again, a later close() does not release the lock a second time.
        m_opened = false;
        return false;
    }
    // The order matters: the sums are written first, so that the history's starting point includes
    // them and a freshly opened project does not count as modified. The journal comes last,
    // because restoring from it must be recorded as a step against that starting point.
    recalculate();
    m_history->reset();
    openJournal();
    return m_opened; // work kept for it may have opened a new project instead, or failed to
}

// An empty project is no failure: it gives a count of 0, while the optional stays empty when the
// request failed or was broken off inside runGuarded().
bool ProjectSession::loadPositions()
{
    std::optional<int> held;
    runGuarded(m_prompts, [this, &held] { held = m_document->loadPositions(m_id, *m_positions); });
    if (!held)
        return false;
    // The limit itself is still editable: 999 positions open normally, 1000 only for viewing. An
    // earlier read-only reason is kept, but the dealer is told about the cut-off rows either way.
    if (*held > PositionGrid::kMaxPositions) {
        // A save would send the first 999 and lose the rest on the portal.
        if (m_editable)
            makeReadOnly(QStringLiteral("Mehr als %1 Positionen – nur zum Ansehen.")
                             .arg(PositionGrid::kMaxPositions));
        m_prompts.message(caption(),
                          QStringLiteral("Das Projekt hat %1 Positionen; das Programm zeigt nur "
                                         "die ersten %2. Damit die übrigen nicht verloren gehen, "
                                         "wird es nur zum Ansehen geöffnet.")
                              .arg(*held)
                              .arg(PositionGrid::kMaxPositions));
    }
    return true;
}

// Only a project that can be edited here gets a journal, and only after the instance lock was
// tried, so that two windows do not write the same one. A project opened just for viewing leaves
// before that, and its journal stays for a later opening.
void ProjectSession::openJournal()
{
    auto journal
        = std::make_unique<ProjectJournal>(m_datenModul.ProgramDir, m_datenModul.Benutzer, m_id);
    if (m_header.IstAbgeschlossen) {
        journal->remove(); // closed or ordered: its unsaved work can never be saved
        return;
    }
    if (!m_editable)
        return;
    // Any user of this computer, whatever his home folder: the portal sees one workstation.
    auto instanceLock
        = std::make_unique<ProjectInstanceLock>(ProjectInstanceLock::machineWideFolder(),
                                                m_datenModul.Benutzer, m_datenModul.Webroot, m_id);
    const ProjectInstanceLock::Outcome taken = instanceLock->take();
    // A warning only: without a lock file the project stays editable and the journal is opened as
    // usual. Just HeldElsewhere ends the opening for editing.
    if (taken == ProjectInstanceLock::Outcome::NotWritable)
        m_prompts.message(
            caption(),
            QStringLiteral("Im Ordner „%1“ lässt sich keine Sperrdatei anlegen. Sie "
                           "können das Projekt bearbeiten; ein zweites Fenster des "
                           "Programms auf diesem Computer wird aber nicht daran "
                           "gehindert, es zugleich zu bearbeiten.")
                .arg(QDir::toNativeSeparators(QFileInfo(instanceLock->filePath()).path())));
    if (taken == ProjectInstanceLock::Outcome::HeldElsewhere) {
        // Makes close() leave the portal lock alone. Both windows count as one workstation there,
        // so releasing it here would take it from the window that is editing.
        m_heldElsewhere = true;
        makeReadOnly(QStringLiteral("Auf diesem Computer schon geöffnet – nur zum Ansehen."));
        m_prompts.message(caption(),
                          QStringLiteral("Dieses Projekt ist auf diesem Computer bereits in einem "
                                         "anderen Fenster des Programms zum Bearbeiten geöffnet "
                                         "(%1), vielleicht von einem anderen Benutzer. Es wird "
                                         "hier nur zum Ansehen geöffnet.")
                              .arg(instanceLock->holder()));
        return;
    }
    m_instanceLock = std::move(instanceLock);
    m_journal->open(std::move(journal));
    keepOrigin();
    // Has to stay the last step: it may close this project and open another, after which nothing
    // here may assume the old one.
    offerJournal();
}

// Remembers the state the portal holds, against which the journal's work was begun. Call it only
// when header, total and rows match the portal, as after opening and after a save. The values are
// captured by copy, so later edits do not leak into the fingerprint, which is worked out when the
// journal calls the function.
void ProjectSession::keepOrigin()
{
    ProjectJournal *journal = m_journal->journal();
    if (!journal)
        return;
    // A copy of the rows costs nothing until the grid changes.
    journal->setOrigin([header = m_header, total = m_totalText, rows = m_grid->rows(),
                        portal = m_datenModul.Webroot, dealer = m_datenModul.Benutzer] {
        // The fingerprint is taken from a PositionGrid, so the captured rows are laid into a
        // temporary grid instead of reading the live one, which may have changed by then.
        StringGrid grid(PositionGrid::kColumns);
        grid.replaceGridRows(0, 0, rows, int(rows.size()));
        const PositionGrid positions(grid);
        return ProjectJournal::Origin { ProjectJournal::fingerprint(header, total, positions),
                                        portal, dealer };
    });
}

// Needs an open journal, since it uses the pointer unchecked. Kept work is either laid over this
// project as one undoable step or moved into a new project that replaces this one in the editor.
void ProjectSession::offerJournal()
{
    const ProjectJournal::Offered offered = m_journal->journal()->offer(m_prompts, caption());
    switch (offered.choice) {
    case ProjectJournal::Offered::Choice::Nothing:
        return;
    case ProjectJournal::Offered::Choice::AsNewProject:
        openKept(offered.state.header, offered.state.rows);
        return;
    case ProjectJournal::Offered::Choice::Restore:
        break;
    }
    // Starts from the header just read, so the fields takeEditedFields() does not carry over keep
    // the portal's current values.
    ProjectHeader restored = m_header;
    ProjectJournal::takeEditedFields(restored, offered.state.header);
    showHeader(restored);
    m_positions->restoreRows(offered.state.rows);
    recalculate();
    // Recorded after the recalculation, so undo takes back rows, header and sums together.
    // stepped() follows whatever record() returns: if the stack is still clean, it discards the
    // journal.
    m_history->record(QStringLiteral("Wiederherstellen"));
    stepped(); // "Speichern" sends what was restored
}

// The new project is created before this one is closed, so a failure leaves the current project
// open. The signal has its own guard, so a listener that fails does not keep the new project from
// opening.
void ProjectSession::openKept(const ProjectHeader &header, const QList<QStringList> &rows)
{
    std::optional<ProjectCopy::Copied> kept;
    runGuarded(m_prompts, [&] { kept = m_copy->keep(header, rows); });
    if (!kept)
        return; // the project stays open as it is; the work kept is set aside
    runGuarded(m_prompts, [&] { Q_EMIT projectCreated(kept->project); });
    close();
    openCopy(*kept);
}

// Leaves the project open here untouched; the result goes to openCopy() to be shown. An empty
// result means that nothing was copied or that the copying was broken off.
std::optional<ProjectCopy::Copied> ProjectSession::copy(qlonglong sourceId, ProjectCopy::Kind kind,
                                                        const ProjectCopy::Progress &progress)
{
    std::optional<ProjectCopy::Copied> copied;
    runGuarded(m_prompts, [&] { copied = m_copy->copy(sourceId, kind, progress); });
    if (copied) // the list behind the editor shows it; a failed reload does not keep it shut
        runGuarded(m_prompts, [&] { Q_EMIT projectCreated(copied->project); });
    return copied;
}

// What the copy could not store on the portal arrives as unsavedHeader and unsavedRows and is laid
// over the opened project as unsaved work. True means that the project is open, even if only for
// viewing.
bool ProjectSession::openCopy(const ProjectCopy::Copied &copied)
{
    if (!open(copied.project, copied.foundInList ? FromList : JustCreated))
        return false;
    if (!m_editable)
        return true;
    if (copied.unsavedHeader) {
        ProjectHeader entered = m_header;
        ProjectJournal::takeEditedFields(entered, *copied.unsavedHeader);
        showHeader(entered);
    }
    if (!copied.unsavedRows.isEmpty())
        m_positions->restoreRows(copied.unsavedRows);
    recalculate();
    // Without a difference to the opened state no step is recorded, and the project stays
    // unmodified.
    if (m_history->record(QStringLiteral("Übernehmen")))
        stepped(); // "Speichern" sends them
    return true;
}

// Sends m_totalText as recalculate() last left it, so each change to the rows must be recalculated
// before saving. After a refusal the stack stays modified and the journal is kept, so no work is
// lost.
bool ProjectSession::save()
{
    if (!m_editable || !m_opened)
        return false;
    if (!m_document->save(m_id, m_header, m_totalText, *m_positions)) {
        Q_EMIT statusChanged(QStringLiteral("Nicht gespeichert."));
        return false;
    }
    // The clean mark moves to the current step instead of the history being cleared: undo still
    // reaches back past the save, and the project then counts as modified.
    m_history->stack().setClean();
    m_journal->discard();
    keepOrigin(); // work from here on begins from what the portal now holds
    Q_EMIT statusChanged(QStringLiteral("Gespeichert um %1 Uhr.")
                             .arg(QTime::currentTime().toString(QStringLiteral("HH:mm"))));
    return true;
}

// True means the caller may go on, false that the project must stay open. A read-only project is
// not asked about, since save() would refuse it anyway.
bool ProjectSession::settleChanges(const QString &caption, const QString &question)
{
    if (!isModified() || !m_editable)
        return true;
    switch (m_prompts.questionWithCancel(caption, question)) {
    case Prompts::Reply::Yes: {
        // Stays false when save() throws, since runGuarded() then returns without an assignment.
        bool saved = false;
        runGuarded(m_prompts, [this, &saved] { saved = save(); });
        return saved; // a refused save keeps the dealer's work open, and he sees why
    }
    case Prompts::Reply::No:
        // Discarded so the next opening does not offer this work again. setClean() takes nothing
        // out of the grid; it only makes isModified() false, so close() treats the project as
        // settled.
        m_journal->discard(); // dropped deliberately
        m_history->stack().setClean();
        return true;
    case Prompts::Reply::Cancel:
        break;
    }
    return false;
}

// The journal is decided first, because isModified() needs m_opened and the history that are reset
// below. With unsaved changes it is not discarded, so the next opening can offer them.
void ProjectSession::close()
{
    if (m_opened && !isModified())
        m_journal->discard(); // nothing left that the portal does not hold
    // The instance that edits it gives its lock back, not one that only shows it. While an order
    // may still arrive, the lock stays: no other workstation changes the project under it.
    if (m_opened && !m_heldElsewhere && !m_order->inDoubt())
        runGuarded(m_prompts, [this] { m_document->releaseLock(m_id, m_header); });
    m_opened = false;
    // Given up after the portal lock: the other way round, a second window could begin editing and
    // then lose the portal lock to this release.
    m_instanceLock.reset();
    m_journal->close();
    m_history->clear();
}

// An empty work means the change is already in the grid or header and is only to be recorded. A
// work that fails is not rolled back: if it filled three rows and then threw, those three become
// one step that undo can remove, and the dealer is told. With joins the history is asked to merge
// the step with the one before.
void ProjectSession::makeChange(const QString &label, const std::function<void()> &work, bool joins)
{
    if (!m_opened)
        return; // closed meanwhile: the change was for a closed project
    const bool whole = !work || runGuarded(m_prompts, work);
    // Asked again because the project may have been closed while work ran; its result must not be
    // recorded for a project no longer open.
    if (!m_opened)
        return;
    if (work) // rows a change filled before it failed are numbered and summed all the same
        recalculate();
    // False when nothing changed: then there is neither a new status nor a message about an
    // unfinished change.
    if (m_history->record(label, joins)) {
        stepped();
        if (!whole)
            tellUnfinished(label);
    }
}

// The entries of before belong to cells by index and hold what each cell contained before it was
// written. The whole call becomes one undo step through makeChange().
void ProjectSession::completeCells(const QString &label, const QList<QPersistentModelIndex> &cells,
                                   const QStringList &before)
{
    makeChange(label, [this, cells, before] {
        // The cells of a row are completed together, written first and priced once, in the
        // row they are in by now even if rows moved meanwhile. A paste writes row by row.
        struct RowCells
        {
            QPersistentModelIndex row;
            QList<PositionEditing::WrittenCell> written;
        };
        QList<RowCells> rows;
        // Groups neighbouring entries by row: cells in rows 2, 2, 3 give two groups, the first
        // with two cells. It compares with the last group only, so cells of one row must follow
        // each other in the list.
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (!cells[i].isValid())
                continue;
            if (rows.isEmpty() || rows.last().row.row() != cells[i].row())
                rows.append({ cells[i], {} });
            rows.last().written.append({ cells[i].column(), before.value(i) });
        }
        // Checked again here, because completing an earlier row may have moved or removed this
        // one. The persistent index follows a move and turns invalid on removal.
        for (qsizetype at = 0; at < rows.size(); ++at) {
            if (!rows[at].row.isValid())
                continue;
            try {
                m_editing->cellsCompleted(*m_positions, m_grid->gridRow(rows[at].row.row()),
                                          rows[at].written);
            } catch (const ActionCancelled &) {
                // The rows not reached get back what they held: nothing stays unpriced.
                for (const RowCells &left : rows.mid(at + 1))
                    if (left.row.isValid())
                        for (const PositionEditing::WrittenCell &cell : left.written)
                            m_grid->setCell(cell.column, m_grid->gridRow(left.row.row()),
                                            cell.before);
                // Passed on so that makeChange() sees the change as unfinished. With four rows
                // cancelled at the second, the third and fourth are set back, while the second
                // keeps what it holds.
                throw;
            }
        }
    });
}

// Rows are pasted first and the unpriced ones reported together at the end. It neither
// recalculates nor records, so it has to run as the work of makeChange() to be summed and
// undoable.
void ProjectSession::pastePositions(int row, const std::function<void(int done)> &progress)
{
    const PositionClipboard::Pasted pasted
        = m_clipboard.paste(*m_positions, row, *m_editing, progress);
    m_editing->tellUnpriced(*m_positions, pasted.priced, QStringLiteral("den kopierten Betrag"));
}

// The history's undo() stands last in the condition, so it is not run on a closed or read-only
// project. The total text is worked out anew because it is kept here and not in the grid.
void ProjectSession::undo()
{
    if (!m_editable || !m_opened || !m_history->undo())
        return;
    recalculate();
    stepped();
}

void ProjectSession::redo()
{
    if (!m_editable || !m_opened || !m_history->redo())
        return;
    recalculate();
    stepped();
}

// Unlike showHeader() it emits nothing, so text still being typed is not sent back to the fields
// it came from. It records no step either.
void ProjectSession::enterHeader(const ProjectHeader &typed)
{
    m_header = typed;
}

// Prompts the journal while a cell is still being edited, without an undo step; the journal
// fetches the unfinished text through typedCells().
void ProjectSession::typed()
{
    if (m_opened && m_editable)
        m_journal->changed();
}

QList<ProjectJournal::OpenCell> ProjectSession::typedCells() const
{
    // Only a description is kept as typed: a quantity, dimension or article number means
    // something only once the row is priced or looked up.
    const std::optional<TypedCell> cell = m_typing ? m_typing() : std::nullopt;
    if (!cell || cell->column != PositionGrid::Text)
        return {};
    // A text typed into empty row 5 gives two cells, the text itself and type "0" for the same
    // row. Blanks alone give only the text cell, so they do not turn the row into a text row.
    QList<ProjectJournal::OpenCell> cells { { cell->row, cell->column, cell->text } };
    // A text typed into an empty row makes it a text row.
    if (!m_positions->isPosition(cell->row) && !cell->text.trimmed().isEmpty())
        cells.append({ cell->row, PositionGrid::Typ, QStringLiteral("0") });
    return cells;
}

// The address is fetched before m_header is copied, so a failed choice leaves the header as it
// was. Id and text are set on the copy and shown together, so listeners never see one without the
// other.
void ProjectSession::chooseAddress(const QString &addressId)
{
    const DeliveryAddresses::Choice choice = m_addresses->choose(addressId, lockIdentity());
    ProjectHeader chosen = m_header;
    chosen.AdressID = choice.id;
    chosen.Adressanschrift = choice.text;
    showHeader(chosen);
}

// Id 0 and an empty text must go together: orderedText() goes by the text and then names the
// customer's own address.
void ProjectSession::removeAddress()
{
    ProjectHeader removed = m_header;
    removed.AdressID = 0;
    removed.Adressanschrift.clear();
    showHeader(removed);
}

// save() is handed over rather than called here, because submit() reads the portal's state first
// and saves only if the project is not closed yet. An unknown outcome blocks further edits and
// orders in this opening, and while the order is in doubt close() keeps the portal lock.
ProjectOrder::State ProjectSession::order()
{
    if (!mayOrder())
        return ProjectOrder::State::NotOrdered;
    const ProjectOrder::State state = m_order->submit(
        m_id, [this] { return save(); }, orderedText());
    // An order that may be on its way is not changed under the portal's hands.
    if (state == ProjectOrder::State::Unknown)
        makeReadOnly(QStringLiteral("Bestellung unklar – nur zum Ansehen."));
    return state;
}

QString ProjectSession::orderedText() const
{
    // value() returns an empty text for a delivery type outside the list instead of failing.
    QString delivery = kDeliveryTypes.value(m_header.Lieferart);
    if (m_header.Lieferart == 0) { // sent: to the delivery address, or else the customer's
        const QString address = m_header.Adressanschrift.trimmed().isEmpty()
            ? m_header.Kundenanschrift
            : m_header.Adressanschrift;
        // Turns the address block into one line and drops lines without a visible character: "A",
        // a blank line and "B" become "Lieferung an A, B".
        delivery = QStringLiteral("Lieferung an ")
            + splitLines(address.trimmed())
                  .filter(QRegularExpression(QStringLiteral(R"(\S)")))
                  .join(QStringLiteral(", "));
    }
    // The three texts are filled in by a single arg() call, so a "%1" inside an address is not
    // taken for a placeholder. This is why the number is turned into a string first.
    return QStringLiteral("Bestellt: Projekt Nr. %1, %2 € netto, %3.")
        .arg(QString::number(m_id), m_totalText, delivery);
}

bool ProjectSession::mayOrder() const
{
    return m_opened && m_editable && m_order->mayOrder();
}

void ProjectSession::setEditable(bool editable)
{
    m_editable = editable;
    if (editable)
        m_readOnlyReason.clear();
    Q_EMIT editableChanged(editable);
}

// The reason is stored before setEditable() emits its signal, so a listener that asks for the
// status already gets the new one.
void ProjectSession::makeReadOnly(const QString &why)
{
    m_readOnlyReason = why;
    setEditable(false);
    Q_EMIT statusChanged(status());
}

// RecalculatePositions() updates the rows and returns their sum. The formatted text is kept
// because save(), the journal's origin and the order message use it, so they agree with what the
// dealer sees.
void ProjectSession::recalculate()
{
    m_totalText
        = FormatNumber(QStringLiteral("0.00"), m_positions->RecalculatePositions(), numberLocale());
    Q_EMIT totalChanged(m_totalText);
}

// Call it after the history has recorded or moved a step, as it goes by the stack's clean mark.
void ProjectSession::stepped()
{
    // Undone back to what the portal holds, nothing is left to keep.
    if (m_history->stack().isClean())
        m_journal->discard();
    else
        m_journal->changed();
    Q_EMIT statusChanged(status());
}

// The journal warning goes before the read-only reason, as unsaved work is at risk; the text is
// empty when neither applies.
QString ProjectSession::status() const
{
    return m_journalFailing ? QStringLiteral("Änderungen nicht gesichert!") : m_readOnlyReason;
}

void ProjectSession::showHeader(const ProjectHeader &header)
{
    m_header = header;
    Q_EMIT headerChanged(m_header);
}

// Relies on a step having just been recorded, as lastChange() is used unchecked, and on the
// recalculation before it for valid numbers.
void ProjectSession::tellUnfinished(const QString &label)
{
    const PositionsChange *change = m_history->lastChange();
    QList<int> numbers;
    // Covers the rows the change left behind, cut off at the end of the grid. From first row 4
    // with a count of 3 it looks at rows 4 to 6; numbers 2, none and 3 there give "2 bis 3". Rows
    // without a number read as 0 and are skipped, and if none has one, no message appears.
    for (int row = change->firstRow();
         row < change->firstRow() + change->rowCountAfter() && row < m_grid->gridRowCount(); ++row)
        if (const int number = m_grid->cell(PositionGrid::Nummer, row).toInt(); number > 0)
            numbers.append(number);
    if (numbers.isEmpty())
        return;
    const QString which = numbers.size() == 1
        ? QStringLiteral("Die Position %1 ist").arg(numbers.first())
        : QStringLiteral("Die Positionen %1 bis %2 sind").arg(numbers.first()).arg(numbers.last());
    m_prompts.message(caption(),
                      QStringLiteral("„%1“ wurde nicht zu Ende geführt. %2 geändert, ihre Preise "
                                     "aber nicht sicher berechnet; bitte prüfen Sie sie. "
                                     "Strg+Z nimmt die Änderung zurück.")
                          .arg(label, which));
}
