#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A block of lines copied from a spreadsheet or a text file (a site survey's window sizes), read
// as lines of the multi-entry's dimension grid: one line per position, the grid's columns
// (quantity; quantity and length; quantity, width and height) separated by tabs or semicolons,
// numbers with a decimal comma or point. A first line of no numbers is a heading and skipped.
class MeasurementSheet
{
public:
    struct Refused
    {
        int line; // 1-based, in the pasted text
        QString reason;
    };

    // columns: 1 to 3, as the article's price type has them.
    static MeasurementSheet read(const QString &text, int columns);

    // The lines that read, each with one number per column, written as the grid writes them.
    QList<QStringList> lines;
    QList<int> sourceLines; // the pasted line each of `lines` came from
    QList<Refused> refused;
};
