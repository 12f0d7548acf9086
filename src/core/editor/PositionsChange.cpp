#include "core/editor/PositionsChange.h"

#include "core/editor/PositionGrid.h"

namespace {

QStringView cellOf(const StringGrid::Row &row, int column)
{
    return column < row.cells.size() ? QStringView(row.cells[column]) : QStringView();
}

// Equal but for the number, which follows from the order of the rows.
bool samePosition(const StringGrid::Row &a, const StringGrid::Row &b)
{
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

void replace(StringGrid::Rows &rows, int first, int count, const StringGrid::Rows &with, int total)
{
    rows.remove(first, count);
    rows.insert(first, with.size(), StringGrid::Row());
    std::copy(with.cbegin(), with.cend(), rows.begin() + first);
    rows.resize(total);
}

} // namespace

PositionsChange PositionsChange::between(const StringGrid::Rows &before,
                                         const StringGrid::Rows &after)
{
    const int usedBefore = usedRows(before);
    const int usedAfter = usedRows(after);
    int first = 0;
    while (first < usedBefore && first < usedAfter && samePosition(before[first], after[first]))
        ++first;
    int same = 0; // rows at the end of the used ones
    while (same < usedBefore - first && same < usedAfter - first
           && samePosition(before[usedBefore - 1 - same], after[usedAfter - 1 - same]))
        ++same;
    PositionsChange change;
    change.m_first = first;
    change.m_before = before.mid(first, usedBefore - same - first);
    change.m_after = after.mid(first, usedAfter - same - first);
    change.m_totalBefore = int(before.size());
    change.m_totalAfter = int(after.size());
    return change;
}

bool PositionsChange::isEmpty() const
{
    return m_before.isEmpty() && m_after.isEmpty() && m_totalBefore == m_totalAfter;
}

void PositionsChange::undo(StringGrid &grid) const
{
    grid.replaceGridRows(m_first, int(m_after.size()), m_before, m_totalBefore);
}

void PositionsChange::redo(StringGrid &grid) const
{
    grid.replaceGridRows(m_first, int(m_before.size()), m_after, m_totalAfter);
}

StringGrid::Rows PositionsChange::undone(StringGrid::Rows rows) const
{
    replace(rows, m_first, int(m_after.size()), m_before, m_totalBefore);
    return rows;
}
