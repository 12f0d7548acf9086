/*
 * Keeps undo and redo steps for a project's header and position rows by comparing snapshots. An
 * edit is made first and recorded afterwards: record() pushes the difference between m_last and
 * what is shown now as a Step on a QUndoStack. undo() and redo() have the stack apply a Step, then
 * settle() recalculates and renews m_last; otherwise the next record() would take the undone
 * change for a new edit.
 */
#include "core/editor/EditHistory.h"

#include "core/editor/PositionGrid.h"
#include "core/editor/PositionsChange.h"

namespace {

// The header fields the dealer changes in the editor.
bool sameEdits(const ProjectHeader &a, const ProjectHeader &b)
{
    return a.Komission == b.Komission && a.Sachbearbeiter == b.Sachbearbeiter
        && a.Lieferart == b.Lieferart && a.AdressID == b.AdressID
        && a.Adressanschrift == b.Adressanschrift;
}

constexpr int kJoiningStep = 1;

} // namespace

class EditHistory::Step : public QUndoCommand
{
public:
    Step(EditHistory &history, const QString &label, bool joins, PositionsChange rows,
         ProjectHeader before, ProjectHeader after)
        : QUndoCommand(label)
        , m_history(history)
        , m_joins(joins)
        , m_rows(std::move(rows))
        , m_headerBefore(std::move(before))
        , m_headerAfter(std::move(after))
    {
    }

    // Qt tries mergeWith() only between commands of equal id, and -1 never merges, so the cast
    // there meets only joining Steps.
    int id() const override { return m_joins ? kJoiningStep : -1; }

    void undo() override
    {
        m_rows.undo(m_history.m_positions.grid());
        m_history.m_showHeader(m_headerBefore);
    }

    void redo() override
    {
        if (m_made) {
            m_rows.redo(m_history.m_positions.grid());
            m_history.m_showHeader(m_headerAfter);
        }
        m_made = true; // the first time, the change was made already
    }

    // Consecutive steps of one header field are one.
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const Step *>(other);
        if (next->text() != text() || !m_rows.isEmpty() || !next->m_rows.isEmpty())
            return false;
        m_headerAfter = next->m_headerAfter;
        // A field changed from "A" to "AB" and back to "A" has no net edit left; the stack then
        // drops the obsolete step.
        setObsolete(sameEdits(m_headerBefore, m_headerAfter));
        return true;
    }

    const PositionsChange &rows() const { return m_rows; }

private:
    EditHistory &m_history;
    bool m_joins;
    bool m_made = false;
    PositionsChange m_rows;
    ProjectHeader m_headerBefore;
    ProjectHeader m_headerAfter;
};

EditHistory::EditHistory(PositionGrid &positions, ShownHeader shownHeader, ShowHeader showHeader)
    : m_positions(positions)
    , m_shownHeader(std::move(shownHeader))
    , m_showHeader(std::move(showHeader))
{
    m_stack.setUndoLimit(kMostSteps);
}

EditHistory::~EditHistory() = default;

EditHistory::State EditHistory::shown() const
{
    return { m_shownHeader(), m_positions.grid().rows() };
}

void EditHistory::reset()
{
    m_stack.clear();
    m_last = shown();
}

void EditHistory::clear()
{
    m_stack.clear();
    m_last = {};
}

bool EditHistory::record(const QString &label, bool joinsSameName)
{
    State now = shown();
    PositionsChange rows = PositionsChange::between(m_last.rows, now.rows);
    if (rows.isEmpty() && sameEdits(m_last.header, now.header))
        return false;
    auto *step = new Step(*this, label, joinsSameName, std::move(rows), m_last.header, now.header);
    m_last = std::move(now);
    // The stack owns the step from here and deletes it once it is merged into the one before, so
    // step must not be used afterwards.
    m_stack.push(step);
    return true;
}

const PositionsChange *EditHistory::lastChange() const
{
    // After three separate steps with one undone, index() is 2 and command(1) is the second step.
    // With nothing to undo, command(-1) gives null.
    const auto *step = static_cast<const Step *>(m_stack.command(m_stack.index() - 1));
    return step ? &step->rows() : nullptr;
}

std::optional<double> EditHistory::undo()
{
    if (!m_stack.canUndo())
        return std::nullopt;
    m_stack.undo();
    return settle();
}

std::optional<double> EditHistory::redo()
{
    if (!m_stack.canRedo())
        return std::nullopt;
    m_stack.redo();
    return settle();
}

double EditHistory::settle()
{
    // Recalculated before the snapshot, so that m_last includes whatever this changes in the rows.
    const double total = m_positions.RecalculatePositions();
    m_last = shown();
    return total;
}
