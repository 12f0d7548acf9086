#pragma once

#include "gui/editor/PositionButtons.h"

#include <QTableView>

class PositionDelegate;
class StringGrid;

// The positions grid: the visible columns of the position rows, edited in place, rows moved by
// dragging, ranges copied and pasted as tabular text through the system clipboard.
class PositionsGridView : public QTableView
{
    Q_OBJECT

public:
    PositionsGridView(StringGrid &grid, QWidget *parent = nullptr);

    PositionDelegate &delegate() { return *m_delegate; }

    // The current cell in grid rows (1 is the first position).
    int currentGridRow() const;
    // The first and last grid row of the selection; the current row when nothing is selected.
    std::pair<int, int> selectedGridRows() const;

    // The selected range as tabular text: cells separated by TAB, rows by CR LF.
    QString selectedText() const;
    // Pastes tabular text cell by cell from the current cell on; the cells are reported as
    // pasted, together, once the paste is done.
    void pasteText(const QString &text);
    // Takes what is typed into the open cell editor, if any, and closes it; the cell is reported
    // as edited. Then reports at once every edited cell still waiting to be reported.
    void finishTyping();

Q_SIGNALS:
    void cellEdited(int gridRow, int column, const QString &before);
    // Cells written by one paste, each with its text before; a cell follows its row when rows
    // move.
    void cellsPasted(const QList<QPersistentModelIndex> &cells, const QStringList &before);
    void rowMoved();
    // A Ctrl shortcut of a position command.
    void commandKey(PositionCommand command);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

protected Q_SLOTS:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void moveDraggedRow(int oldVisual, int newVisual);
    void repaintFocusedCells();

    StringGrid &m_grid;
    PositionDelegate *m_delegate;
    bool m_focusInCellEditor = false;
};
