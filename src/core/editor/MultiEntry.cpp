/*
 * Turns one article and a list of typed quantities and sizes into priced positions of a project.
 * choose() fetches the article's data from the portal, for the single hit of lookUp() or for a
 * pick in the browser, and insert() copies them into every new row. An article can be chosen while
 * its data are refused, so m_arrived, not ArticleId, decides whether insert() may run. The
 * property values from configure() go into the first new row; pricing that row settles them, and
 * the other rows copy them from the grid before they are priced together.
 */
#include "core/editor/MultiEntry.h"

#include "core/answers/Answer.h"
#include "core/answers/TextHelpers.h"
#include "core/articles/PropertyPrompt.h"
#include "core/articles/PropertyValues.h"
#include "core/common/Prompts.h"
#include "core/common/StringGrid.h"
#include "core/connection/FormFields.h"
#include "core/connection/Portal.h"
#include "core/editor/ArticlePicker.h"
#include "core/editor/PositionEditing.h"
#include "core/editor/PositionGrid.h"
#include "core/settings/TDatenModul.h"

namespace {

const QString kLookupPath = Portal::path(Portal::Endpoint::ArticleSearch);
const QString kSearchField = QStringLiteral("Artikelnummer/Beschreibung");

// A quantity or dimension for a position: the number in its shortest local form ("2", "1,5"),
// the fallback for a text that is no number.
QString positionNumber(const QString &typed, const QString &fallback)
{
    const QLocale locale = numberLocale();
    const QString twoDecimals
        = FormatNumberText(QStringLiteral("0.00"), typed.trimmed(), fallback, locale);
    // The detour over two decimals rounds the number and settles the fallback; this second
    // conversion drops the trailing zeros, so "1,50" becomes "1,5" and "2,00" becomes "2".
    return locale.toString(readNumber(twoDecimals, locale).value_or(0), 'g', 15);
}

} // namespace

MultiEntry::MultiEntry(Portal &portal, ArticlePicker &picker, PropertyPrompt &propertyPrompt)
    : m_portal(portal)
    , m_datenModul(portal.datenModul())
    , m_prompts(portal.prompts())
    , m_picker(picker)
    , m_propertyPrompt(propertyPrompt)
{
}

void MultiEntry::start()
{
    // "0" is what articleChosen() takes for no article. m_arrived has to fall with it, or insert()
    // would still accept the previous article's data.
    ArticleId = QStringLiteral("0");
    DefinitionSource.clear();
    ValueLines.clear();
    m_arrived = false;
}

int MultiEntry::dimensionColumns() const
{
    // Any kind other than 2, 3 or 4, an empty one included, goes by quantity alone; insert() then
    // writes 100 for both dimensions.
    if (ArticlePriceType == QStringLiteral("2"))
        return 2;
    if (ArticlePriceType == QStringLiteral("3") || ArticlePriceType == QStringLiteral("4"))
        return 3;
    return 1;
}

bool MultiEntry::choose(qlonglong id)
{
    // Set before the request, so that after a refusal articleChosen() is true and readyToInsert()
    // can tell a refused article from one never chosen. The ID in the answer replaces it.
    ArticleId = QString::number(id);
    const std::unique_ptr<Answer> answer = m_portal.postChecked(
        Portal::Endpoint::PositionDetail, { { QStringLiteral("id"), ArticleId } });
    // A refusal is shown; the data of an earlier article is not taken for this one.
    m_arrived = answer != nullptr;
    if (!m_arrived)
        return false;
    const AnswerRecord article = answer->header();
    ArticlePriceType = article.field("Preisart");
    ArticleDefinitions = article.field("ListenCode");
    ArticleId = article.field("ID");
    ArticleNumber = article.field("Artikelnummer");
    return true;
}

bool MultiEntry::lookUp(const QString &typed)
{
    if (articleChosen())
        return false;
    // The search gets "%" for the dealer's "*", so "Tür*" goes out as "Tür%"; the browser below is
    // given the text as typed.
    const Answer found(
        m_portal.post(Portal::Endpoint::ArticleSearch,
                      { { QStringLiteral("benutzer"), m_datenModul.Benutzer },
                        { QStringLiteral("feld"), kSearchField },
                        { QStringLiteral("begriff"), QString(typed).replace(u'*', u'%') },
                        { QStringLiteral("limit"), QStringLiteral("0,5") },
                        { QStringLiteral("gesperrteartikel"), QStringLiteral("1") } }),
        kLookupPath);
    qlonglong id = 0;
    // A single hit is taken without asking, provided the answer also carries it: it is read from
    // record 1, which needs a record count above 1. A hit without a readable ID leaves 0 and ends
    // like no pick at all.
    if (found.header().number("DatensaetzeGefiltert").value_or(0) == 1 && found.recordCount() > 1)
        id = found.record(1).number("ID").value_or(0);
    else
        id = m_picker.pickArticle({ typed, kSearchField, {} });
    if (id == 0)
        return false;
    // The return value stands for the pick, not for the arrival of its data: it is true after a
    // refusal too, and articleArrived() tells the difference.
    choose(id);
    return true;
}

