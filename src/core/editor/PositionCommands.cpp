/*
 * Turns each button command into work on the grid: it settles the row, reads what that row already
 * holds, asks the picker or the text prompt for the dealer's choice and then changes the cells.
 * Articles go in through PositionEditing, which fetches, inserts and prices them, and properties
 * go through PositionPricing. The prompt for a new text runs before a row is inserted, so backing
 * out leaves the grid as it was. No command keeps state between calls; what it needs comes from
 * the cells and its arguments.
 */
#include "core/editor/PositionCommands.h"

#include "core/answers/Answer.h"
#include "core/answers/TextHelpers.h"
#include "core/common/StringGrid.h"
#include "core/connection/FormFields.h"
#include "core/connection/Portal.h"
#include "core/editor/ArticlePicker.h"
#include "core/editor/PositionEditing.h"
#include "core/editor/PositionGrid.h"
#include "core/editor/PositionPricing.h"
#include "core/editor/TextPrompt.h"
#include "core/settings/TDatenModul.h"

namespace {

const QString kAccessoriesPath = Portal::path(Portal::Endpoint::Accessories);

// Row 0 holds the captions, so 0 becomes 1, while a row such as 5 stays 5.
int atLeastFirst(int row)
{
    return qMax(row, 1);
}

} // namespace

PositionCommands::PositionCommands(Portal &portal, PositionEditing &editing,
                                   PositionPricing &pricing, ArticlePicker &picker,
                                   TextPrompt &textPrompt)
    : m_portal(portal)
    , m_datenModul(portal.datenModul())
    , m_editing(editing)
    , m_pricing(pricing)
    , m_picker(picker)
    , m_textPrompt(textPrompt)
{
}

bool PositionCommands::insertArticles(PositionGrid &positions, int currentRow)
{
    const int row = atLeastFirst(currentRow);
    const QString matchcode = positions.grid().cell(PositionGrid::Matchcode, row).trimmed();
    // Without a "*" the search stays empty: "AB*" is handed to the browser, "AB12" is not.
    ArticleSearch search;
    if (matchcode.contains(u'*'))
        search = { matchcode, QStringLiteral("Artikelnummer"), {} };
    const QList<qlonglong> picked = m_picker.pickArticles(search);
    return m_editing.insertArticles(positions, row, picked, PositionEditing::Placement::AboveRow)
        > 0;
}

bool PositionCommands::insertText(PositionGrid &positions, int currentRow)
{
    const std::optional<QString> text = m_textPrompt.editText(QString());
    const int row = atLeastFirst(currentRow);
    // The row is inserted only once there is a text, so a cancelled prompt costs no row.
    if (!text || !m_editing.insertPositionRow(positions, row))
        return false;
    // Typ is what makes the row a position; left empty, the row could be removed by
    // CompactPositions below.
    positions.grid().setCell(PositionGrid::Typ, row, QStringLiteral("0"));
    positions.grid().setCell(PositionGrid::Text, row, *text);
    // Closes empty rows above the new one, so afterwards the text may stand higher than row.
    positions.CompactPositions();
    return true;
}

bool PositionCommands::deleteRows(PositionGrid &positions, int top, int bottom)
{
    StringGrid &grid = positions.grid();
    top = qMax(top, 1);
    bottom = qMin(bottom, grid.gridRowCount() - 1);
    // Clears hidden cells too, but keeps the rows themselves; the next CompactPositions closes the
    // gaps.
    for (int row = top; row <= bottom; ++row)
        for (int column = 0; column < grid.gridColumnCount(); ++column)
            grid.setCell(column, row, QString());
    return top <= bottom;
}

bool PositionCommands::editText(PositionGrid &positions, int currentRow)
{
    const int row = atLeastFirst(currentRow);
    StringGrid &grid = positions.grid();
    // Only the exact Typ "0", which insertText writes, is edited; empty rows and articles return
    // false.
    if (grid.cell(PositionGrid::Typ, row) != QStringLiteral("0"))
        return false;
    const std::optional<QString> text
        = m_textPrompt.editText(DecodeEntities(grid.cell(PositionGrid::Text, row)));
    if (!text || *text == grid.cell(PositionGrid::Text, row))
        return false;
    grid.setCell(PositionGrid::Text, row, *text);
    return true;
}

bool PositionCommands::configure(PositionGrid &positions, int currentRow)
{
    const int row = atLeastFirst(currentRow);
    const StringGrid &grid = positions.grid();
    if (!PositionGrid::isArticleKind(grid.cell(PositionGrid::Typ, row))
        || grid.cell(PositionGrid::EigenschaftenWerte, row).isEmpty())
        return false;
    return m_pricing.Configure(positions, row);
}

// The first id opens the bracket and later ones add an OR. An empty list would give a lone ")", so
// insertAccessories returns before asking for a filter without ids.
QString PositionCommands::accessoriesFilter(const QList<qlonglong> &ids)
{
    QString filter;
    for (const qlonglong id : ids)
        filter += (filter.isEmpty() ? QStringLiteral(" (ID = ") : QStringLiteral(" OR ID = "))
            + QString::number(id);
    return filter + u')';
}

bool PositionCommands::insertAccessories(PositionGrid &positions, int currentRow,
                                         const QString &lockIdentity)
{
    const int row = atLeastFirst(currentRow);
    bool isNumber = false;
    const qlonglong article
        = positions.grid().cell(PositionGrid::ArtikelID, row).trimmed().toLongLong(&isNumber);
    // A text row or an empty row has no usable article id and ends here, before any request.
    if (!isNumber || article == 0)
        return false;
    const Answer answer(m_portal.post(Portal::Endpoint::Accessories,
                                      { { QStringLiteral("id"), QString::number(article) },
                                        { QStringLiteral("bearbeiter"), lockIdentity } }),
                        kAccessoriesPath);
    // Data records start at 1, so recordCount is one more than their number. If the header says 5
    // but recordCount is 4, three are read; without a header count none are.
    const int count
        = qMin(int(answer.header().number("Datensaetze").value_or(0)), answer.recordCount() - 1);
    QList<qlonglong> accessories;
    for (int record = 1; record <= count; ++record)
        if (const auto id = answer.record(record).number("ZubehoerArtikelID"))
            accessories.append(*id);
    if (accessories.isEmpty())
        return false;
    const QList<qlonglong> picked
        = m_picker.pickArticles({ {}, {}, accessoriesFilter(accessories) });
    return m_editing.insertArticles(positions, row, picked, PositionEditing::Placement::BelowRow)
        > 0;
}
