/*
 * Draws a project's row in the colours stored as text in two columns of the grid itself. A row
 * lacking either colour gets the standard drawing; a selected one gets the palette's selection bar
 * instead of its own background.
 */
#include "gui/mainwindow/ProjectRowDelegate.h"

#include "core/common/StringGrid.h"
#include "core/mainwindow/ProjectsList.h"
#include "gui/common/CellColours.h"

#include <QPainter>

ProjectRowDelegate::ProjectRowDelegate(StringGrid &grid, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_grid(grid)
{
}

// Red sits in the lowest byte and blue in the third: 255 is pure red, 0xFF0000 pure blue.
QColor ProjectRowDelegate::fromWindowsColour(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

void ProjectRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // The view's row has to be translated, since cell() counts in grid rows.
    const int row = m_grid.gridRow(index.row());
    const QString text = m_grid.cell(ProjectsList::ColumnTextColour, row);
    const QString background = m_grid.cell(ProjectsList::ColumnBackground, row);
    if (text.isEmpty() || background.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    // On the selection bar the project's own text colour may be close to the bar's; on the
    // portal's background it is kept where it reads.
    const QColor face = fromWindowsColour(background.toInt());
    // Taken from the active group, so the bar keeps its colour when the window is inactive.
    const QColor bar = option.palette.color(QPalette::Active, QPalette::Highlight);
    const QColor onBar = option.palette.color(QPalette::Active, QPalette::HighlightedText);
    painter->fillRect(option.rect, selected ? bar : face);
    painter->setPen(selected ? CellColours::readableOn(bar, onBar)
                             : CellColours::readableOn(face, fromWindowsColour(text.toInt())));
    painter->setFont(option.font);
    const QRect textRect = option.rect.adjusted(2, 0, -3, 0);
    const Qt::Alignment alignment = index.column() == ProjectsList::ColumnNetto
        ? Qt::AlignRight | Qt::AlignVCenter
        : Qt::AlignLeft | Qt::AlignVCenter;
    // Confines the clipping to this cell; without restore() it would cut off the cells painted
    // next.
    painter->save();
    painter->setClipRect(option.rect);
    painter->drawText(textRect, int(alignment), index.data().toString());
    painter->restore();
}
