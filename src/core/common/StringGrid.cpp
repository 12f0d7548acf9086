/*
 * Keeps rows of text with read-only marks and serves them to Qt views as a table model. Callers
 * use grid rows, which include the fixed ones, while Qt uses model rows, which begin below them;
 * gridRow and modelRow convert by m_fixedRows. Changes to the rows run between the matching begin
 * and end calls of the Qt model, and a cell write ends in a change signal unless refill is
 * running. Cells and marks are allocated at the first write, so readers take a row without them as
 * empty and editable.
 */
#include "core/common/StringGrid.h"

#include <QScopeGuard>
#include <algorithm>

StringGrid::StringGrid(int columnCount, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(columnCount)
{
}

bool StringGrid::Row::isEmpty() const
{
    return std::all_of(cells.cbegin(), cells.cend(),
                       [](const QString &cell) { return cell.isEmpty(); });
}

StringGrid::Row StringGrid::emptyRow() const
{
    return Row(); // cells and marks come with the first one set
}

void StringGrid::setGridRowCount(int rows)
{
    rows = qMax(rows, 0);
    if (rows == gridRowCount())
        return;
    beginResetModel();
    m_rows.resize(rows, emptyRow());
    // The fixed rows never outnumber the rows there are, or rowCount would turn negative.
    m_fixedRows = qMin(m_fixedRows, rows);
    endResetModel();
}

void StringGrid::setFixedRows(int rows)
{
    rows = qBound(0, rows, gridRowCount());
    if (rows == m_fixedRows)
        return;
    // A full reset, because a new fixed count shifts which grid row every model row stands for.
    beginResetModel();
    m_fixedRows = rows;
    endResetModel();
}

void StringGrid::insertGridRow(int row)
{
    // A row inside the fixed ones moves down to the first data row, and one past the end is
    // appended.
    row = qBound(m_fixedRows, row, gridRowCount());
    beginInsertRows(QModelIndex(), modelRow(row), modelRow(row));
    m_rows.insert(row, emptyRow());
    endInsertRows();
}

void StringGrid::refill(int rows, int fixedRows, const std::function<void()> &fill)
{
    beginResetModel();
    m_rows.clear();
    m_rows.resize(qMax(rows, 0), emptyRow());
    m_fixedRows = qBound(0, fixedRows, int(m_rows.size()));
    // From here setCell emits nothing; the end of the reset makes the views read everything again.
    m_refilling = true;
    // The guard closes the reset even when fill throws; otherwise the views would stay in the
    // middle of a reset.
    const auto done = qScopeGuard([this] {
        m_refilling = false;
        endResetModel();
    });
    fill();
}

void StringGrid::moveGridRow(int from, int to)
{
    const int last = gridRowCount() - 1;
    if (from == to || from < m_fixedRows || to < m_fixedRows || from > last || to > last)
        return;
    // Qt wants the row before which to insert, counted before the move, while QList::move takes
    // the final index. With one fixed row, moving grid row 2 to 4 gives destination 4, which is
    // modelRow(5).
    const int destination = modelRow(to > from ? to + 1 : to);
    beginMoveRows(QModelIndex(), modelRow(from), modelRow(from), QModelIndex(), destination);
    m_rows.move(from, to);
    endMoveRows();
}

void StringGrid::removeGridRow(int row)
{
    removeGridRows(row, 1);
}

void StringGrid::removeGridRows(int row, int count)
{
    // A count past the end is shortened, but a range that starts in the fixed rows is refused as a
    // whole.
    count = qMin(count, gridRowCount() - row);
    if (row < m_fixedRows || count <= 0)
        return;
    beginRemoveRows(QModelIndex(), modelRow(row), modelRow(row + count - 1));
    m_rows.remove(row, count);
    endRemoveRows();
}

void StringGrid::replaceGridRows(int row, int count, const Rows &rows, int totalRows)
{
    row = qBound(m_fixedRows, row, gridRowCount());
    count = qBound(0, count, gridRowCount() - row);
    // The overlap is overwritten in place, and just the difference is removed or inserted: 5 rows
    // in place of 3 overwrite 3 and insert 2.
    const int kept = qMin(count, int(rows.size()));
    for (int i = 0; i < kept; ++i)
        m_rows[row + i] = rows[i];
    if (kept > 0)
        Q_EMIT dataChanged(index(modelRow(row), 0), index(modelRow(row + kept - 1), m_columns - 1));
    if (count > kept) {
        removeGridRows(row + kept, count - kept);
    } else if (rows.size() > kept) {
        beginInsertRows(QModelIndex(), modelRow(row + kept), modelRow(row + int(rows.size()) - 1));
        m_rows.insert(row + kept, rows.size() - kept, Row());
        std::copy(rows.cbegin() + kept, rows.cend(), m_rows.begin() + row + kept);
        endInsertRows();
    }
    if (totalRows < gridRowCount()) {
        // A total below the fixed rows leaves those standing. With 5 rows, 1 fixed and a total of
        // 0, removal starts at row 1 and its count of 5 is cut to 4.
        removeGridRows(qMax(totalRows, m_fixedRows), gridRowCount() - totalRows);
    } else if (totalRows > gridRowCount()) {
        beginInsertRows(QModelIndex(), modelRow(gridRowCount()), modelRow(totalRows - 1));
        m_rows.resize(totalRows, emptyRow());
        endInsertRows();
    }
}

QString StringGrid::cell(int column, int row) const
{
    return contains(column, row) ? m_rows[row].cells.value(column) : QString();
}

void StringGrid::setCell(int column, int row, const QString &text)
{
    // Comparing through cellView means that empty text for an unwritten row returns here, without
    // allocating its cells.
    if (!contains(column, row) || cellView(column, row) == text)
        return;
    QStringList &cells = m_rows[row].cells;
    if (cells.isEmpty())
        cells.resize(m_columns);
    cells[column] = text;
    if (m_refilling)
        return;
    // Fixed rows have no model index, so their change is announced as a header change.
    if (row < m_fixedRows) {
        Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    } else {
        const QModelIndex changed = index(modelRow(row), column);
        Q_EMIT dataChanged(changed, changed);
    }
}

bool StringGrid::isReadOnly(int column, int row) const
{
    const QBitArray &marks = contains(column, row) ? m_rows[row].readOnly : QBitArray();
    return column < marks.size() && marks.testBit(column);
}

void StringGrid::setReadOnly(int column, int row, bool readOnly)
{
    if (!contains(column, row) || isReadOnly(column, row) == readOnly)
        return;
    QBitArray &marks = m_rows[row].readOnly;
    if (marks.isEmpty())
        marks.resize(m_columns);
    marks.setBit(column, readOnly);
}

void StringGrid::clearReadOnly(int row)
{
    if (contains(0, row))
        m_rows[row].readOnly.clear();
}

void StringGrid::setReadOnly(int firstColumn, int lastColumn, int row)
{
    if (!contains(firstColumn, row) || !contains(lastColumn, row) || firstColumn > lastColumn)
        return;
    // Searches for a column not yet marked before touching the row: a write would detach m_rows
    // from copies taken through rows().
    int marked = firstColumn;
    while (marked <= lastColumn && isReadOnly(marked, row))
        ++marked;
    if (marked > lastColumn)
        return; // nothing changes
    QBitArray &marks = m_rows[row].readOnly;
    if (marks.isEmpty())
        marks.resize(m_columns);
    // The end of fill is exclusive, hence the + 1.
    marks.fill(true, firstColumn, lastColumn + 1);
}

int StringGrid::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent has none.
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
    // Captions come from grid row 0, also when more rows are fixed.
    return cell(section, 0);
}

Qt::ItemFlags StringGrid::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!isReadOnly(index.column(), gridRow(index.row())))
        flags |= Qt::ItemIsEditable;
    return flags;
}
