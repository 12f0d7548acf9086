/*
 * Fills a grid with one window of the dealer's projects at a time and keeps track of the selected
 * one. A load works out the window from the scroll position, posts it with the two sort strings,
 * checks the reported total, sizes the grid and then writes the records into its rows. Selection
 * and deletion rest on the id in the hidden first column, so a selection outlives a reload as long
 * as its project is among the rows filled.
 */
#include "core/mainwindow/ProjectsList.h"

#include "core/answers/Answer.h"
#include "core/answers/Codes.h"
#include "core/answers/Errors.h"
#include "core/answers/TextHelpers.h"
#include "core/common/PagedGrid.h"
#include "core/common/StringGrid.h"
#include "core/connection/FormFields.h"
#include "core/connection/Portal.h"
#include "core/editor/OrdersInDoubt.h"
#include "core/editor/ProjectJournal.h"
#include "core/settings/TDatenModul.h"

#include <QUrl>

namespace {

const QString kPath = Portal::path(Portal::Endpoint::ProjectsList);
// Titles for columns 4 to 10 in that order; the hidden columns before kFirstVisibleColumn have
// none.
const QStringList kHeaders { QStringLiteral("Dokument"),        QStringLiteral("Datum"),
                             QStringLiteral("Kundenanschrift"), QStringLiteral("Komission"),
                             QStringLiteral("Netto"),           QStringLiteral("Sachb."),
                             QStringLiteral("Lieferart") };

// Text that is no integer becomes "0", so the two hidden colour columns always hold a number.
QString colourCell(const QString &text)
{
    bool ok = false;
    const int colour = text.toInt(&ok);
    return QString::number(ok ? colour : 0);
}

} // namespace

ProjectsList::ProjectsList(Portal &portal, StringGrid &grid)
    : m_portal(portal)
    , m_datenModul(portal.datenModul())
    , m_grid(grid)
{
    resetOrder();
}

const QString ProjectsList::kOrderInDoubtMark = QStringLiteral("Bestellung unklar");

// Changes only the two strings: rows already loaded keep their order until a forced load, because
// an unforced one for the same window returns early.
void ProjectsList::resetOrder()
{
    ProjectOrder1 = QStringLiteral("Datum DESC");
    ProjectOrder2 = QStringLiteral(",ID DESC");
}

