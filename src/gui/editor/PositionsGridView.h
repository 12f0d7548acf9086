#pragma once

#include "gui/editor/PositionButtons.h"

#include <QTableView>
#include <optional>

class PositionDelegate;
class StringGrid;

// The positions grid: the visible columns of the position rows, edited in place, rows moved by
// dragging, ranges of cells copied and pasted as tabular text through the system clipboard, whole
// rows as positions.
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

    // Whether the selection is whole rows, as a click on their first cell selects them.
    bool wholeRowsSelected() const;
    // The selected range as tabular text: cells separated by TAB, rows by CR LF.
    QString selectedText() const;
    // Pastes tabular text cell by cell from the current cell on; the cells are reported as
    // written, together, once the paste is done.
    void pasteText(const QString &text);
    // Takes what is typed into the open cell editor, if any, and closes it. Then reports at
    // once every written cell still waiting to be reported.
    void finishTyping();
    // The text in the open cell editor (lines separated by CR LF) and its cell; nothing when
    // no cell is being typed into.
    std::optional<std::pair<QModelIndex, QString>> typedText() const;
    // After a typed article number was completed: the cell becomes current and the grid takes
    // the focus, and the keys typed while the number was looked up go into it. Without a cell
    // (nothing was found, or the completion did not run) those keys are dropped: they were
    // meant for a position that did not come.
    void continueTypingAt(const QModelIndex &cell);

Q_SIGNALS:
    // Cells written by one edit or one paste, each with its text before; a cell follows its row
    // when rows move.
    void cellsWritten(const QList<QPersistentModelIndex> &cells, const QStringList &before,
                      bool pasted);
    void rowMoved();
    // A Ctrl shortcut of a position command.
    void commandKey(PositionCommand command);
    // The text in the open cell editor changed.
    void typing();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

protected Q_SLOTS:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // Cells written and not yet reported. An edit is reported once the view has closed its
    // editor and left its commit, a paste once it is done: both from the event loop, unless
    // finishTyping() asks for them first.
    struct Written
    {
        QList<QPersistentModelIndex> cells;
        QStringList before;
        bool pasted;
    };
    void reportLater(Written written);
    void reportWritten();

    // Keys typed from the moment an article number is written until its row is filled belong to
    // that row, not to the cell the lookup started from: they wait here.
    struct HeldKey
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    void holdTyping();

    void moveDraggedRow(int oldVisual, int newVisual);
    void repaintFocusedCells();

    StringGrid &m_grid;
    PositionDelegate *m_delegate;
    bool m_focusInCellEditor = false;
    QList<Written> m_written;
    bool m_holdingKeys = false;
    QList<HeldKey> m_heldKeys;
};
