/*
 * Carries out changes to the positions grid that need the portal: inserting rows, filling them
 * with articles, and pricing them. cellsCompleted() is the path for typed cells: it normalizes
 * numbers, prices the row, and turns an empty row into a text or, through lookUp() and
 * insertArticles(), into an article. The pricing itself is left to PositionPricing; the code here
 * picks the rows that are articles and turns failures into messages or a thrown ActionCancelled.
 * Row numbers shift with each insertion, so the loops compute their target from what is already
 * in.
 */
#include "core/editor/PositionEditing.h"

#include "core/answers/Answer.h"
#include "core/answers/Errors.h"
#include "core/answers/TextHelpers.h"
#include "core/common/Prompts.h"
#include "core/common/StringGrid.h"
#include "core/connection/FormFields.h"
#include "core/connection/Portal.h"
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
    // Text that is no number and negative numbers both become 1, so "abc" and "-3" end alike. Zero
    // is not below 0 and is kept.
    return readNumber(text, locale).value_or(0) < 0 ? QStringLiteral("1") : text;
}

bool PositionEditing::insertPositionRow(PositionGrid &positions, int row)
{
    // One row without cells is an empty position; a count of 0 means the project was full and the
    // dealer has been told.
    return insertPositionRows(positions, row, { QStringList() }) == 1;
}

int PositionEditing::insertPositionRows(PositionGrid &positions, int row,
                                        const QList<QStringList> &rows)
{
    // The grid may take fewer rows than given. Callers must go on with the returned count, since
    // rows beyond it do not exist.
    const int inserted = positions.insertPositionRows(row, rows);
    if (inserted < rows.size())
        m_prompts.message(QStringLiteral("Positionen"),
                          QStringLiteral("Ein Projekt hat höchstens %1 Positionen; es wird nichts "
                                         "mehr eingefügt.")
                              .arg(PositionGrid::kMaxPositions));
    return inserted;
}

bool PositionEditing::priceArticleRow(PositionGrid &positions, int row)
{
    // Only an article has a price; asking for one of a text or an empty row would only bring
    // the portal's refusal onto the screen.
    return PositionGrid::isArticleKind(positions.grid().cell(PositionGrid::Typ, row))
        && m_pricing.PricePosition(positions, row);
}

PositionPricing::PricedRows
PositionEditing::priceArticleRows(PositionGrid &positions, const QList<int> &rows,
                                  const std::function<void(int)> &answered)
{
    // answered therefore counts articles and not the rows passed in; a caller showing progress
    // over all rows has to add the others itself, as PositionClipboard::paste() does.
    QList<int> articles;
    for (const int row : rows)
        if (PositionGrid::isArticleKind(positions.grid().cell(PositionGrid::Typ, row)))
            articles.append(row);
    return m_pricing.PriceRows(positions, articles, answered);
}

void PositionEditing::throwIfCancelled(const PositionGrid &positions,
                                       const PositionPricing::PricedRows &priced)
{
    // A text in cancelled is the sign that the dealer gave up. Call this before reporting unpriced
    // rows, as the exception's text names them already.
    if (priced.cancelled.isEmpty())
        return;
    QString text = priced.cancelled;
    if (!priced.notPriced.isEmpty())
        text += QStringLiteral("\nDie Positionen sind eingefügt; keinen neuen Preis haben: %1.")
                    .arg(positions.nameRows(priced.notPriced));
    throw ActionCancelled(text);
}

QString PositionEditing::describeUnpriced(const PositionGrid &positions,
                                          const PositionPricing::PricedRows &priced,
                                          const QString &carried)
{
    if (priced.notPriced.isEmpty())
        return QString();
    const QString rows = positions.nameRows(priced.notPriced);
    // carried lands in the middle of the sentence after "trägt" or "tragen", so it must be a
    // phrase such as "den Betrag 0,00". The texts go into one arg() call, which keeps a "%1"
    // inside a row's name from being replaced in turn.
    QString text = priced.notPriced.size() == 1
        ? QStringLiteral("Ein Artikel bekam keinen neuen Preis und trägt %1: %2.")
              .arg(carried, rows)
        : QStringLiteral("%1 Artikel bekamen keinen neuen Preis und tragen %2: %3.")
              .arg(QString::number(priced.notPriced.size()), carried, rows);
    if (!priced.refusals.isEmpty())
        text += QStringLiteral("\nDas Portal meldete: ") + priced.refusals.join(u'\n');
    return text;
}

void PositionEditing::tellUnpriced(const PositionGrid &positions,
                                   const PositionPricing::PricedRows &priced,
                                   const QString &carried)
{
    const QString text = describeUnpriced(positions, priced, carried);
    // An empty text means that every article got its price, and nothing is shown.
    if (!text.isEmpty())
        m_prompts.answerError(text);
}

