#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <utility>

class StringGrid;

// Cells of the positions grid as tabular text, as spreadsheets exchange it: fields separated by
// tabs, lines by CR LF. Columns the view hides take no part.
namespace TabularText {

using ColumnShown = std::function<bool(int column)>;

// The block of cells from grid row top to bottom and column left to right; a line break inside
// a cell becomes a blank.
QString copy(const StringGrid &grid, int top, int bottom, int left, int right,
             const ColumnShown &shown);

// Writes the text's fields into the grid with its first field at (column, row), a line per row,
// as far as the grid reaches. A cell that is read-only, or that the row's kind takes no typing
// in, keeps its text. Returns the cells written.
struct Written
{
    int row;
    int column;
    QString before; // the cell's text before the paste

    bool operator==(const Written &) const = default;
};
QList<Written> paste(StringGrid &grid, const QString &text, int row, int column,
                     const ColumnShown &shown);

} // namespace TabularText
