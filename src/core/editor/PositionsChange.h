#pragma once

#include "core/common/StringGrid.h"

// What one change did to the position rows: the run of rows it replaced and the run it put in
// their place. The rows above and below the run are the same on both sides but for their
// numbers and read-only marks, which follow from the rows and are recalculated after either side
// is put back. So an insertion keeps only the rows inserted, however long the project, and a row
// keeps only its cells that hold something.
class PositionsChange
{
public:
    static PositionsChange between(const StringGrid::Rows &before, const StringGrid::Rows &after);

    bool isEmpty() const;
    // The grid as it was before the change, from the grid as the change left it; and back.
    void undo(StringGrid &grid) const;
    void redo(StringGrid &grid) const;

    // The first grid row of the run, and how many rows the change put there.
    int firstRow() const { return m_first; }
    int rowCountAfter() const { return int(m_after.size()); }

private:
    // A row's cells that hold something, and which columns they are in.
    struct KeptRow
    {
        quint64 columns = 0;
        QStringList cells;
    };
    using KeptRows = QList<KeptRow>;
    static KeptRows kept(const StringGrid::Rows &rows, qsizetype first, qsizetype count);
    static StringGrid::Rows restored(const KeptRows &rows);

    int m_first = 0;
    KeptRows m_before;
    KeptRows m_after;
    int m_totalBefore = 0;
    int m_totalAfter = 0;
};
