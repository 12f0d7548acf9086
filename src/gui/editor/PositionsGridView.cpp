#include "gui/editor/PositionsGridView.h"

#include "core/common/StringGrid.h"
#include "core/editor/PositionGrid.h"
#include "core/editor/TabularText.h"
#include "gui/common/CellColours.h"
#include "gui/common/ColumnWidths.h"
#include "gui/common/GridLineStyle.h"
#include "gui/common/OpenCellEditor.h"
#include "gui/editor/PositionDelegate.h"

#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTimer>

namespace {

constexpr int kRowHandleWidth = 16;

} // namespace

PositionsGridView::PositionsGridView(StringGrid &grid, QWidget *parent)
    : QTableView(parent)
    , m_grid(grid)
    , m_delegate(new PositionDelegate(grid, this))
{
    setModel(&grid);
    setAccessibleName(QStringLiteral("Positionen"));
    keepCaptionsWhole(*this, PositionGrid::kFirstVisibleColumn);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(true);
    verticalHeader()->setDefaultSectionSize(qMax(19, fontMetrics().height() + 4));
    verticalHeader()->setSectionsMovable(true); // rows are moved by dragging their header
    horizontalHeader()->setHighlightSections(false);
    QFont bold = horizontalHeader()->font();
    bold.setBold(true);
    horizontalHeader()->setFont(bold);
    // Cells, selection and captions take the desktop's colours, and follow them when they change.
    drawGridLinesInPaletteColours(*this);
    for (int column = 1; column < PositionGrid::kFirstVisibleColumn; ++column)
        setColumnHidden(column, true);
    setColumnWidth(0, kRowHandleWidth); // a click here selects the row

    m_delegate->onTyping([this] { Q_EMIT typing(); });
    m_delegate->onCellWritten([this](const QModelIndex &cell, const QString &before) {
        if (PositionGrid::looksUpArticle(m_grid, m_grid.gridRow(cell.row()), cell.column()))
            holdTyping();
        reportLater({ { QPersistentModelIndex(cell) }, { before }, false });
    });
    // A new project: nothing held is meant for it.
    connect(&grid, &QAbstractItemModel::modelReset, this, [this] {
        m_holdingKeys = false;
        m_heldKeys.clear();
    });
    connect(verticalHeader(), &QHeaderView::sectionMoved, this,
            [this](int, int oldVisual, int newVisual) { moveDraggedRow(oldVisual, newVisual); });
    // A click on a row's first cell selects the whole row.
    connect(this, &QTableView::pressed, this, [this](const QModelIndex &index) {
        if (index.column() == 0)
            selectRow(index.row());
    });
}

int PositionsGridView::currentGridRow() const
{
    return currentIndex().isValid() ? m_grid.gridRow(currentIndex().row()) : 0;
}

std::pair<int, int> PositionsGridView::selectedGridRows() const
{
    const QModelIndexList cells = selectionModel()->selectedIndexes();
    if (cells.isEmpty())
        return { currentGridRow(), currentGridRow() };
    const auto [top, bottom] = std::minmax_element(
        cells.cbegin(), cells.cend(),
        [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    return { m_grid.gridRow(top->row()), m_grid.gridRow(bottom->row()) };
}

bool PositionsGridView::wholeRowsSelected() const
{
    const QModelIndexList whole = selectionModel()->selectedRows();
    if (whole.isEmpty())
        return false;
    QSet<int> rows;
    for (const QModelIndex &cell : selectionModel()->selectedIndexes())
        rows.insert(cell.row());
    return rows.size() == whole.size();
}

void PositionsGridView::moveDraggedRow(int oldVisual, int newVisual)
{
    // The header only shows the move; the row itself moves in the grid, and the header goes back
    // to showing the rows in their order.
    const QSignalBlocker quiet(verticalHeader());
    verticalHeader()->moveSection(newVisual, oldVisual);
    m_grid.moveGridRow(m_grid.gridRow(oldVisual), m_grid.gridRow(newVisual));
    Q_EMIT rowMoved();
}

QString PositionsGridView::selectedText() const
{
    const QModelIndexList cells = selectionModel()->selectedIndexes();
    if (cells.isEmpty())
        return QString();
    int top = cells.first().row(), bottom = top, left = cells.first().column(), right = left;
    for (const QModelIndex &cell : cells) {
        top = qMin(top, cell.row());
        bottom = qMax(bottom, cell.row());
        left = qMin(left, cell.column());
        right = qMax(right, cell.column());
    }
    return TabularText::copy(m_grid, m_grid.gridRow(top), m_grid.gridRow(bottom), left, right,
                             [this](int column) { return !isColumnHidden(column); });
}

void PositionsGridView::pasteText(const QString &text)
{
    const QModelIndex start = currentIndex();
    if (!start.isValid())
        return;
    const auto pasted
        = TabularText::paste(m_grid, text, m_grid.gridRow(start.row()), start.column(),
                             [this](int column) { return !isColumnHidden(column); });
    // Completed after the paste, as the cells of an edit are after the editor. A completion
    // compacts the rows, so each cell is followed to where its row has moved by then.
    QList<QPersistentModelIndex> cells;
    QStringList before;
    for (const TabularText::Written &written : pasted) {
        cells.append(m_grid.index(m_grid.modelRow(written.row), written.column));
        before.append(written.before);
    }
    if (!cells.isEmpty())
        reportLater({ cells, before, true });
}

void PositionsGridView::reportLater(Written written)
{
    m_written.append(std::move(written));
    if (m_written.size() == 1)
        QTimer::singleShot(0, this, &PositionsGridView::reportWritten);
}

void PositionsGridView::reportWritten()
{
    // A report may open a window whose event loop reports the next; each goes once, in order.
    while (!m_written.isEmpty()) {
        const Written written = m_written.takeFirst();
        Q_EMIT cellsWritten(written.cells, written.before, written.pasted);
    }
}

// The item view repaints every visible cell when it gains or loses the focus. Between the grid
// and its own cell editor only the current cell and the selection look different, so a typed
// cell repaints those and not the grid.
void PositionsGridView::focusOutEvent(QFocusEvent *event)
{
    m_focusInCellEditor = viewport()->isAncestorOf(QApplication::focusWidget());
    if (!m_focusInCellEditor)
        return QTableView::focusOutEvent(event);
    QAbstractScrollArea::focusOutEvent(event); // NOLINT(bugprone-parent-virtual-call)
    repaintFocusedCells();
}

void PositionsGridView::focusInEvent(QFocusEvent *event)
{
    if (!m_focusInCellEditor || !currentIndex().isValid())
        return QTableView::focusInEvent(event);
    QAbstractScrollArea::focusInEvent(event); // NOLINT(bugprone-parent-virtual-call)
    repaintFocusedCells();
}

void PositionsGridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint); // gives the focus back to the grid
    m_focusInCellEditor = false;
}

