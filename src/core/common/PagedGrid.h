#pragma once

#include <QString>
#include <QStringList>

class StringGrid;

// One window of a list that the portal hands out a page at a time: the grid rows from firstRow
// (1 is the first row below the header) for count rows, asked for as "limit".
struct GridPage
{
    int firstRow = 1;
    int count = 1;

    // The window in view: topRow is the grid's first visible row (0 when the grid is empty),
    // visibleRows how many rows the view shows.
    static GridPage inView(int topRow, int visibleRows);
    // "first,count" as the portal's limit field wants it, first counted from 0.
    QString limit() const;
};

// Sizes the grid for a page the portal sent: total rows below a header row of these captions
// from headerColumn on, or no rows at all when total is 0. A total the page's records do not bear
// out (the records stop before the page is full) is cut to the rows they fill, so no row is
// promised that could not be filled. Returns the grid's new count of data rows.
int fitGridToPage(StringGrid &grid, const GridPage &page, int total, int records, int pageRows,
                  int headerColumn, const QStringList &headers);
