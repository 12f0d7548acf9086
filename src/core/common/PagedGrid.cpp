/*
 * Turns the rows in view into the portal's page request and sizes the grid to the total that comes
 * back.
 */
#include "core/common/PagedGrid.h"

#include "core/common/StringGrid.h"

GridPage GridPage::inView(int topRow, int visibleRows)
{
    return { qMax(1, topRow), qMax(1, visibleRows) };
}

QString GridPage::limit() const
{
    return QStringLiteral("%1,%2").arg(firstRow - 1).arg(count);
}

int fitGridToPage(StringGrid &grid, const GridPage &page, int total, int records, int pageRows,
                  int headerColumn, const QStringList &headers)
{
    // With pageRows 50, firstRow 101, 20 records and a total of 500, the total becomes 100 + 20 =
    // 120.
    if (records < pageRows && total > page.firstRow - 1 + records)
        total = page.firstRow - 1 + qMax(records, 0);
    if (total == 0) {
        grid.setFixedRows(0);
        grid.setGridRowCount(0);
        return 0;
    }
    grid.setGridRowCount(total + 1);
    // Set after the row count, because setFixedRows clamps to the rows the grid has.
    grid.setFixedRows(1);
    for (int i = 0; i < headers.size(); ++i)
        grid.setCell(headerColumn + i, 0, headers[i]);
    return total;
}