bool MultiEntry::chooseInBrowser(const QString &typed)
{
    const qlonglong id = m_picker.pickArticle({ typed, kSearchField, {} });
    if (id == 0)
        return false;
    // After a refusal ArticleDefinitions still belongs to an earlier article, so the dialog opens
    // for arrived data alone.
    if (choose(id)) {
        DefinitionSource = ArticleDefinitions;
        configure();
    }
    return true;
}

void MultiEntry::configure()
{
    const PropertyDefinitions definitions = PropertyDefinitions::fromEncoded(DefinitionSource);
    if (definitions.isEmpty())
        return;
    PropertySheet sheet(definitions);
    // Values chosen earlier go into the sheet first, so reopening the dialog starts from them.
    // ValueLines is rewritten only when the prompt returns true.
    sheet.apply(PropertyValues::parse(ValueLines));
    if (m_propertyPrompt.askPositionProperties(sheet))
        ValueLines = PropertyValues::write(sheet.collect());
}

QString MultiEntry::formattedCell(const QString &text)
{
    return FormatNumberText(QStringLiteral("0.00"), text.trimmed(), QString(), numberLocale());
}

bool MultiEntry::readyToInsert()
{
    if (m_arrived)
        return true;
    m_prompts.message(QStringLiteral("Multi-Eingabe"),
                      articleChosen() ? QStringLiteral("Die Daten des gewählten Artikels sind "
                                                       "nicht angekommen; es wird nichts "
                                                       "eingefügt.")
                                      : QStringLiteral("Bitte wählen Sie zuerst einen Artikel."));
    return false;
}

int MultiEntry::insert(PositionGrid &positions, int row, const QList<Line> &lines,
                       PositionEditing &editing,
                       const std::function<void(qsizetype line)> &lineInserted)
{
    if (!readyToInsert())
        return 0;
    StringGrid &grid = positions.grid();
    const int columns = dimensionColumns();
    QList<QStringList> newRows;
    QList<qsizetype> newLines;
    for (qsizetype line = 0; line < lines.size(); ++line) {
        const Line &dimensions = lines[line];
        if (dimensions.menge.isEmpty())
            continue;
        const bool first = newRows.isEmpty();
        QStringList cells(PositionGrid::kColumns);
        cells[PositionGrid::Typ] = ArticlePriceType;
        cells[PositionGrid::MassArtikel] = QStringLiteral("0");
        cells[PositionGrid::Reserve10] = QStringLiteral("0");
        cells[PositionGrid::Eigenschaften] = ArticleDefinitions;
        cells[PositionGrid::ArtikelID] = ArticleId;
        cells[PositionGrid::Reserve13] = QStringLiteral("0");
        cells[PositionGrid::Reserve14] = QStringLiteral("0");
        cells[PositionGrid::Artikelnummer] = ArticleNumber;
        if (first)
            cells[PositionGrid::EigenschaftenWerte] = ValueLines;
        cells[PositionGrid::Reserve17] = QStringLiteral("0");
        cells[PositionGrid::EinhPreis] = QStringLiteral("0");
        cells[PositionGrid::StueckPreis] = QStringLiteral("0");
        cells[PositionGrid::BetragNetto] = QStringLiteral("0");
        cells[PositionGrid::Menge] = positionNumber(dimensions.menge, QStringLiteral("1"));
        // A dimension the article's kind does not use is 100 whatever was typed; one it does use
        // falls back to 100 when the text is no number.
        cells[PositionGrid::MassX] = columns < 2
            ? QStringLiteral("100")
            : positionNumber(dimensions.breite, QStringLiteral("100"));
        cells[PositionGrid::MassY] = columns < 3
            ? QStringLiteral("100")
            : positionNumber(dimensions.hoehe, QStringLiteral("100"));
        newRows.append(cells);
        newLines.append(line);
    }
    const int first = qMax(row, 1);
    // A nearly full project takes fewer rows than asked, so everything below goes by this count
    // and not by newRows.size(). With first 4 and two rows in, rows holds 4 and 5.
    const int inserted = editing.insertPositionRows(positions, first, newRows);
    QList<int> rows;
    for (int i = 0; i < inserted; ++i) {
        rows.append(first + i);
        if (lineInserted)
            lineInserted(newLines[i]);
    }
    if (rows.isEmpty())
        return 0;
    // The first position asks for the properties when none were chosen; the others share what
    // it was priced with, and are priced side by side.
    editing.priceArticleRow(positions, rows.first());
    // Read back from the grid and not from ValueLines, because pricing the first row may have
    // asked for the properties and stored the answer there.
    const QString sharedValues = grid.cell(PositionGrid::EigenschaftenWerte, rows.first());
    for (const int other : rows.mid(1))
        grid.setCell(PositionGrid::EigenschaftenWerte, other, sharedValues);
    const PositionPricing::PricedRows priced = editing.priceArticleRows(positions, rows.mid(1));
    // This comes before tellUnpriced() because the cancellation's own text already names the rows
    // without a price. The exception leaves the rows in the grid and loses the return value, so
    // lineInserted is then the caller's record of what is in.
    PositionEditing::throwIfCancelled(positions, priced);
    editing.tellUnpriced(positions, priced, QStringLiteral("den Betrag 0,00"));
    return int(rows.size());
}
