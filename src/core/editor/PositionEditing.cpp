#include "core/editor/PositionEditing.h"

#include "core/answers/Answer.h"
#include "core/answers/Errors.h"
#include "core/answers/TextHelpers.h"
#include "core/common/Prompts.h"
#include "core/common/StringGrid.h"
#include "core/connection/FormFields.h"
#include "core/connection/Portal.h"
#include "core/connection/TDatenModul3.h"
#include "core/editor/ArticlePicker.h"
#include "core/editor/PositionGrid.h"
#include "core/editor/PositionPricing.h"
#include "core/settings/TDatenModul.h"

namespace {

const QString kLookupPath = Portal::path(Portal::Endpoint::ArticleSearch);

} // namespace

PositionEditing::PositionEditing(Portal &portal, PositionPricing &pricing, ArticlePicker &picker)
    : m_portal(portal)
    , m_datenModul(portal.datenModul())
    , m_prompts(portal.prompts())
    , m_pricing(pricing)
    , m_picker(picker)
{
}

QString PositionEditing::normalizedNumber(const QString &typed)
{
    const QLocale locale = numberLocale();
    const QString text
        = FormatNumberText(QStringLiteral("0.00"), typed.trimmed(), QStringLiteral("1"), locale);
    return readNumber(text, locale).value_or(0) < 0 ? QStringLiteral("1") : text;
}

bool PositionEditing::insertPositionRow(PositionGrid &positions, int row)
{
    if (positions.insertPositionRow(row))
        return true;
    m_prompts.message(QStringLiteral("Positionen"),
                      QStringLiteral("Ein Projekt hat höchstens %1 Positionen; es wird nichts "
                                     "mehr eingefügt.")
                          .arg(PositionGrid::kMaxPositions));
    return false;
}

bool PositionEditing::priceArticleRow(PositionGrid &positions, int row)
{
    // Only an article has a price; asking for one of a text or an empty row would only bring
    // the portal's refusal onto the screen.
    return PositionGrid::isArticleKind(positions.grid().cell(PositionGrid::Typ, row))
        && m_pricing.PricePosition(positions, row);
}

void PositionEditing::cellCompleted(PositionGrid &positions, int row, int column,
                                    const QString &before)
{
    StringGrid &grid = positions.grid();
    const bool emptyRow = grid.cell(PositionGrid::Typ, row).isEmpty();
    // A number is made one before the row is priced with it, and the row is priced once.
    if (column >= PositionGrid::Menge && column <= PositionGrid::MassY) {
        grid.setCell(column, row, normalizedNumber(grid.cell(column, row)));
        priceWithDimension(positions, row, column, before);
    } else {
        priceArticleRow(positions, row);
    }
    if (column == PositionGrid::Text && emptyRow) {
        if (grid.cell(PositionGrid::Text, row).trimmed().isEmpty())
            grid.setCell(PositionGrid::Text, row, QString());
        else
            grid.setCell(PositionGrid::Typ, row, QStringLiteral("0"));
    } else if (column == PositionGrid::Matchcode && emptyRow
               && !grid.cell(PositionGrid::Matchcode, row).trimmed().isEmpty()) {
        lookUp(positions, row);
    }
}

// The amount belongs to the quantity and dimensions it was priced with: a value the portal gives
// no price for does not stay beside the amount of the one before.
void PositionEditing::priceWithDimension(PositionGrid &positions, int row, int column,
                                         const QString &before)
{
    StringGrid &grid = positions.grid();
    if (!PositionGrid::isArticleKind(grid.cell(PositionGrid::Typ, row)))
        return;
    QString why; // a refusal by the portal has been shown already
    try {
        if (m_pricing.PricePosition(positions, row))
            return;
    } catch (const QuendraError &error) {
        why = error.message() + u'\n';
    }
    const QString typed = grid.cell(column, row);
    grid.setCell(column, row, before);
    if (typed == before && why.isEmpty())
        return;
    const QString name = PositionGrid::columnName(column);
    const int number = grid.cell(PositionGrid::Nummer, row).toInt();
    m_prompts.message(QStringLiteral("Positionen"),
                      why
                          + QStringLiteral("Mit der %1 %2 hat die Position %3 keinen Preis; die %1 "
                                           "steht wieder auf %4.")
                                .arg(name, typed, QString::number(number > 0 ? number : row),
                                     before.isEmpty() ? QStringLiteral("leer") : before));
}

void PositionEditing::lookUp(PositionGrid &positions, int row)
{
    const QString typed = positions.grid().cell(PositionGrid::Matchcode, row);
    const Answer found(
        m_portal.post(Portal::Endpoint::ArticleSearch,
                      { { QStringLiteral("benutzer"), m_datenModul.Benutzer },
                        { QStringLiteral("feld"), QStringLiteral("Artikelnummer/Beschreibung") },
                        { QStringLiteral("begriff"), QString(typed).replace(u'*', u'%') },
                        { QStringLiteral("limit"), QStringLiteral("0,5") } }),
        kLookupPath);
    if (found.header().number("DatensaetzeGefiltert").value_or(0) == 1 && found.recordCount() > 1) {
        insertArticles(positions, row, { found.record(1).number("ID").value_or(0) },
                       Placement::IntoRow);
        return;
    }
    const QList<qlonglong> picked
        = m_picker.pickArticles({ typed, QStringLiteral("Artikelnummer/Beschreibung"), {} });
    insertArticles(positions, row, picked, Placement::IntoRow);
}

int PositionEditing::insertArticles(PositionGrid &positions, int row,
                                    const QList<qlonglong> &articleIds, Placement placement)
{
    int filled = 0;
    for (const qlonglong id : articleIds) {
        const std::unique_ptr<Answer> article = m_portal.postChecked(
            Portal::Endpoint::PositionDetail, { { QStringLiteral("id"), QString::number(id) } });
        if (!article)
            continue; // shown; the next article is taken
        const int target = row + filled + (placement == Placement::BelowRow ? 1 : 0);
        const bool newRow = placement != Placement::IntoRow || filled > 0;
        if (newRow && !insertPositionRow(positions, target))
            break;
        positions.FillArticleRow(target, article->header(), placement == Placement::BelowRow);
        // The first pricing asks for the properties, the second prices with them.
        m_pricing.PricePosition(positions, target);
        m_pricing.PricePosition(positions, target);
        ++filled;
    }
    return filled;
}
