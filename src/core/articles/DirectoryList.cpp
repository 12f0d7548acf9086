/*
 * Shows one level of the portal's directories in a grid and turns a chosen row into two actions:
 * it selects the matching articles and loads the next level. Hidden ids in the row drive both, the
 * list id for the next level and the directory id for the articles. The selection is only set on
 * the ArticleList here; loading its page is left to the caller. An answer that gives no usable
 * rows leaves the current level in place.
 */
#include "core/articles/DirectoryList.h"

#include "core/answers/Answer.h"
#include "core/answers/Errors.h"
#include "core/articles/ArticleList.h"
#include "core/articles/DirectoryTree.h"
#include "core/common/StringGrid.h"
#include "core/connection/Portal.h"
#include "core/settings/TDatenModul.h"

#include <QUrl>

namespace {

const QString kPath = Portal::path(Portal::Endpoint::DirectoryList);

} // namespace

DirectoryList::DirectoryList(Portal &portal, StringGrid &grid)
    : m_portal(portal)
    , m_datenModul(portal.datenModul())
    , m_grid(grid)
{
    m_grid.setGridRowCount(kInitialRows);
}

void DirectoryList::LoadDirectoryList(const QString &parentListId)
{
    const QString text = m_portal.get(Portal::Endpoint::DirectoryList,
                                      QStringLiteral("?neueoberlistenid=") + parentListId);
    if (text.trimmed().isEmpty())
        return; // nothing to show: the list stays
    const Answer answer(text, kPath);
    // Zero or less is taken as "no sublevel" and is no error, so a directory without children
    // keeps its siblings on screen.
    const int count = answer.header().integerField(QStringLiteral("Datensaetze"));
    if (count <= 0)
        return;
    if (count > kMaxEntries)
        throw AnswerError(QStringLiteral("Die Verzeichnisliste (%1) meldet %2 Einträge. So viele "
                                         "kann es nicht geben; die Liste bleibt, wie sie war.")
                              .arg(kPath)
                              .arg(count));
    // A count the records do not bear out gives no rows that could not be filled; a list of no
    // rows at all would take the way back up ("..") with it, so the list stays.
    const int rows = qMin(count, answer.recordCount() - 1);
    if (rows <= 0)
        throw AnswerError(QStringLiteral("Die Verzeichnisliste (%1) meldet %2 Einträge, enthält "
                                         "aber keinen; die Liste bleibt, wie sie war.")
                              .arg(kPath)
                              .arg(count));
    // Going through zero rows drops the old level. This comes after the checks, since from here on
    // the old list is gone.
    m_grid.setGridRowCount(0);
    m_grid.setGridRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        // Record 0 is the header, so grid row 0 takes record 1.
        const AnswerRecord record = answer.record(row + 1);
        m_grid.setCell(ColumnListId, row, record.field("ListenID"));
        m_grid.setCell(ColumnId, row, record.field("ID"));
        m_grid.setCell(ColumnParentId, row, record.field("OberlistenID"));
        m_grid.setCell(ColumnName, row, record.field("Verzeichnis"));
    }
}

bool DirectoryList::open(int row, ArticleList &articles)
{
    // False tells the caller that nothing was chosen; a row without a list id, as in a grid not
    // yet filled, counts the same.
    if (row < 0 || row >= m_grid.gridRowCount())
        return false;
    const QString listId = m_grid.cell(ColumnListId, row);
    if (listId.isEmpty())
        return false;
    // Copied out before anything is loaded, because LoadDirectoryList overwrites the cells.
    const QString id = m_grid.cell(ColumnId, row);
    const QString parentId = m_grid.cell(ColumnParentId, row);
    const QString name = m_grid.cell(ColumnName, row);

    if (name == QStringLiteral("..")) {
        // The load has to come first: the directory to show is then read from row 0 of the grid as
        // it stands afterwards, not from the ".." row.
        LoadDirectoryList(parentId);
        articles.showDirectory(checkedId(m_grid.cell(ColumnId, 0)));
        return true;
    }
    // The special names are tested before any id, so their rows need no valid one. Another row
    // with list id "0" leaves the article selection as it was.
    if (name == kHauptverzeichnis)
        articles.showDirectory(QStringLiteral("0"));
    else if (name == kAlleAnzeigen)
        articles.showAll();
    else if (name == kFavoriten)
        articles.showFavourites();
    else if (listId != QStringLiteral("0"))
        articles.showDirectory(checkedId(id));
    // Reached after checkedId, so a row with a bad number throws while the list is still
    // unchanged.
    LoadDirectoryList(listId);
    return true;
}

QString DirectoryList::checkedId(const QString &text)
{
    bool ok = false;
    // The number is written anew, which strips blanks and leading zeros: " 00000012" gives "12".
    // Empty text, "12a" or a value too large for 64 bits throws, so what reaches the query is a
    // plain decimal number.
    const qlonglong id = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw AnswerError(
            QStringLiteral("Das Verzeichnis „%1“ hat keine gültige Nummer.").arg(text));
    return QString::number(id);
}
