/*
 * Buffers whole grid rows and inserts them again as new positions. copy() replaces the buffer with
 * the full cells of the chosen rows; paste() leaves the buffer as it is, so one copy can be pasted
 * repeatedly, and blanks the columns a new position must not inherit. The inserted articles are
 * then priced through PositionEditing.
 */
#include "core/editor/PositionClipboard.h"

#include "core/common/StringGrid.h"
#include "core/editor/PositionEditing.h"
#include "core/editor/PositionGrid.h"

#include <algorithm>
#include <numeric>

namespace {

// The cells a pasted position takes over: not its server id (column 1) nor the unused columns.
bool isCopiedColumn(int column)
{
    return (column >= PositionGrid::Typ && column <= 7) || (column >= 9 && column <= 21)
        || (column >= PositionGrid::Nummer && column <= PositionGrid::BetragNetto);
}

} // namespace

PositionClipboard::Copied PositionClipboard::copy(const StringGrid &grid, int top, int bottom)
{
    m_rows.clear();
    Copied copied;
    for (int row = qMax(top, 1); row <= bottom && row < grid.gridRowCount(); ++row) {
        if (grid.cell(PositionGrid::Typ, row).isEmpty())
            continue;
        // Checked after the test for empty rows, so 999 positions followed by empty rows are not
        // reported as cut.
        if (m_rows.size() == kMostPositions) {
            copied.cut = true;
            break;
        }
        QStringList cells;
        for (int column = 0; column < grid.gridColumnCount(); ++column)
            cells.append(grid.cell(column, row));
        m_rows.append(cells);
    }
    copied.positions = int(m_rows.size());
    return copied;
}

PositionClipboard::Pasted
PositionClipboard::paste(PositionGrid &positions, int row, PositionEditing &editing,
                         const std::function<void(int done)> &progress) const
{
    row = qMax(row, 1);
    QList<QStringList> copies;
    for (const QStringList &cells : m_rows) {
        // Full width with blanks, so that each cell keeps its column index.
        QStringList copy(cells.size());
        for (int column = 0; column < cells.size(); ++column)
            if (isCopiedColumn(column))
                copy[column] = cells[column];
        copies.append(copy);
    }
    Pasted pasted;
    pasted.positions = editing.insertPositionRows(positions, row, copies);
    QList<int> inserted(pasted.positions);
    std::iota(inserted.begin(), inserted.end(), row);
    const int articles = int(std::ranges::count_if(inserted, [&](int target) {
        return PositionGrid::isArticleKind(positions.grid().cell(PositionGrid::Typ, target));
    }));
    pasted.priced = editing.priceArticleRows(positions, inserted, [&](int answered) {
        // Rows that are no articles need no price and count as done from the start: with 10
        // pasted, 4 of them articles, the first answer reports 7.
        if (progress)
            progress(pasted.positions - articles + answered);
    });
    PositionEditing::throwIfCancelled(positions, pasted.priced);
    return pasted;
}
