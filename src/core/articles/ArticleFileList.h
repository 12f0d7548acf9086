#pragma once

#include "core/articles/ArticleFiles.h"

class StringGrid;
class Portal;
class TDatenModul;

// The list of an article's attachments or product pictures in its grid: a header row, then one
// row per file, or one empty row when there is none.
class ArticleFileList
{
public:
    // Attachments: 0 ID, 1 Datum, 2 Titel, 3 Dateiname. Pictures: 0 ID, 1 Datum, 2 Vorschau
    // ("1" when the picture has a preview), 3 Titel, 4 Dateiname.
    static constexpr int kAttachmentColumns = 4;
    static constexpr int kPictureColumns = 5;
    static constexpr int ColumnId = 0;
    static constexpr int ColumnPreview = 2;
    // No article has anywhere near this many files.
    static constexpr int kMaxFiles = 10000;

    static int columnCount(ArticleFiles::Kind kind);
    static int fileNameColumn(ArticleFiles::Kind kind) { return columnCount(kind) - 1; }
    static QStringList headers(ArticleFiles::Kind kind);

    explicit ArticleFileList(Portal &portal);

    // Throws AnswerError for an answer it cannot read.
    void load(ArticleFiles::Kind kind, qlonglong articleId, StringGrid &grid);

private:
    Portal &m_portal;
    TDatenModul &m_datenModul;
};
