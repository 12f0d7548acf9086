#pragma once

#include "core/common/StringGrid.h"

// The cells of the positions grid as the view shows them: a cell that holds a number is shown
// with two decimals and right-aligned, except the description, which is shown as typed in one
// line. Edits and the logic see the cells as they are.
class PositionsModel : public StringGrid
{
    Q_OBJECT

public:
    explicit PositionsModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
};
