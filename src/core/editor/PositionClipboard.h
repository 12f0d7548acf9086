#pragma once

#include "core/editor/PositionPricing.h"

#include <QList>
#include <QStringList>
#include <functional>

class PositionEditing;
class PositionGrid;
class StringGrid;

// The copy buffer of whole positions, every hidden cell included, for "Kopieren" and
// "Einfügen": it lives for the whole run, so positions copied from one project can be pasted
// into another opened later. It is not the system clipboard.
class PositionClipboard
{
public:
    static constexpr int kMostPositions = 999;

    struct Copied
    {
        int positions = 0;
        bool cut = false; // more were selected than the buffer holds: the first 999 were taken
    };
    // Copies the positions among the grid rows from top to bottom, in their order; empty rows
    // are skipped.
    Copied copy(const StringGrid &grid, int top, int bottom);

    struct Pasted
    {
        int positions = 0;
        // The grid rows of articles the portal gave no new price for, and what it said.
        PositionPricing::PricedRows priced;
    };
    // Inserts the copied positions above the row, in the order they were copied, without their
    // server ids (they are saved as new positions), and prices the articles among them anew,
    // side by side. Stops inserting when the project is full (the dealer is told). progress
    // hears how many are in and priced. When the dealer gives up waiting, every position is in
    // and those priced keep their price; ActionCancelled then names the rows without one.
    Pasted paste(PositionGrid &positions, int row, PositionEditing &editing,
                 const std::function<void(int done)> &progress = {}) const;

    int size() const { return int(m_rows.size()); }

private:
    QList<QStringList> m_rows;
};
