/*
 * Draws the cells of the projects table along one of two paths. paint looks up the row's two
 * colour cells in the grid: with both filled it draws face and text itself, otherwise it hands
 * over to Qt's standard drawing. Both paths take their text from shownText, the standard one by
 * way of initStyleOption, so the mark of an order in doubt appears either way.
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

QString ProjectRowDelegate::shownText(const QModelIndex &index) const
{
    QString text = index.data().toString();
    if (index.column() != ProjectsList::ColumnDokument
        || m_grid.cell(ProjectsList::ColumnOrderInDoubt, m_grid.gridRow(index.row())).isEmpty())
        return text;
    return QStringLiteral("%1 (%2)").arg(text, ProjectsList::kOrderInDoubtMark);
}

void ProjectRowDelegate::initStyleOption(QStyleOptionViewItem *option,
                                         const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = shownText(index);
}

// 33023, which is 0x0080FF, gives red 255, green 128, blue 0. Red sits in the lowest byte, the
// reverse of Qt's own QRgb order, so the value cannot go to QColor as it is.
QColor ProjectRowDelegate::fromWindowsColour(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

void ProjectRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const int row = m_grid.gridRow(index.row());
    const QString text = m_grid.cell(ProjectsList::ColumnTextColour, row);
    const QString background = m_grid.cell(ProjectsList::ColumnBackground, row);
    if (text.isEmpty() || background.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    // Selected, the row keeps the portal's colour half under the bar's, so that an ordered project
    // still looks ordered; its text is whichever of the bar's reads there.
    const QColor face = fromWindowsColour(background.toInt());
    // The Active group is named outright, so a selected row looks the same when the window loses
    // the focus.
    const QColor bar = option.palette.color(QPalette::Active, QPalette::Highlight);
    const QColor onBar = option.palette.color(QPalette::Active, QPalette::HighlightedText);
    // A white face under a bar of 0, 120, 215 gives 127, 187, 235; halves are rounded down.
    const QColor shown = selected
        ? QColor((face.red() + bar.red()) / 2, (face.green() + bar.green()) / 2,
                 (face.blue() + bar.blue()) / 2)
        : face;
    painter->fillRect(option.rect, shown);
    painter->setPen(selected ? CellColours::readableOn(shown, onBar)
                             : CellColours::readableOn(face, fromWindowsColour(text.toInt())));
    painter->setFont(option.font);
    const QRect textRect = option.rect.adjusted(2, 0, -3, 0);
    const Qt::Alignment alignment = index.column() == ProjectsList::ColumnNetto
        ? Qt::AlignRight | Qt::AlignVCenter
        : Qt::AlignLeft | Qt::AlignVCenter;
    // The clip keeps a long text inside its cell, and restore lifts it before the next cell is
    // drawn.
    painter->save();
    painter->setClipRect(option.rect);
    painter->drawText(textRect, int(alignment), shownText(index));
    painter->restore();
}