void PositionsGridView::repaintFocusedCells()
{
    viewport()->update(visualRegionForSelection(selectionModel()->selection())
                       | visualRect(currentIndex()));
}

void PositionsGridView::finishTyping()
{
    commitOpenCellEditor(*this);
    reportWritten();
}

std::optional<std::pair<QModelIndex, QString>> PositionsGridView::typedText() const
{
    const QModelIndex cell = currentIndex();
    const QWidget *editor = cell.isValid() ? indexWidget(cell) : nullptr;
    if (const auto *line = qobject_cast<const QLineEdit *>(editor))
        return std::pair { cell, line->text() };
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(editor))
        return std::pair { cell, plain->toPlainText().replace(u'\n', QStringLiteral("\r\n")) };
    return std::nullopt;
}

void PositionsGridView::holdTyping()
{
    m_holdingKeys = true;
    m_heldKeys.clear();
}

void PositionsGridView::continueTypingAt(const QModelIndex &cell)
{
    const QList<HeldKey> held = std::exchange(m_heldKeys, {});
    m_holdingKeys = false;
    if (!cell.isValid())
        return;
    setCurrentIndex(cell);
    scrollTo(cell);
    setFocus(Qt::OtherFocusReason);
    for (const HeldKey &key : held) {
        // Each key goes where it would have gone: the cell editor the keys before it opened, or
        // the grid.
        QWidget *editor = indexWidget(currentIndex());
        QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, key.text);
        QApplication::sendEvent(editor ? editor : this, &press);
    }
}

bool PositionsGridView::event(QEvent *event)
{
    // Here and not in keyPressEvent: Tab would move the cell before a key press is seen. The
    // type first: events come while the members are still being made (a child added).
    if (event->type() == QEvent::KeyPress && m_holdingKeys) {
        const auto *key = static_cast<QKeyEvent *>(event);
        m_heldKeys.append({ key->key(), key->modifiers(), key->text() });
        return true;
    }
    return QTableView::event(event);
}

void PositionsGridView::keyPressEvent(QKeyEvent *event)
{
    // On whole rows the keys copy and paste positions, as "Kopieren" and "Einfügen" do; on
    // cells they copy and paste the cells' texts.
    if (event->matches(QKeySequence::Copy)) {
        if (wholeRowsSelected())
            Q_EMIT commandKey(PositionCommand::Kopieren);
        else
            QApplication::clipboard()->setText(selectedText());
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        if (wholeRowsSelected())
            Q_EMIT commandKey(PositionCommand::Einfuegen);
        else
            pasteText(QApplication::clipboard()->text());
        return;
    }
    if (event->modifiers() == Qt::ControlModifier) {
        // Ctrl+A is "Artikel": selecting every cell by shortcut is off.
        static const QHash<int, PositionCommand> commands {
            { Qt::Key_A, PositionCommand::Artikel },
            { Qt::Key_M, PositionCommand::Multi },
            { Qt::Key_K, PositionCommand::Konfigurieren },
            { Qt::Key_T, PositionCommand::Text },
            { Qt::Key_F1, PositionCommand::Kompatibel },
            { Qt::Key_D, PositionCommand::Loeschen },
            { Qt::Key_B, PositionCommand::TextBearbeiten },
        };
        if (const auto command = commands.constFind(event->key()); command != commands.cend()) {
            Q_EMIT commandKey(*command);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}
