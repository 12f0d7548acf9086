/*
 * Turns a block of grid cells into tab-separated lines and writes such text back into the grid.
 * Both directions ask shown() about a column, so hidden columns neither give nor take a field.
 * copy() passes cell texts through oneField() to keep a grid row on one line, and paste() collects
 * the overwritten texts as it goes.
 */
#include "core/editor/TabularText.h"

#include "core/answers/TextHelpers.h"
#include "core/common/StringGrid.h"
#include "core/editor/PositionGrid.h"

#include <QStringList>

namespace {

// A line break or a tab inside a cell would start another row or column of the table: each
// becomes a blank, a CR LF one blank.
QString oneField(QString cell)
{
    // Must come before the loop, which would turn the pair into two blanks.
    cell.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : cell)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    return cell;
}

} // namespace

QString TabularText::copy(const StringGrid &grid, int top, int bottom, int left, int right,
                          const ColumnShown &shown)
{
    QStringList lines;
    for (int row = top; row <= bottom; ++row) {
        QStringList fields;
        for (int column = left; column <= right; ++column) {
            if (shown(column))
                fields.append(oneField(grid.cell(column, row)));
        }
        lines.append(fields.join(u'\t'));
    }
    return lines.join(QStringLiteral("\r\n"));
}

QList<TabularText::Written> TabularText::paste(StringGrid &grid, const QString &text, int row,
                                               int column, const ColumnShown &shown)
{
    QList<Written> written;
    const QStringList lines = splitLines(text);
    for (int line = 0; line < lines.size(); ++line) {
        const int gridRow = row + line;
        if (gridRow >= grid.gridRowCount())
            break;
        int gridColumn = column;
        for (const QString &field : lines[line].split(u'\t')) {
            // Skipping uses up no field: with column 4 hidden, two fields pasted at column 3 land
            // in 3 and 5.
            while (gridColumn < grid.gridColumnCount() && !shown(gridColumn))
                ++gridColumn;
            if (gridColumn >= grid.gridColumnCount())
                break;
            if (!grid.isReadOnly(gridColumn, gridRow)
                && PositionGrid::typingAllowed(grid.cell(PositionGrid::Typ, gridRow), gridColumn)) {
                // The old text has to be read before setCell() replaces it.
                written.append({ gridRow, gridColumn, grid.cell(gridColumn, gridRow) });
                grid.setCell(gridColumn, gridRow, field);
            }
            // A cell that refused its field still uses it up, so the fields after it keep their
            // columns.
            ++gridColumn;
        }
    }
    return written;
}
