/*
 * Ties the positions grid, its command buttons, the net total and undo/redo to one project
 * session. Cells the grid reports as written go through completeCells(), commands through
 * runCommand() and on to runPositionCommand(); both hand their work to the action runner, which
 * calls into the session. Commands, undo and redo first commit the open cell editor with
 * finishTyping(), so typed text is completed before they act. The way back is by signals: the
 * session sends the total's text, and its undo stack the state of the two actions.
 */
#include "gui/editor/PositionsPage.h"

#include "core/common/Prompts.h"
#include "core/common/StringGrid.h"
#include "core/editor/EditHistory.h"
#include "core/editor/PositionCommands.h"
#include "core/editor/PositionEditing.h"
#include "core/editor/PositionGrid.h"
#include "core/editor/ProjectSession.h"
#include "gui/common/ActionRunner.h"
#include "gui/common/StepProgress.h"
#include "gui/editor/PositionsGridView.h"
#include "gui/editor/TProjekteEditFormPositionenMulti.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

PositionsPage::PositionsPage(ProjectSession &session, ActionRunner &runner, Prompts &prompts,
                             QWidget *parent)
    : QWidget(parent)
    , Buttons(new PositionButtons(this))
    , Grid(new PositionsGridView(session.grid(), this))
    , BetragNettoEdit(new QLineEdit(this))
    , UndoAction(new QAction(this))
    , RedoAction(new QAction(this))
    , MultiDialog(new TProjekteEditFormPositionenMulti(session.multiEntry(), prompts, this))
    , m_session(session)
    , m_runner(runner)
    , m_prompts(prompts)
{
    auto *totalBox = new QGroupBox(this);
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
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Buttons);
    // The stretch of 1 gives the grid all spare height; the buttons and the total keep theirs.
    layout->addWidget(Grid, 1);
    layout->addWidget(totalBox);

    connect(&session, &ProjectSession::totalChanged, BetragNettoEdit, &QLineEdit::setText);
    connect(Grid, &PositionsGridView::cellsWritten, this, &PositionsPage::completeCells);
    // What is typed into a cell is kept with the project's unsaved work before it is written.
    connect(Grid, &PositionsGridView::typing, &session, &ProjectSession::typed);
    // Lets the session ask for text that is still in the open cell editor, with the view's row
    // turned into a grid row. The callback uses this page and its grid, so it may be called only
    // while the page exists.
    session.setTyping([this]() -> std::optional<ProjectSession::TypedCell> {
        const auto typed = Grid->typedText();
        if (!typed)
            return std::nullopt;
        return ProjectSession::TypedCell { m_session.grid().gridRow(typed->first.row()),
                                           typed->first.column(), typed->second };
    });
    connect(Buttons, &PositionButtons::commandChosen, this, &PositionsPage::runCommand);
    // A shortcut's command runs after the grid has handled the key, not inside it.
    connect(Grid, &PositionsGridView::commandKey, this, &PositionsPage::runCommand,
            Qt::QueuedConnection);
    connect(Grid, &PositionsGridView::rowMoved, this, [this] {
        // Moved already; numbered now.
        m_runner.run(
            [this] { m_session.makeChange(QStringLiteral("Position verschieben"), [] {}); });
    });

    UndoAction->setShortcut(QKeySequence::Undo);
    RedoAction->setShortcuts(
        { QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) });
    connect(UndoAction, &QAction::triggered, this, &PositionsPage::undo);
    connect(RedoAction, &QAction::triggered, this, &PositionsPage::redo);
    const QUndoStack &steps = session.history().stack();
    // Two loops, because the text signals carry a QString and the others a bool, so one list
    // cannot hold all four. The slot ignores the argument and reads the stack afresh.
    for (const auto signal : { &QUndoStack::undoTextChanged, &QUndoStack::redoTextChanged })
        connect(&steps, signal, this, &PositionsPage::showUndoTexts);
    for (const auto signal : { &QUndoStack::canUndoChanged, &QUndoStack::canRedoChanged })
        connect(&steps, signal, this, &PositionsPage::showUndoTexts);
    // The signals tell only of later changes, so the first state is set here.
    showUndoTexts();
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this, &PositionsPage::showGridMenu);
}

