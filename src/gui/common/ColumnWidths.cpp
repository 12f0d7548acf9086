#include "gui/common/ColumnWidths.h"

#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"

#include <QHeaderView>
#include <QTableView>

void restoreColumnWidths(QTableView &view, const IniFile &design, const ColumnWidthSettings &widths,
                         int firstColumn)
{
    for (int number = 1; number <= widths.defaults.size(); ++number)
        view.setColumnWidth(firstColumn + number - 1, design.read(widths.column(number)));
    widenToCaptions(view, firstColumn);
}

void widenToCaptions(QTableView &view, int firstColumn)
{
    QHeaderView &header = *view.horizontalHeader();
    for (int column = firstColumn; column < header.count(); ++column)
        view.setColumnWidth(column, qMax(view.columnWidth(column), header.sectionSizeHint(column)));
}

void saveColumnWidths(const QTableView &view, IniFile &design, const ColumnWidthSettings &widths,
                      int firstColumn)
{
    for (int number = 1; number <= widths.writtenColumns; ++number)
        design.write(widths.column(number), view.columnWidth(firstColumn + number - 1));
}
