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
    const QLocale locale = numberLocale();
    const QString text = cell(index.column(), gridRow(index.row()));
    const std::optional<double> number = readNumber(text, locale);
    if (role == Qt::TextAlignmentRole)
        return number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    return number ? FormatNumber(QStringLiteral("0.00"), *number, locale) : text;
}
