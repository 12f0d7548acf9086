#pragma once

#include "core/common/StringGrid.h"

// What one change did to the position rows: the run of rows it replaced and the run it put in
// their place. The rows above and below the run are the same on both sides but for their
// numbers and read-only marks, which follow from the rows and are recalculated after either side
// is put back. So an insertion keeps only the rows inserted, however long the project.
class PositionsChange
{
public:
    static PositionsChange between(const StringGrid::Rows &before, const StringGrid::Rows &after);

    bool isEmpty() const;
    // The grid as it was before the change, from the grid as the change left it; and back.
    void undo(StringGrid &grid) const;
    void redo(StringGrid &grid) const;
    // The same on rows kept elsewhere.
    StringGrid::Rows undone(StringGrid::Rows rows) const;

    // The first grid row of the run, and the rows the change put there.
    int firstRow() const { return m_first; }
    const StringGrid::Rows &rowsAfter() const { return m_after; }

private:
    int m_first = 0;
    StringGrid::Rows m_before;
    StringGrid::Rows m_after;
    int m_totalBefore = 0;
    int m_totalAfter = 0;
};
