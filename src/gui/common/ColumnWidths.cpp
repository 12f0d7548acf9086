/*
 * Moves column widths between a table view and the design settings. Settings count from 1, so
 * setting n belongs to column firstColumn + n - 1: with firstColumn 2, setting 3 is column 4. The
 * caption widths are applied last and only ever widen.
 */
#include "gui/common/ColumnWidths.h"

#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"

#include <QHeaderView>
#include <QTableView>

void restoreColumnWidths(QTableView &view, const IniFile &design, const ColumnWidthSettings &widths,
                         int firstColumn)
{
    // A column written back without a width read at start comes back once it was written.
    for (int number = 1; number <= qMax(int(widths.defaults.size()), widths.writtenColumns);
         ++number) {
        const IntSetting setting = widths.column(number);
        // With 5 defaults and 7 written columns, columns 6 and 7 are set only if the design has
        // their key; else they keep the view's width.
        if (number <= widths.defaults.size() || design.hasKey(setting.section, setting.key))
            view.setColumnWidth(firstColumn + number - 1, design.read(setting));
    }
    // Has to follow the loop, which would otherwise narrow the columns again.
    widenToCaptions(view, firstColumn);
}

void widenToCaptions(QTableView &view, int firstColumn)
{
    QHeaderView &header = *view.horizontalHeader();
    for (int column = firstColumn; column < header.count(); ++column)
        view.setColumnWidth(column, qMax(view.columnWidth(column), header.sectionSizeHint(column)));
}

void keepCaptionsWhole(QTableView &view, int firstColumn)
{
    const auto widen = [&view, firstColumn] { widenToCaptions(view, firstColumn); };
    // Connected after the header's own handling, which may have reset the sizes.
    QObject::connect(view.model(), &QAbstractItemModel::headerDataChanged, &view, widen);
    // Only the model the view has at this call is watched, so it must be set before.
    QObject::connect(view.model(), &QAbstractItemModel::modelReset, &view, widen);
}

void saveColumnWidths(const QTableView &view, IniFile &design, const ColumnWidthSettings &widths,
                      int firstColumn)
{
    for (int number = 1; number <= widths.writtenColumns; ++number)
        design.write(widths.column(number), view.columnWidth(firstColumn + number - 1));
}
