/*
 * Holds a table of texts that code addresses by column and row, and offers it to Qt views as a
 * model. Grid rows include the fixed rows at the top, while model rows start below them, so each
 * access from a view is translated before it reaches the shared cell functions. Changes are
 * announced to the views through the matching model signals.
 */
#include "StringGrid.h"

namespace {

// Row in the upper 32 bits, column in the lower: column 2 of row 1 gives 4294967298. The cast
// through quint32 keeps a negative column from spreading its sign bits over the row half.
quint64 cellKey(int column, int row)
{
    return (quint64(quint32(row)) << 32) | quint32(column);
}

} // namespace

StringGrid::StringGrid(int columnCount, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(columnCount)
{
}

void StringGrid::setGridRowCount(int rows)
{
    rows = qMax(rows, 0);
    if (rows == gridRowCount())
        return;
    beginResetModel();
    while (gridRowCount() < rows) {
        QStringList row;
        row.resize(m_columns);
        m_rows.append(row);
    }
    while (gridRowCount() > rows)
        m_rows.removeLast();
    // Shrinking below the fixed rows lowers their number too; otherwise rowCount() would turn
    // negative.
    m_fixedRows = qMin(m_fixedRows, rows);
    endResetModel();
}

void StringGrid::setFixedRows(int rows)
{
    rows = qBound(0, rows, gridRowCount());
    if (rows == m_fixedRows)
        return;
    beginResetModel();
    m_fixedRows = rows;
    endResetModel();
}

void StringGrid::insertGridRow(int row)
{
    // Out-of-range positions are moved, not refused. With 1 fixed row and 4 rows in total, 0
    // becomes 1 and 9 becomes 4, which appends.
    row = qBound(m_fixedRows, row, gridRowCount());
    beginInsertRows(QModelIndex(), modelRow(row), modelRow(row));
    QStringList cells;
    // Every row needs m_columns cells, because cell() and setCell() check the column against
    // m_columns and not against the row's own length.
    cells.resize(m_columns);
    m_rows.insert(row, cells);
    endInsertRows();
}

void StringGrid::removeGridRow(int row)
{
    if (row < m_fixedRows || row >= gridRowCount())
        return;
    beginRemoveRows(QModelIndex(), modelRow(row), modelRow(row));
    m_rows.removeAt(row);
    endRemoveRows();
}

QString StringGrid::cell(int column, int row) const
{
    if (row < 0 || row >= gridRowCount() || column < 0 || column >= m_columns)
        return QString();
    return m_rows[row][column];
}

void StringGrid::setCell(int column, int row, const QString &text)
{
    // Unchanged text returns early as well, so views are not told about a change that did not
    // happen.
    if (row < 0 || row >= gridRowCount() || column < 0 || column >= m_columns
        || m_rows[row][column] == text)
        return;
    m_rows[row][column] = text;
    // Fixed rows have no model index; views see them as headers and need the header signal
    // instead.
    if (row < m_fixedRows) {
        Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    } else {
        const QModelIndex changed = index(modelRow(row), column);
        Q_EMIT dataChanged(changed, changed);
    }
}

bool StringGrid::isReadOnly(int column, int row) const
{
    return m_readOnly.contains(cellKey(column, row));
}

void StringGrid::setReadOnly(int column, int row, bool readOnly)
{
    if (readOnly)
        m_readOnly.insert(cellKey(column, row));
    else
        m_readOnly.remove(cellKey(column, row));
}

int StringGrid::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : gridRowCount() - m_fixedRows;
}

int StringGrid::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant StringGrid::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return cell(index.column(), gridRow(index.row()));
}

bool StringGrid::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    setCell(index.column(), gridRow(index.row()), value.toString());
    return true;
}

QVariant StringGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || m_fixedRows == 0)
        return QVariant();
    return cell(section, 0);
}

Qt::ItemFlags StringGrid::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The read-only mark takes effect here, by keeping views from opening an editor. setCell()
    // does not look at it, so code can still fill such cells.
    if (!isReadOnly(index.column(), gridRow(index.row())))
        flags |= Qt::ItemIsEditable;
    return flags;
}
