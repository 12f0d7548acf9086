#pragma once

#include <QString>

class StringGrid;
class TDatenModul;
class TDatenModul3;

// The dealer's projects in the grid of the "Projekte" tab, fetched a window at a time: only the
// rows that are visible are requested, and scrolling requests the next window.
class ProjectsList
{
public:
    // Grid columns: 0 ID, 1 unused, 2 text colour, 3 background colour (all hidden), then
    // 4 Dokument, 5 Datum, 6 Kundenanschrift, 7 Komission, 8 Netto, 9 Sachb., 10 Lieferart.
    static constexpr int kColumns = 11;
    static constexpr int kFirstVisibleColumn = 4;
    enum Column { ColumnId = 0, ColumnTextColour = 2, ColumnBackground = 3, ColumnNetto = 8 };

    ProjectsList(TDatenModul &datenModul, TDatenModul3 &datenModul3, StringGrid &grid);

    // topRow: the grid's first visible row (0 when it has no rows); visibleRows: the grid's
    // height divided by its row height. Throws AnswerError for an answer it cannot read.
    void LoadProjectsPage(bool force, int topRow, int visibleRows);
    // Back to the standard sort.
    void resetOrder();

    QString ProjectOrder1;
    QString ProjectOrder2;
    int FirstRow = 0;
    int LoadedFirstRow = -1;
    int LoadedRowCount = 0; // rows the last load asked for
    int SelectedRow = 0;
    bool FirstPaintPending = false;

private:
    TDatenModul &m_datenModul;
    TDatenModul3 &m_datenModul3;
    StringGrid &m_grid;
};