// Leaves the undo and redo actions alone: their enabled state follows the stack only, which is why
// undo() and redo() ask the session themselves.
void PositionsPage::setEditable(bool editable)
{
    Grid->setEnabled(editable);
    Buttons->setEnabled(editable);
}

void PositionsPage::finishTyping()
{
    // The order matters: this emits the pending cellsWritten at once, completeCells() passes the
    // work to the runner, and only then can runWaitingNow() reach it.
    Grid->finishTyping();
    m_runner.runWaitingNow();
}

void PositionsPage::completeCells(const QList<QPersistentModelIndex> &cells,
                                  const QStringList &before, bool pasted)
{
    const StringGrid &grid = m_session.grid();
    // The grid holds the keys typed after an article number until its row is filled.
    const bool typedArticle = !pasted && cells.size() == 1
        && PositionGrid::looksUpArticle(grid, grid.gridRow(cells.first().row()),
                                        cells.first().column());
    if (!m_session.isEditable() || cells.isEmpty()) {
        // The grid has been holding back keys since the article number was written. The empty
        // index ends that and drops them; without this call it would go on swallowing every key
        // press.
        if (typedArticle)
            Grid->continueTypingAt({});
        return;
    }
    QString label = QStringLiteral("Einfügen");
    if (!pasted) {
        const int row = grid.gridRow(cells.first().row());
        const int number = grid.cell(PositionGrid::Nummer, row).toInt();
        // A row numbered 3 that stands in grid row 5 is named "Position 3". A number cell that is
        // empty or holds no number gives 0, and the row is then named by its grid row, 5.
        label = QStringLiteral("%1 in Position %2")
                    .arg(PositionGrid::columnName(cells.first().column()))
                    .arg(number > 0 ? number : row);
    }
    // Captured by value, since the signal's arguments may be gone when the runner starts this. The
    // persistent indexes keep pointing to the same cells if rows move before then.
    m_runner.run([this, label, cells, before, typedArticle] {
        m_session.completeCells(label, cells, before);
        // A typed article number that became a position: the dealer types its quantity next.
        const QPersistentModelIndex quantity = m_session.editing().takeQuantityCell();
        // With a valid cell the grid replays the held keys there: a 5 typed while the article was
        // looked up lands in the new row's quantity. An invalid cell means there is no such row,
        // and the keys are dropped.
        if (typedArticle)
            Grid->continueTypingAt(quantity);
    });
}

void PositionsPage::runCommand(PositionCommand command)
{
    // A shortcut arrives through the event loop, so the project's state is asked here and not when
    // the key was pressed.
    if (!m_session.isEditable() || !m_session.isOpen())
        return;
    finishTyping(); // the command sees the cell as typed, and it is its own step
    m_runner.run([this, command] {
        m_session.makeChange(commandCaption(command),
                             [this, command] { runPositionCommand(command); });
    });
}

