#pragma once

struct ColumnWidthSettings;
class IniFile;
class Prompts;
class QTableView;

// The widths of a grid's columns kept in the design settings, the first setting for firstColumn.
// A width never leaves a column narrower than its caption.
void restoreColumnWidths(QTableView &view, const IniFile &design, const ColumnWidthSettings &widths,
                         int firstColumn);
// Widens the columns from firstColumn on that are narrower than their captions.
void widenToCaptions(QTableView &view, int firstColumn);
// Widens them again whenever the captions change: a grid whose captions come with its rows has
// none yet when its widths are restored, and they are as wide as the dealer's text size makes them.
void keepCaptionsWhole(QTableView &view, int firstColumn);
void saveColumnWidths(const QTableView &view, IniFile &design, const ColumnWidthSettings &widths,
                      int firstColumn);
// The same as a window closes: a design settings file that cannot be written stops nothing. The
// dealer is told once in a run; the widths are then those of the last start.
void keepColumnWidths(const QTableView &view, IniFile &design, const ColumnWidthSettings &widths,
                      int firstColumn, Prompts &prompts);
