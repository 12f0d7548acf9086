/*
 * Adapts cell texts for display, while other roles, editing among them, go to StringGrid and get
 * the stored text. Rounding for the view therefore never reaches the data.
 */
#include "core/editor/PositionsModel.h"

#include "core/answers/TextHelpers.h"
#include "core/editor/PositionGrid.h"

PositionsModel::PositionsModel(QObject *parent)
    : StringGrid(PositionGrid::kColumns, parent)
{
}

QVariant PositionsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const QString text = cell(index.column(), gridRow(index.row()));
    // Handled before the number formatting, so a description that is just "12" is not shown as a
    // number with decimals.
    if (index.column() == PositionGrid::Text) {
        // A description of several lines shows them in its one line with a blank between,
        // and whole as the cell's tool tip.
        if (role == Qt::DisplayRole)
            return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        if (role == Qt::ToolTipRole && !text.isEmpty())
            return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return StringGrid::data(index, role);
    }
    if (role == Qt::DisplayRole)
        return FormatNumberText(QStringLiteral("0.00"), text, text, numberLocale());
    // Alignment depends on the content and not on the column: a cell whose text cannot be read as
    // a number keeps the view's default.
    if (role == Qt::TextAlignmentRole)
        return readNumber(text, numberLocale()) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                                : QVariant();
    return StringGrid::data(index, role);
}
