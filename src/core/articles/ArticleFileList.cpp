/*
 * Fills a grid with the attachments or pictures of one article. The kind decides the endpoint, the
 * captions and whether there is a preview column, and these have to agree because cells are placed
 * by position. The grid is reset and captioned before the request is sent, so an empty list or a
 * failed request leaves the header row with one row below it.
 */
#include "core/articles/ArticleFileList.h"

#include "core/answers/Answer.h"
#include "core/answers/Errors.h"
#include "core/common/StringGrid.h"
#include "core/connection/FormFields.h"
#include "core/connection/Portal.h"
#include "core/settings/TDatenModul.h"

namespace {

Portal::Endpoint listEndpoint(ArticleFiles::Kind kind)
{
    return kind == ArticleFiles::Kind::Attachment ? Portal::Endpoint::ArticleAttachments
                                                  : Portal::Endpoint::ArticlePictures;
}

} // namespace

int ArticleFileList::columnCount(ArticleFiles::Kind kind)
{
    return kind == ArticleFiles::Kind::Attachment ? kAttachmentColumns : kPictureColumns;
}

QStringList ArticleFileList::headers(ArticleFiles::Kind kind)
{
    if (kind == ArticleFiles::Kind::Attachment)
        return { QString(), QStringLiteral("Datum"), QStringLiteral("Titel"),
                 QStringLiteral("Dateiname") };
    return { QString(), QStringLiteral("Datum"), QStringLiteral("Vorschau"),
             QStringLiteral("Titel"), QStringLiteral("Dateiname") };
}

ArticleFileList::ArticleFileList(Portal &portal)
    : m_portal(portal)
    , m_datenModul(portal.datenModul())
{
}

void ArticleFileList::load(ArticleFiles::Kind kind, qlonglong articleId, StringGrid &grid)
{
    // Shrinking to the header row first drops the files listed before; the second row then stands
    // for "no files".
    grid.setGridRowCount(1);
    grid.setGridRowCount(2);
    grid.setFixedRows(1);
    const QStringList captions = headers(kind);
    for (int column = 0; column < captions.size(); ++column)
        grid.setCell(column, 0, captions[column]);

    const QString path = Portal::path(listEndpoint(kind));
    const Answer answer(m_portal.post(listEndpoint(kind),
                                      { { QStringLiteral("id"), QString::number(articleId) },
                                        { QStringLiteral("benutzer"), m_datenModul.Benutzer } }),
                        path);
    // Record 0 is the header, hence the - 1. The smaller number wins: a stated count of 5 with 4
    // records in the answer gives 3 rows. A missing count reads as 0 and leaves the empty row.
    const int count = qMin(answer.header().number("Datensaetze").value_or(0),
                           qlonglong(answer.recordCount() - 1));
    if (count <= 0)
        return;
    // Tested before the grid grows, so a refused list leaves it at two rows.
    if (count > kMaxFiles)
        throw AnswerError(QStringLiteral("Die Dateiliste (%1) meldet %2 Dateien. So viele kann es "
                                         "nicht geben; die Liste wird nicht angezeigt.")
                              .arg(path)
                              .arg(count));
    grid.setGridRowCount(int(count) + 1);
    // Grid row and record number coincide, since both have their header at 0.
    for (int row = 1; row <= count; ++row) {
        const AnswerRecord record = answer.record(row);
        // The order has to match headers(). For pictures the preview goes in at column 2 and moves
        // title and file name to 3 and 4, which keeps the file name in the last column.
        QStringList cells { record.field("ID"), record.field("ErstellungDatum") };
        if (kind == ArticleFiles::Kind::Picture)
            cells.append(record.field("Vorschau"));
        cells << record.field("Titel") << record.field("OriginalDateiname");
        for (int column = 0; column < cells.size(); ++column)
            grid.setCell(column, row, cells[column]);
    }
}
