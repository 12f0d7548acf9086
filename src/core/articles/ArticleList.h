#pragma once

#include <QString>
#include <QStringList>

class StringGrid;
class Portal;
class TDatenModul;

// The articles of the browser's grid, fetched a page at a time: only the rows in view are
// requested, and the grid has as many rows as the portal counts matching articles. What is
// shown is chosen by a directory, the favourites or a search.
class ArticleList
{
public:
    // Grid columns: 0 ID, 1 unused, 2 text colour, 3 background colour (all hidden), then
    // 4 Artikelnummer, 5 Beschreibung.
    static constexpr int kColumns = 6;
    static constexpr int kFirstVisibleColumn = 4;
    enum Column { ColumnId = 0, ColumnArtikelnummer = 4, ColumnBeschreibung = 5 };
    // Far above any wholesaler's range: a larger count is no count of the portal, and the grid
    // would grow with it.
    static constexpr int kMaxArticles = 200000;

    ArticleList(Portal &portal, StringGrid &grid);

    // topRow: the grid's first visible row (0 when it has no rows); visibleRows: the rows the
    // view shows. Fills every record the portal sent for the page. A query other than the last
    // one loaded starts from an empty grid at its first row. Throws AnswerError for an
    // answer it cannot read or a count that cannot be.
    void LoadArticlePage(bool force, int topRow, int visibleRows);

    // What a search sends: the text typed, "*" as the dealer's wildcard becoming "%", in the
    // field shown in the combo box; a directory chosen before no longer filters.
    void search(const QString &field, const QString &text);
    // The articles filed in directory d (first, second or third).
    void showDirectory(const QString &directory);
    void showFavourites();
    // The node of the directory tree chosen, by its text (DirectoryTree::Node::text()): the
    // favourites or the directory it names.
    void showTreeNode(const QString &nodeText);
    void showAll();

    // The article in this grid row; 0 for a row never loaded or without an article.
    qlonglong articleId(int row) const;

    const QString ArticleOrder1 = QStringLiteral("Artikelnummer");
    const QString ArticleOrder2 = QStringLiteral("ASC");
    QString SearchField;
    QString SearchTerm;
    QString UserFilter;
    int FirstRow = 0;
    int LastRow = 0;
    int LoadedFirstRow = -1;
    int LoadedRowCount = 0; // rows the last load asked for

private:
    Portal &m_portal;
    TDatenModul &m_datenModul;
    StringGrid &m_grid;
    QStringList m_loadedQuery { QString(), QString(), QString() }; // field, term, filter
};
