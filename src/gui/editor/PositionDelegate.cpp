/*
 * Paints and edits cells according to the kind of their row, which is read from the grid's Typ
 * column each time. Painting either fills a greyed cell itself or adjusts a style option and
 * leaves the drawing to the style. For editing, the view calls createEditor, then setEditorData,
 * and setModelData when it commits; setModelData writes the text and then calls the m_written
 * callback. Multi-line texts have CR LF in the model and plain line feeds in the editor.
 */
#include "gui/editor/PositionDelegate.h"

#include "core/answers/TextHelpers.h"
#include "core/common/StringGrid.h"
#include "core/editor/PositionGrid.h"
#include "gui/common/CellColours.h"

#include <QApplication>
#include <QDoubleValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

namespace {

// Works by range, so a column placed between Menge and BetragNetto becomes a number column, with a
// validated editor.
bool isNumberColumn(int column)
{
    return column >= PositionGrid::Menge && column <= PositionGrid::BetragNetto;
}

bool isAmountColumn(int column)
{
    return column >= PositionGrid::EinhPreis && column <= PositionGrid::BetragNetto;
}

// The kinds whose cells of Bezeichnung and the amounts get the button face.
bool isKnownKind(const QString &typ)
{
    // A failed conversion also yields 0, so without the flag an empty or non-numeric Typ would
    // count as kind 0. " 3 " is known; "5" and "x" are not.
    bool isInteger = false;
    const int kind = typ.trimmed().toInt(&isInteger);
    return isInteger && kind >= 0 && kind <= 4;
}

} // namespace

PositionDelegate::PositionDelegate(StringGrid &grid, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_grid(grid)
{
}

QString PositionDelegate::displayText(const QVariant &value, const QLocale &) const
{
    return value.toString();
}

void PositionDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const int column = index.column();
    const QString typ = m_grid.cell(PositionGrid::Typ, m_grid.gridRow(index.row()));
    const bool knownKind = isKnownKind(typ);
    // This branch returns before the style draws anything, so a greyed cell shows no selection
    // colour either.
    if (knownKind && PositionGrid::greyedOut(typ, column)) {
        // The greyed face covers whatever the cell would show; article rows keep their amounts
        // on top.
        painter->fillRect(option.rect, CellColours::greyed(option.palette));
        if (PositionGrid::isArticleKind(typ) && isAmountColumn(column))
            paintAmountOnGrey(painter, option, index.data(Qt::DisplayRole).toString());
        return;
    }
    QStyleOptionViewItem cell = option;
    // Must come before the colours are changed, since it fills the option from the model and could
    // overwrite them.
    initStyleOption(&cell, index);
    // The desktop's selection colour with its own text may read too little (white on a middle
    // blue): the text is then black or white, whichever reads.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive })
        cell.palette.setColor(
            group, QPalette::HighlightedText,
            CellColours::readableOn(option.palette.color(group, QPalette::Highlight),
                                    option.palette.color(group, QPalette::HighlightedText)));
    if (knownKind && (column == PositionGrid::Text || isAmountColumn(column))) {
        cell.backgroundBrush = option.palette.button();
        cell.palette.setColor(QPalette::Text,
                              CellColours::readableOn(option.palette.color(QPalette::Button),
                                                      option.palette.color(QPalette::ButtonText)));
    }
    // Drawn through the style directly: the base class's paint would fill a fresh option from the
    // model and lose the colours set above.
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
}

// A cell 60 wide and 20 high leaves the text 57 by 18, starting 2 pixels below the top.
void PositionDelegate::paintAmountOnGrey(QPainter *painter, const QStyleOptionViewItem &cell,
                                         const QString &text)
{
    // Top right in the cell less a small margin.
    const QRect textRect = cell.rect.adjusted(0, 2, -3, 0);
    // The painter belongs to the view and goes on to other cells, so its pen is put back
    // afterwards.
    const QPen pen = painter->pen();
    painter->setPen(CellColours::readableOn(CellColours::greyed(cell.palette),
                                            cell.palette.color(QPalette::ButtonText)));
    painter->drawText(textRect, Qt::AlignRight | Qt::AlignTop, text);
    painter->setPen(pen);
}

QWidget *PositionDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &index) const
{
    const int row = m_grid.gridRow(index.row());
    // Returning null makes the view open no editor; the kind of the row and the column decide
    // together.
    if (!PositionGrid::typingAllowed(m_grid.cell(PositionGrid::Typ, row), index.column()))
        return nullptr; // typing is not taken here
    if (isNumberColumn(index.column())) {
        auto *line = new QLineEdit(parent);
        auto *validator = new QDoubleValidator(line);
        // The validator accepts the decimal sign of numberLocale, whatever the system's locale is.
        validator->setLocale(numberLocale());
        // Rules out exponents such as 1e3.
        validator->setNotation(QDoubleValidator::StandardNotation);
        line->setValidator(validator);
        line->setAlignment(Qt::AlignRight);
        // textEdited ignores setText, so filling the editor in setEditorData does not count as
        // typing.
        connect(line, &QLineEdit::textEdited, this, [this] { typing(); });
        return line;
    }
    auto *text = new QPlainTextEdit(parent);
    // Tab leaves the cell instead of inserting a tab character.
    text->setTabChangesFocus(true);
    text->setFrameShape(QFrame::NoFrame);
    // Lets eventFilter see Return before the editor does. The cast is needed because this method
    // is const, while a filter has to be a non-const object.
    text->installEventFilter(const_cast<PositionDelegate *>(this));
    // This editor has no signal for user edits alone, so setting the initial text can report
    // typing as well.
    connect(text, &QPlainTextEdit::textChanged, this, [this] { typing(); });
    return text;
}

void PositionDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(editor))
        plain->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// Reverses the line ends of setEditorData: "a\r\nb" is edited as "a\nb" and written as "a\r\nb"
// again.
void PositionDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    QString text;
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        text = line->text();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(editor))
        text = plain->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    // Read before the write, as the model holds only the new text afterwards. The callback also
    // runs when both texts are equal.
    const QString before = index.data(Qt::EditRole).toString();
    model->setData(index, text, Qt::EditRole);
    if (m_written)
        m_written(index, before);
}

void PositionDelegate::typing() const
{
    // The callback is optional, and calling an empty std::function would throw.
    if (m_typing)
        m_typing();
}

bool PositionDelegate::eventFilter(QObject *editor, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QPlainTextEdit *>(editor)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Return and the keypad's Enter finish the cell. With Shift held the key goes on to the
        // editor, which starts a new line. Line edits are left to the base class.
        if (enter && !(key->modifiers() & Qt::ShiftModifier)) {
            auto *widget = static_cast<QWidget *>(editor);
            // Commit first: the view calls setModelData in response and needs the editor still
            // open.
            Q_EMIT commitData(widget);
            Q_EMIT closeEditor(widget, QAbstractItemDelegate::SubmitModelCache);
            // Consumes the key, which would otherwise add a line break to the editor.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}