// Runs inside the change that runCommand() opened, after the open editor was committed, so the row
// is read from the grid as it is by then. Without a current cell the grid answers 0, and the
// commands get row 1.
void PositionsPage::runPositionCommand(PositionCommand command)
{
    PositionGrid &positions = m_session.positions();
    PositionCommands &commands = m_session.commands();
    // The grid's current cell moves with its row when rows are inserted above it, so the
    // dealer stays on the row he was on.
    const int row = qMax(Grid->currentGridRow(), 1);
    switch (command) {
    case PositionCommand::Artikel:
        commands.insertArticles(positions, row);
        break;
    case PositionCommand::Text:
        commands.insertText(positions, row);
        break;
    case PositionCommand::Multi:
        MultiDialog->run(positions, row, m_session.editing());
        break;
    case PositionCommand::Loeschen: {
        // Takes the span from the first to the last selected row, not just the current one. Unlike
        // row above, the ends are not raised to 1: with neither a selection nor a current cell
        // both are 0.
        const auto [top, bottom] = Grid->selectedGridRows();
        commands.deleteRows(positions, top, bottom);
        break;
    }
    case PositionCommand::TextBearbeiten:
        commands.editText(positions, row);
        break;
    case PositionCommand::Konfigurieren:
        commands.configure(positions, row);
        break;
    case PositionCommand::Kompatibel:
        commands.insertAccessories(positions, row, m_session.lockIdentity());
        break;
    case PositionCommand::Kopieren:
        copyPositions();
        break;
    case PositionCommand::Einfuegen: {
        // Each article is priced anew: a long paste waits for as many answers.
        PositionClipboard &clipboard = m_session.clipboard();
        // Asked before the progress window is made, so an empty clipboard ends with a status text
        // alone.
        if (clipboard.size() == 0) {
            Q_EMIT statusChanged(QStringLiteral("Es sind keine Positionen kopiert."));
            break;
        }
        StepProgress progress(this, QStringLiteral("Einfügen"),
                              QStringLiteral("Position %1 von %2 eingefügt …"));
        // The callback refers to locals of this block, so it is valid only during this call.
        m_session.pastePositions(row, [&](int done) { progress.show(done, clipboard.size()); });
        break;
    }
    }
}

void PositionsPage::copyPositions()
{
    const auto [top, bottom] = Grid->selectedGridRows();
    // This is the session's clipboard for whole positions; the texts of single cells go through
    // the system clipboard in the grid.
    const PositionClipboard::Copied copied
        = m_session.clipboard().copy(m_session.grid(), top, bottom);
    if (copied.cut)
        m_prompts.message(QStringLiteral("Kopieren"),
                          QStringLiteral("Es wurden nur die ersten %1 Positionen kopiert.")
                              .arg(PositionClipboard::kMostPositions));
    // Only exactly one takes the singular; zero reads "0 Positionen kopiert."
    Q_EMIT statusChanged(copied.positions == 1
                             ? QStringLiteral("1 Position kopiert.")
                             : QStringLiteral("%1 Positionen kopiert.").arg(copied.positions));
}

void PositionsPage::undo()
{
    if (!m_session.isEditable() || !m_session.isOpen())
        return;
    finishTyping(); // what was typed last is the step to take back
    m_runner.run([this] { m_session.undo(); });
}

void PositionsPage::redo()
{
    if (!m_session.isEditable() || !m_session.isOpen())
        return;
    // If the open cell holds a change, completing it adds a new step, and a QUndoStack discards
    // its undone steps on a push: nothing is then left to redo.
    finishTyping();
    m_runner.run([this] { m_session.redo(); });
}

void PositionsPage::showUndoTexts()
{
    const QUndoStack &steps = m_session.history().stack();
    // A step "Position verschieben" gives "Rückgängig: Position verschieben"; without a step the
    // bare action name stays. Both texts go into one arg() call, so a "%1" within a step's name is
    // not replaced.
    const auto name = [](const QString &action, const QString &step) {
        return step.isEmpty() ? action : QStringLiteral("%1: %2").arg(action, step);
    };
    UndoAction->setText(name(QStringLiteral("Rückgängig"), steps.undoText()));
    RedoAction->setText(name(QStringLiteral("Wiederholen"), steps.redoText()));
    UndoAction->setEnabled(steps.canUndo());
    RedoAction->setEnabled(steps.canRedo());
}

void PositionsPage::showGridMenu(const QPoint &at)
{
    QMenu menu(this);
    menu.addActions({ UndoAction, RedoAction });
    // A scroll area reports the position in its viewport's coordinates; mapping from the grid
    // itself would shift the menu by the size of the headers.
    menu.exec(Grid->viewport()->mapToGlobal(at));
}
