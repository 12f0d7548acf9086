/*
 * Keeps the current article query and loads the part of its result that is in view. The methods
 * that choose a search, a directory or the favourites just set three strings; nothing is requested
 * until LoadArticlePage runs and notices that they differ from those last loaded. The grid is
 * sized to the portal's total, and records are written at their absolute rows. The marks of what
 * is loaded change at the end, so a failed request is repeated by the next call.
 */
#include "core/articles/ArticleList.h"

#include "core/answers/Answer.h"
#include "core/answers/Errors.h"
#include "core/answers/TextHelpers.h"
#include "core/articles/DirectoryList.h"
#include "core/articles/DirectoryTree.h"
#include "core/common/PagedGrid.h"
#include "core/common/StringGrid.h"
#include "core/connection/FormFields.h"
#include "core/connection/Portal.h"
#include "core/settings/TDatenModul.h"

namespace {

const QString kPath = Portal::path(Portal::Endpoint::ArticleSearch);
const QStringList kHeaders { QStringLiteral("Artikelnummer"), QStringLiteral("Beschreibung") };

int checkedCount(int count)
{
    // The upper limit is checked before the grid is sized by this number, and a negative count is
    // refused as well.
    if (count < 0 || count > ArticleList::kMaxArticles)
        throw AnswerError(QStringLiteral("Die Artikelliste (%1) meldet %2 Artikel. So viele kann "
                                         "es nicht geben; die Liste wird nicht angezeigt.")
                              .arg(kPath)
                              .arg(count));
    return count;
}

} // namespace

ArticleList::ArticleList(Portal &portal, StringGrid &grid)
    : m_portal(portal)
    , m_datenModul(portal.datenModul())
    , m_grid(grid)
{
}

void ArticleList::LoadArticlePage(bool force, int topRow, int visibleRows)
{
    // These three strings identify a result; the sort order is constant and needs no comparing.
    const QStringList query { SearchField, SearchTerm, UserFilter };
    if (query != m_loadedQuery) {
        // Rows of the last query must not stand among the new one's, where they could be
        // opened or picked: another query starts from an empty grid, at its top.
        m_grid.setGridRowCount(0);
        topRow = 0;
        force = true;
    }
    const GridPage page = GridPage::inView(topRow, visibleRows);
    // Set even when nothing is requested below, so they describe the page in view, while
    // LoadedFirstRow describes the page last fetched. LastRow is one past the page.
    FirstRow = page.firstRow;
    LastRow = page.firstRow + page.count;
    // Scrolling within a page sends no request. The initial -1 of LoadedFirstRow matches no real
    // page.
    if (FirstRow == LoadedFirstRow && !force)
        return;

    const FormFields fields { { QStringLiteral("benutzer"), m_datenModul.Benutzer },
                              { QStringLiteral("feld"), SearchField },
                              { QStringLiteral("begriff"), SearchTerm },
                              { QStringLiteral("limit"), page.limit() },
                              { QStringLiteral("order1"), ArticleOrder1 },
                              { QStringLiteral("order2"), ArticleOrder2 },
                              { QStringLiteral("benutzerfilter"), UserFilter } };
    const Answer answer(m_portal.post(Portal::Endpoint::ArticleSearch, fields), kPath);
    const int total
        = checkedCount(answer.header().integerField(QStringLiteral("DatensaetzeGefiltert")));
    // Record 0 is the header, and records beyond the page asked for are ignored.
    const int records = qMin(answer.recordCount() - 1, page.count);
    // The portal's count stands even when a page brings fewer records than asked for: the
    // rows beyond are loaded when they come into view.
    const int rows
        = fitGridToPage(m_grid, page, total, records, records, kFirstVisibleColumn, kHeaders);
    // The second condition stops at the end of the grid: with FirstRow 41, 20 records and 50 rows,
    // i ends at 10, which is row 50.
    for (int i = 1; i <= records && FirstRow + i - 1 <= rows; ++i) {
        const int row = FirstRow + i - 1;
        const AnswerRecord record = answer.record(i);
        m_grid.setCell(ColumnId, row, record.field("ID"));
        m_grid.setCell(2, row, record.field("FarbeSchrift"));
        m_grid.setCell(3, row, record.field("FarbeHintergrund"));
        m_grid.setCell(ColumnArtikelnummer, row, DecodeEntities(record.field("Artikelnummer")));
        // Decoded twice, first as one line and then in full, so escapes that the first pass brings
        // to light are resolved too.
        m_grid.setCell(ColumnBeschreibung, row,
                       DecodeEntities(DecodeEntitiesLine(record.field("Beschreibung"))));
    }
    LoadedFirstRow = FirstRow;
    LoadedRowCount = page.count;
    m_loadedQuery = query;
}

void ArticleList::search(const QString &field, const QString &text)
{
    // "ab*" is sent as "ab%".
    SearchTerm = QString(text).replace(u'*', u'%');
    SearchField = field;
    UserFilter.clear();
}

void ArticleList::showDirectory(const QString &directory)
{
    // The directory goes out twice, as the search term and inside the filter. Other choices have
    // to clear UserFilter, or it would go on narrowing their results.
    SearchField = QStringLiteral("WebshopVerzeichnisID");
    SearchTerm = directory;
    UserFilter = directoryFilter(directory);
}

void ArticleList::showFavourites()
{
    SearchField = QStringLiteral("Favoriten");
    SearchTerm.clear();
    UserFilter.clear();
}

void ArticleList::showTreeNode(const QString &nodeText)
{
    // "id|name", the id zero-padded to eight digits or longer.
    if (nodeText.section(u'|', 1) == kFavoriten)
        showFavourites();
    else
        showDirectory(DirectoryList::checkedId(nodeText.section(u'|', 0, 0)));
}

void ArticleList::showAll()
{
    // The same field as for a directory, but with an empty term and filter, so the choice is not
    // narrowed to one.
    SearchField = QStringLiteral("WebshopVerzeichnisID");
    SearchTerm.clear();
    UserFilter.clear();
}

qlonglong ArticleList::articleId(int row) const
{
    // Header rows and rows past the end have no article. A cell still empty converts to 0 too.
    if (row < m_grid.fixedRows() || row >= m_grid.gridRowCount())
        return 0;
    return m_grid.cell(ColumnId, row).toLongLong();
}
