#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A block of lines copied from a spreadsheet or a text file (a site survey's window sizes), read
// as lines of the multi-entry's dimension grid: one line per position, the grid's columns
// (quantity; quantity and length; quantity, width and height) separated by tabs or semicolons,
// cells quoted or not. A first line of no numbers is a heading: its names (Menge, Anzahl,
// Stück, Breite, Länge, Höhe and their short forms, units aside) say which column is which, and
// a heading that cannot be read so refuses the sheet. The sheet's numbers are read in one
// notation: a decimal comma anywhere makes dots thousands separators ("1.250" is 1250), a
// decimal point commas; a "1.250" on a sheet that shows neither, or that a reading would make a
// hundred times smaller than the sizes beside it, is refused.
class MeasurementSheet
{
public:
    struct Refused
    {
        int line; // 1-based, in the pasted text
        QString reason;
    };

    // columns: 1 to 3, as the article's price type has them.
    static MeasurementSheet read(QString text, int columns);

    // How many of `count` lines pasted at grid line `row` (1-based) the grid and the project
    // take: `filled` tells which grid lines hold a quantity, `positions` how many the project
    // has of `mostPositions`. Filled lines the paste does not overwrite are positions to come.
    static int room(int count, int row, const QList<bool> &filled, int positions,
                    int mostPositions);

    // The lines that read, each with one number per column, written as the grid writes them.
    QList<QStringList> lines;
    QList<int> sourceLines; // the pasted line each of `lines` came from
    QList<Refused> refused;
    // The grid's columns in the order the sheet has them: "Höhe; Breite/Länge; Menge".
    QString columnOrder;
};
