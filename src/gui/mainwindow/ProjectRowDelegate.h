#pragma once

#include <QStyledItemDelegate>

class StringGrid;

// Paints each project row in the colours the portal sent (hidden columns 2 and 3, Windows colour
// values); a selected row shows its colour half under the selection's, with a text that reads on
// both. The net amount is drawn right-aligned; a project whose order is in doubt says so beside
// its document. Rows whose colours were never loaded keep the standard drawing.
class ProjectRowDelegate : public QStyledItemDelegate
{
public:
    ProjectRowDelegate(StringGrid &grid, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // Blue x 65536 + green x 256 + red.
    static QColor fromWindowsColour(int value);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QString shownText(const QModelIndex &index) const;

    StringGrid &m_grid;
};
