#pragma once

#include <QString>

class ArticleList;
class StringGrid;
class Portal;
class TDatenModul;

// The article directory as a list the dealer walks down and up: the sub-directories of one
// list at a time, with ".." leading back and the special names choosing the favourites, all
// articles or the main directory.
class DirectoryList
{
public:
    // Grid columns, no header row; only the name is shown.
    static constexpr int kColumns = 4;
    enum Column { ColumnListId, ColumnId, ColumnParentId, ColumnName };
    // Empty rows until the first list arrives.
    static constexpr int kInitialRows = 1000;
    // No directory has anywhere near this many sub-directories.
    static constexpr int kMaxEntries = 100000;

    DirectoryList(Portal &portal, StringGrid &grid);

    // A directory's identity as the portal wants it back; throws AnswerError when the text is
    // no number.
    static QString checkedId(const QString &text);

    // Shows the sub-directories of this list ("0": the top level). An empty answer or list
    // leaves the grid as it was. Throws AnswerError for an answer it cannot read.
    void LoadDirectoryList(const QString &parentListId);

    // The dealer double-clicked this row: moves in the list and chooses the articles to show.
    // False when the row names nothing, so nothing is to be loaded. Throws AnswerError for an
    // identity that is no number.
    bool open(int row, ArticleList &articles);

private:
    Portal &m_portal;
    TDatenModul &m_datenModul;
    StringGrid &m_grid;
};
