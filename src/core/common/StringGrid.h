#pragma once

#include <QAbstractTableModel>
#include <QBitArray>
#include <QList>
#include <QStringList>
#include <functional>

// The cells of a text grid, addressed as the grids of this program count them: column, row,
// with an optional fixed header row 0. The view shows the rows below the fixed ones; the fixed
// row supplies the column headers. Logic works on the cells, so it is tested without a view.
class StringGrid : public QAbstractTableModel
{
    Q_OBJECT

public:
    // A row's cells and its read-only marks. The marks travel with their row when rows are
    // inserted or removed. A row that was never written holds nothing, so that a long grid of
    // empty rows costs little.
    struct Row
    {
        QStringList cells;
        QBitArray readOnly;

        bool isEmpty() const;
    };
    using Rows = QList<Row>;

    StringGrid(int columnCount, QObject *parent = nullptr);

    int gridColumnCount() const { return m_columns; }
    int gridRowCount() const { return int(m_rows.size()); }
    int fixedRows() const { return m_fixedRows; }

    // Keeps the cells of rows that stay; new rows are empty.
    void setGridRowCount(int rows);
    void setFixedRows(int rows);
    void insertGridRow(int row);
    void removeGridRow(int row);
    // Starts the grid anew with this many empty rows and calls fill to write its cells; views
    // learn of it once, when fill is done, rather than of every cell.
    void refill(int rows, int fixedRows, const std::function<void()> &fill);
    // Moves a row with its cells and marks so that it ends up at grid row `to`.
    void moveGridRow(int from, int to);
    // Removes count rows from row on, in one step.
    void removeGridRows(int row, int count);
    // Every row, fixed ones included; a copy costs nothing until the grid changes.
    const Rows &rows() const { return m_rows; }
    // Puts these rows in place of count rows from row on, then adds or removes empty rows at the
    // end to reach totalRows. Views learn of the rows that changed, not of a new grid.
    void replaceGridRows(int row, int count, const Rows &rows, int totalRows);

    QString cell(int column, int row) const;
    // The cell's text without a copy; valid until the grid next changes. For passes that read
    // every row.
    QStringView cellView(int column, int row) const
    {
        if (!contains(column, row))
            return {};
        const QStringList &cells = m_rows[row].cells;
        return column < cells.size() ? QStringView(cells[column]) : QStringView();
    }
    void setCell(int column, int row, const QString &text);

    bool isReadOnly(int column, int row) const;
    void setReadOnly(int column, int row, bool readOnly);
    // Marks the columns from first to last of the row read-only.
    void setReadOnly(int firstColumn, int lastColumn, int row);
    void clearReadOnly(int row);

    // The grid row a model row stands for, and back.
    int gridRow(int modelRow) const { return modelRow + m_fixedRows; }
    int modelRow(int gridRow) const { return gridRow - m_fixedRows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    Row emptyRow() const;
    bool contains(int column, int row) const
    {
        return row >= 0 && row < gridRowCount() && column >= 0 && column < m_columns;
    }

    int m_columns;
    int m_fixedRows = 0;
    bool m_refilling = false;
    QList<Row> m_rows;
};
