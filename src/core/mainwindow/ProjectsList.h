#pragma once

#include <QString>
#include <optional>

class StringGrid;
class Portal;
class TDatenModul;

// The dealer's projects in the grid of the "Projekte" tab, fetched a window at a time: only the
// rows that are visible are requested, and scrolling requests the next window.
class ProjectsList
{
public:
    // Grid columns: 0 ID, 1 what is known of an order in doubt (empty for none), 2 text colour,
    // 3 background colour (all hidden), then 4 Dokument, 5 Datum, 6 Kundenanschrift,
    // 7 Komission, 8 Netto, 9 Sachb., 10 Lieferart.
    static constexpr int kColumns = 11;
    static constexpr int kFirstVisibleColumn = 4;
    enum Column {
        ColumnId = 0,
        ColumnOrderInDoubt = 1,
        ColumnTextColour = 2,
        ColumnBackground = 3,
        ColumnDokument = 4,
        ColumnDatum = 5,
        ColumnNetto = 8
    };
    // No dealer keeps anywhere near this many projects; a larger count is no count of the portal,
    // and the grid would grow with it.
    static constexpr int kMaxProjects = 100000;

    // How a row marks a project whose order is in doubt.
    static const QString kOrderInDoubtMark;

    // The project the dealer selected, remembered by its id rather than its row, because a
    // reload may put another project into that row.
    struct SelectedProject
    {
        QString id;
        QString document;
        QString date;
    };

    ProjectsList(Portal &portal, StringGrid &grid);

    // topRow: the grid's first visible row (0 when it has no rows); visibleRows: the grid's
    // height divided by its row height. Throws AnswerError for an answer it cannot read or a
    // count of projects that cannot be.
    void LoadProjectsPage(bool force, int topRow, int visibleRows);
    // Back to the standard sort.
    void resetOrder();
    // Deletes the project on the portal, and with it the unsaved work kept for it; the
    // selection goes. A refusal has been shown.
    void deleteProject(const QString &id);
    // Releases every project of the dealer that a workstation keeps open for editing.
    static void releaseAll(Portal &portal);

    // The dealer selected this grid row; a row without a project selects nothing.
    void selectRow(int row);
    void clearSelection() { m_selected.reset(); }
    const std::optional<SelectedProject> &selectedProject() const { return m_selected; }
    // The grid row that now shows the selected project; -1 when it is not among the loaded rows.
    int selectedRow() const;

    QString ProjectOrder1;
    QString ProjectOrder2;
    int FirstRow = 0;
    int LoadedFirstRow = -1;
    int LoadedRowCount = 0; // rows the last load asked for
    bool FirstPaintPending = false;

private:
    int checkedCount(int count) const;

    Portal &m_portal;
    TDatenModul &m_datenModul;
    StringGrid &m_grid;
    std::optional<SelectedProject> m_selected;
    int m_filledRows = 0; // rows the last load filled, from LoadedFirstRow on
};
