/*
 * Carries column widths between a grid and the design settings, where setting number n stands for
 * view column firstColumn + n - 1. Restoring sets the stored widths first and widens to the
 * captions last, so a caption wins over a smaller stored width. Saving writes the widths the view
 * has at that moment, and keepColumnWidths wraps it so that a failed write ends in a log line and
 * a message.
 */
#include "gui/common/ColumnWidths.h"

#include "core/answers/Errors.h"
#include "core/common/Log.h"
#include "core/common/Prompts.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"

#include <QHeaderView>
#include <QTableView>
#include <utility>

void restoreColumnWidths(QTableView &view, const IniFile &design, const ColumnWidthSettings &widths,
                         int firstColumn)
{
    // A column written back without a width read at start comes back once it was written.
    for (int number = 1; number <= qMax(int(widths.defaults.size()), widths.writtenColumns);
         ++number) {
        const IntSetting setting = widths.column(number);
        // With 5 defaults and writtenColumns 7, columns 1 to 5 are set in any case, but 6 and 7
        // only if the file has their key; otherwise they keep the view's present width.
        if (number <= widths.defaults.size() || design.hasKey(setting.section, setting.key))
            view.setColumnWidth(firstColumn + number - 1, design.read(setting));
    }
    widenToCaptions(view, firstColumn);
}

void widenToCaptions(QTableView &view, int firstColumn)
{
    QHeaderView &header = *view.horizontalHeader();
    // Widths only grow: a caption needing 80 turns 60 into 80 and leaves 120 alone.
    for (int column = firstColumn; column < header.count(); ++column)
        view.setColumnWidth(column, qMax(view.columnWidth(column), header.sectionSizeHint(column)));
}

void keepCaptionsWhole(QTableView &view, int firstColumn)
{
    // The connections belong to the model the view has now, so set the model first; one set later
    // is not followed. With the view as context they end before the captured reference dangles.
    const auto widen = [&view, firstColumn] { widenToCaptions(view, firstColumn); };
    // Connected after the header's own handling, which may have reset the sizes.
    QObject::connect(view.model(), &QAbstractItemModel::headerDataChanged, &view, widen);
    QObject::connect(view.model(), &QAbstractItemModel::modelReset, &view, widen);
}

void saveColumnWidths(const QTableView &view, IniFile &design, const ColumnWidthSettings &widths,
                      int firstColumn)
{
    for (int number = 1; number <= widths.writtenColumns; ++number)
        design.write(widths.column(number), view.columnWidth(firstColumn + number - 1));
}

void keepColumnWidths(const QTableView &view, IniFile &design, const ColumnWidthSettings &widths,
                      int firstColumn, Prompts &prompts)
{
    // Shared by every grid of the run; the exchange below sets it before the message opens, so
    // later failures are only logged.
    static bool told = false;
    try {
        saveColumnWidths(view, design, widths, firstColumn);
    } catch (const QuendraError &error) {
        qCWarning(lcSettings).noquote() << "column widths not kept:" << error.message();
        if (!std::exchange(told, true))
            prompts.message(QStringLiteral("Spaltenbreiten"),
                            QStringLiteral("Die Spaltenbreiten ließen sich nicht speichern: %1\n\n"
                                           "Beim nächsten Start haben die Spalten die Breiten von "
                                           "vorher.")
                                .arg(error.message()));
    }
}
