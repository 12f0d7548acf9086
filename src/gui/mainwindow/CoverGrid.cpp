/*
 * Paints a list of pictures into the cells of a table that holds no items: the delegate works out
 * a slot from row and column and fetches the picture from the grid. setPictures() does not change
 * the number of rows, which starts at one.
 */
#include "gui/mainwindow/CoverGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class CoverDelegate : public QStyledItemDelegate
{
public:
    explicit CoverDelegate(CoverGrid &grid)
        : QStyledItemDelegate(&grid)
        , m_grid(grid)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // Row 2, column 3 is slot 13; slots past the list stay empty.
        const int slot = index.column() + CoverGrid::kColumns * index.row();
        if (slot < m_grid.pictures().size() && !m_grid.pictures()[slot].isNull())
            painter->drawImage(option.rect, m_grid.pictures()[slot]);
        if (option.state & QStyle::State_Selected) {
            painter->setPen(QPen(option.palette.highlight(), 3));
            // Keeps the three-pixel pen inside the cell: at 100 pixels wide it covers 0 to 2 and
            // 97 to 99.
            painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
        }
    }

private:
    CoverGrid &m_grid;
};

} // namespace

CoverGrid::CoverGrid(QWidget *parent)
    : QTableWidget(1, kColumns, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setShowGrid(false);
    setItemDelegate(new CoverDelegate(*this));
}

void CoverGrid::setPictures(QList<QImage> pictures)
{
    m_pictures = std::move(pictures);
    // The table's model knows nothing of the pictures, so the repaint has to be requested.
    viewport()->update();
}

void CoverGrid::setCellSize(int width, int height)
{
    horizontalHeader()->setDefaultSectionSize(width);
    verticalHeader()->setDefaultSectionSize(height);
}