void ProjectsList::LoadProjectsPage(bool force, int topRow, int visibleRows)
{
    const GridPage page = GridPage::inView(topRow, visibleRows);
    FirstRow = page.firstRow;
    const int count = page.count;
    // Compares the window alone, not the sort or the data, so a caller that changed either must
    // pass force.
    if (FirstRow == LoadedFirstRow && !force)
        return;

    const FormFields fields { { QStringLiteral("limit"), page.limit() },
                              { QStringLiteral("order1"), ProjectOrder1 },
                              { QStringLiteral("order2"), ProjectOrder2 } };
    const Answer answer(m_portal.post(Portal::Endpoint::ProjectsList, fields), kPath);
    // The page's last record is left out, as the projects grid has always done.
    const int records = qMin(answer.recordCount() - 1, count - 1);
    // checkedCount runs before fitGridToPage is entered, so an impossible total throws while the
    // grid is still untouched.
    fitGridToPage(
        m_grid, page,
        checkedCount(answer.header().integerField(QStringLiteral("DatensaetzeGefiltert"))), records,
        count - 1, kFirstVisibleColumn, kHeaders);
    // Looked up once per load, for this portal address and user only, and keyed by project id for
    // the rows below.
    const QHash<qlonglong, OrdersInDoubt::Order> inDoubt
        = OrdersInDoubt(m_datenModul.ProgramDir)
              .ofDealer(m_datenModul.Webroot, m_datenModul.Benutzer);
    // Record 1 belongs in row FirstRow: with FirstRow 21, record 3 lands in row 23. The second
    // condition stops at the grid's end.
    for (int i = 1; i <= records && FirstRow + i - 1 < m_grid.gridRowCount(); ++i) {
        const int row = FirstRow + i - 1;
        const AnswerRecord record = answer.record(i);
        m_grid.setCell(0, row, record.field(QStringLiteral("ID")));
        const auto order = inDoubt.constFind(record.field(QStringLiteral("ID")).toLongLong());
        // The empty text is written too, since the row may still carry the mark of a project shown
        // there before.
        m_grid.setCell(
            ColumnOrderInDoubt, row,
            order == inDoubt.cend()
                ? QString()
                : QStringLiteral("%1: Dieses Projekt wurde bestellt, %2\nÖffnen Sie es, um den "
                                 "Stand beim Portal zu lesen; bestellen Sie es nicht erneut, bevor "
                                 "es hier als bestellt erscheint.")
                      .arg(kOrderInDoubtMark, order->described()));
        m_grid.setCell(2, row, colourCell(record.field(QStringLiteral("FarbeSchrift"))));
        m_grid.setCell(3, row, colourCell(record.field(QStringLiteral("FarbeHintergrund"))));
        m_grid.setCell(4, row, record.field(QStringLiteral("Dokumentenbezeichnung")));
        m_grid.setCell(5, row, record.field(QStringLiteral("Datum")));
        m_grid.setCell(6, row, DecodeEntitiesLine(record.field(QStringLiteral("Kundenanschrift"))));
        m_grid.setCell(7, row, DecodeEntitiesLine(record.field(QStringLiteral("Komission"))));
        m_grid.setCell(8, row, DecodeEntitiesLine(record.field(QStringLiteral("BetragNetto"))));
        m_grid.setCell(9, row, DecodeEntitiesLine(record.field(QStringLiteral("Sachbearbeiter"))));
        bool ok = false;
        const int delivery = record.field(QStringLiteral("Lieferart")).toInt(&ok);
        if (ok && delivery >= 0 && delivery < kDeliveryTypes.size())
            m_grid.setCell(10, row, kDeliveryTypes[delivery]);
    }
    // Recorded only after the rows are filled: a load that throws leaves the earlier window noted,
    // so moving to a new window is tried again. selectedRow() below reads LoadedFirstRow and
    // m_filledRows, so both must be set first.
    LoadedFirstRow = FirstRow;
    LoadedRowCount = count;
    // With a record count of 0, records is -1; the outer qMax turns that into 0 filled rows.
    m_filledRows = qMax(0, qMin(records, m_grid.gridRowCount() - FirstRow));
    if (selectedRow() < 0)
        m_selected.reset(); // gone, or scrolled out of what was loaded
}

// Both limits are inclusive: 0 and 100000 pass, -1 and 100001 throw.
int ProjectsList::checkedCount(int count) const
{
    if (count < 0 || count > kMaxProjects)
        throw AnswerError(QStringLiteral("Die Projektliste (%1) meldet %2 Projekte. So viele kann "
                                         "es nicht geben; die Liste wird nicht angezeigt.")
                              .arg(kPath)
                              .arg(count));
    return count;
}

void ProjectsList::selectRow(int row)
{
    const QString id = m_grid.cell(ColumnId, row);
    if (row < m_grid.fixedRows() || id.isEmpty()) {
        m_selected.reset();
        return;
    }
    m_selected
        = SelectedProject { id, m_grid.cell(ColumnDokument, row), m_grid.cell(ColumnDatum, row) };
}

// Searches by id from LoadedFirstRow up to, but not including, end: first row 21 with 30 filled
// rows covers 21 to 50.
int ProjectsList::selectedRow() const
{
    if (!m_selected || LoadedFirstRow < 0)
        return -1;
    // Only the rows this load filled: the others may still hold what an earlier one left.
    const int end = LoadedFirstRow + m_filledRows;
    for (int row = LoadedFirstRow; row < end; ++row) {
        if (m_grid.cell(ColumnId, row) == m_selected->id)
            return row;
    }
    return -1;
}

// The selection goes whether or not the portal agreed, but the journal is removed only after a
// successful deletion, so a refusal keeps the unsaved work.
void ProjectsList::deleteProject(const QString &id)
{
    const bool deleted
        = m_portal.postChecked(Portal::Endpoint::ProjectDelete, { { QStringLiteral("id"), id } })
        != nullptr;
    clearSelection();
    // Its unsaved work goes with it: the portal may give its number to the next new project.
    if (deleted)
        ProjectJournal(m_portal.datenModul().ProgramDir, m_portal.datenModul().Benutzer,
                       id.toLongLong())
            .remove();
}

void ProjectsList::releaseAll(Portal &portal)
{
    portal.get(Portal::Endpoint::ProjectsRelease);
}
