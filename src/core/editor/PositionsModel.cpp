#include "core/editor/PositionsModel.h"

#include "core/answers/TextHelpers.h"
#include "core/editor/PositionGrid.h"

PositionsModel::PositionsModel(QObject *parent)
    : StringGrid(PositionGrid::kColumns, parent)
{
}

QVariant PositionsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::TextAlignmentRole)
        return StringGrid::data(index, role);
    if (!index.isValid() || index.column() == PositionGrid::Text)
        return role == Qt::DisplayRole ? StringGrid::data(index, role) : QVariant();
    const QString text = cell(index.column(), gridRow(index.row()));
    if (role == Qt::DisplayRole)
        return FormatNumberText(QStringLiteral("0.00"), text, text, numberLocale());
    return readNumber(text, numberLocale()) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                            : QVariant();
}
