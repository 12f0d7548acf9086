#pragma once

#include <QStyledItemDelegate>

class StringGrid;

// Paints each project row in the colours the portal sent (hidden columns 2 and 3, Windows colour
// values); a selected row keeps its text colour on the selection colour. The net amount is drawn
// right-aligned. Rows whose colours were never loaded keep the standard drawing.
class ProjectRowDelegate : public QStyledItemDelegate
{
public:
    ProjectRowDelegate(StringGrid &grid, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // Blue x 65536 + green x 256 + red.
    static QColor fromWindowsColour(int value);

private:
    StringGrid &m_grid;
};