void PositionEditing::cellsCompleted(PositionGrid &positions, int row,
                                     const QList<WrittenCell> &cells)
{
    StringGrid &grid = positions.grid();
    // Noted before anything is changed, because the loop at the end gives the row its kind and
    // must run only for a row that began empty.
    const bool emptyRow = grid.cell(PositionGrid::Typ, row).isEmpty();
    QList<WrittenCell> numbers;
    for (const WrittenCell &cell : cells)
        if (cell.column >= PositionGrid::Menge && cell.column <= PositionGrid::MassY) {
            // Normalized before pricing, so the portal is asked with the same number the grid
            // shows. The range test relies on the quantity and dimension columns lying side by
            // side.
            grid.setCell(cell.column, row, normalizedNumber(grid.cell(cell.column, row)));
            numbers.append(cell);
        }
    // Numbers take the path that can put the old values back; other cells are priced without that.
    // Neither path asks for a price while the row is empty.
    if (numbers.isEmpty())
        priceArticleRow(positions, row);
    else
        priceWithNumbers(positions, row, numbers);
    if (!emptyRow)
        return;
    // The order of cells decides: the first one that gives the row a kind ends the loop, so an
    // article number after a text is no longer looked up. Blank text is cleared and leaves the row
    // empty for the next cell.
    for (const WrittenCell &cell : cells) {
        // A text makes an empty row a text row; an article number is looked up.
        if (!grid.cell(PositionGrid::Typ, row).isEmpty())
            break;
        if (cell.column == PositionGrid::Text) {
            if (grid.cell(PositionGrid::Text, row).trimmed().isEmpty())
                grid.setCell(PositionGrid::Text, row, QString());
            else
                grid.setCell(PositionGrid::Typ, row, QStringLiteral("0"));
        } else if (PositionGrid::looksUpArticle(grid, row, cell.column)) {
            lookUp(positions, row);
        }
    }
}

// The amount belongs to the quantity and dimensions it was priced with: values the portal gives
// no price for do not stay beside the amount of the ones before.
void PositionEditing::priceWithNumbers(PositionGrid &positions, int row,
                                       const QList<WrittenCell> &numbers)
{
    StringGrid &grid = positions.grid();
    if (!PositionGrid::isArticleKind(grid.cell(PositionGrid::Typ, row)))
        return;
    // Three outcomes lead past the try block: a plain false leaves this empty, an error fills it,
    // and a cancellation also sets the flag. In each case the cells go back first, and the
    // cancellation is thrown on only at the end.
    QString why; // a refusal by the portal has been shown already
    bool cancelled = false;
    try {
        if (m_pricing.PricePosition(positions, row))
            return;
    } catch (const ActionCancelled &error) {
        why = error.message() + u'\n';
        cancelled = true;
    } catch (const QuendraError &error) {
        why = error.message() + u'\n';
    }
    QStringList typed;
    QStringList wentBack;
    for (const WrittenCell &cell : numbers) {
        const QString written = grid.cell(cell.column, row);
        grid.setCell(cell.column, row, cell.before);
        // A value that equals the old one is not mentioned: typing "2" over "2,00" is normalized
        // to "2,00" and so changed nothing.
        if (written == cell.before)
            continue;
        const QString name = PositionGrid::columnName(cell.column);
        typed.append(QStringLiteral("der %1 %2").arg(name, written));
        wentBack.append(
            QStringLiteral("die %1 steht wieder auf %2")
                .arg(name, cell.before.isEmpty() ? QStringLiteral("leer") : cell.before));
    }
    QString text = why;
    if (!typed.isEmpty()) {
        // The number shown in the grid is preferred; a row without one is named by its grid row.
        const int number = grid.cell(PositionGrid::Nummer, row).toInt();
        text += QStringLiteral("Mit %1 hat die Position %2 keinen Preis; %3.")
                    .arg(typed.join(QStringLiteral(" und ")),
                         QString::number(number > 0 ? number : row),
                         wentBack.join(QStringLiteral(", ")));
    }
    // Thrown after the cells are restored, so a caller that stops here does not leave the new
    // numbers beside the old amount.
    if (cancelled)
        throw ActionCancelled(text.trimmed());
    if (!text.isEmpty())
        m_prompts.message(QStringLiteral("Positionen"), text.trimmed());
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
    // The article is read from record 1, so the answer needs more than one record even for a
    // single hit. Anything else opens the browser, where several articles can be picked.
    const bool unique
        = found.header().number("DatensaetzeGefiltert").value_or(0) == 1 && found.recordCount() > 1;
    const QList<qlonglong> articles = unique
        ? QList<qlonglong> { found.record(1).number("ID").value_or(0) }
        : m_picker.pickArticles({ typed, QStringLiteral("Artikelnummer/Beschreibung"), {} });
    // The first article fills the row that was typed in, further ones get new rows below it. The
    // quantity cell is set only if at least one article went in, and it is the one of the typed
    // row.
    if (insertArticles(positions, row, articles, Placement::IntoRow) > 0) {
        StringGrid &grid = positions.grid();
        m_quantityCell = grid.index(grid.modelRow(row), PositionGrid::Menge);
    }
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
        // Counted by articles filled, not by articles tried, so a refused one leaves no gap. For
        // three articles at row 5, IntoRow uses 5, 6 and 7, with 5 already there, and BelowRow
        // inserts 6, 7 and 8. Any other placement inserts 5, 6 and 7 and pushes the old row 5 down
        // to 8.
        const int target = row + filled + (placement == Placement::BelowRow ? 1 : 0);
        const bool newRow = placement != Placement::IntoRow || filled > 0;
        // A full project ends the loop; the articles filled so far stay and are counted.
        if (newRow && !insertPositionRow(positions, target))
            break;
        positions.FillArticleRow(target, article->header(), placement == Placement::BelowRow);
        // The first pricing asks for the properties, the second prices with them.
        m_pricing.PricePosition(positions, target);
        m_pricing.PricePosition(positions, target);
        // Counts the article whether or not it got a price, since its row is filled either way.
        ++filled;
    }
    return filled;
}
