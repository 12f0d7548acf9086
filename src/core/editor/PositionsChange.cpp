/*
 * Finds the smallest run of rows in which two states of the grid differ and keeps both versions of
 * it, so that either state can be put back. The run is what remains after equal rows are stripped
 * from the top and then from the bottom. Rows are packed to their filled cells for keeping and
 * unpacked when undo or redo hands them to the grid.
 */
#include "core/editor/PositionsChange.h"

#include "core/editor/PositionGrid.h"

namespace {

// A row may hold fewer cells than the grid has columns. A missing cell reads as empty, so a short
// row equals a longer one whose further cells are empty.
QStringView cellOf(const StringGrid::Row &row, int column)
{
    return column < row.cells.size() ? QStringView(row.cells[column]) : QStringView();
}

// Equal but for the number, which follows from the order of the rows.
bool samePosition(const StringGrid::Row &a, const StringGrid::Row &b)
{
    // Both rows still share one list buffer, so their cells must be equal and need no comparing.
    if (a.cells.constData() == b.cells.constData() && a.cells.size() == b.cells.size())
        return true; // not written since
    const int columns = int(qMax(a.cells.size(), b.cells.size()));
    for (int column = 0; column < columns; ++column)
        if (column != PositionGrid::Nummer && cellOf(a, column) != cellOf(b, column))
            return false;
    return true;
}

// The rows up to the last one that holds something; the empty rows after it only fill the grid.
int usedRows(const StringGrid::Rows &rows)
{
    int used = int(rows.size());
    while (used > 0 && rows[used - 1].isEmpty())
        --used;
    return used;
}

} // namespace

static_assert(PositionGrid::kColumns <= 64, "a kept row marks its columns in 64 bits");

// Packs each row as a bit mask plus its filled cells in column order: a row with text only in
// columns 12 and 33 gets bits 12 and 33 and two strings.
PositionsChange::KeptRows PositionsChange::kept(const StringGrid::Rows &rows, qsizetype first,
                                                qsizetype count)
{
    KeptRows kept;
    kept.reserve(count);
    for (qsizetype row = first; row < first + count; ++row) {
        KeptRow packed;
        const QStringList &cells = rows[row].cells;
        for (qsizetype column = 0; column < cells.size(); ++column)
            if (!cells[column].isEmpty()) {
                packed.columns |= quint64(1) << column;
                packed.cells.append(cells[column]);
            }
        kept.append(packed);
    }
    return kept;
}

StringGrid::Rows PositionsChange::restored(const KeptRows &rows)
{
    StringGrid::Rows restored;
    restored.reserve(rows.size());
    for (const KeptRow &packed : rows) {
        StringGrid::Row row;
        // A row packed without any cells comes back with none, not with a full set of empty ones.
        if (packed.columns != 0) {
            row.cells.resize(PositionGrid::kColumns);
            // Walks the columns upwards, as kept did, so the next string always belongs to the
            // next set bit.
            qsizetype next = 0;
            for (int column = 0; column < PositionGrid::kColumns; ++column)
                if (packed.columns & (quint64(1) << column))
                    row.cells[column] = packed.cells[next++];
        }
        restored.append(row);
    }
    return restored;
}

// Example: H, A, B, C becomes H, A, X, B, C. Two rows match at the top and two at the bottom, so
// the run starts at 2 with no rows before (4 - 2 - 2) and one after (5 - 2 - 2).
PositionsChange PositionsChange::between(const StringGrid::Rows &before,
                                         const StringGrid::Rows &after)
{
    const int usedBefore = usedRows(before);
    const int usedAfter = usedRows(after);
    int first = 0;
    while (first < usedBefore && first < usedAfter && samePosition(before[first], after[first]))
        ++first;
    int same = 0; // rows at the end of the used ones
    // Rows already matched from the top must not be matched again. When A is duplicated directly
    // below itself, H, A against H, A, A, the unbounded count would make the run's length before
    // the change negative.
    while (same < usedBefore - first && same < usedAfter - first
           && samePosition(before[usedBefore - 1 - same], after[usedAfter - 1 - same]))
        ++same;
    PositionsChange change;
    change.m_first = first;
    change.m_before = kept(before, first, usedBefore - same - first);
    change.m_after = kept(after, first, usedAfter - same - first);
    // The full row counts, trailing empty rows included, let the grid return to its exact length.
    change.m_totalBefore = int(before.size());
    change.m_totalAfter = int(after.size());
    return change;
}

bool PositionsChange::isEmpty() const
{
    // States that differ only in their position numbers count as unchanged, since samePosition
    // skips that column.
    return m_before.isEmpty() && m_after.isEmpty() && m_totalBefore == m_totalAfter;
}

// Replaces as many rows as the change put there, so the grid must be in the state the change left;
// redo is the mirror image.
void PositionsChange::undo(StringGrid &grid) const
{
    grid.replaceGridRows(m_first, int(m_after.size()), restored(m_before), m_totalBefore);
}

void PositionsChange::redo(StringGrid &grid) const
{
    grid.replaceGridRows(m_first, int(m_before.size()), restored(m_after), m_totalAfter);
}
