#pragma once

struct ColumnWidthSettings;
class IniFile;
class QTableView;

// The widths of a grid's columns kept in the design settings, the first setting for firstColumn.
// A width never leaves a column narrower than its caption.
void restoreColumnWidths(QTableView &view, const IniFile &design, const ColumnWidthSettings &widths,
                         int firstColumn);
// Widens the columns from firstColumn on that are narrower than their captions; for a grid
// whose captions come with its rows.
void widenToCaptions(QTableView &view, int firstColumn);
void saveColumnWidths(const QTableView &view, IniFile &design, const ColumnWidthSettings &widths,
                      int firstColumn);
