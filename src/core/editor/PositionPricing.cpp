/*
 * Prices grid rows by sending article, quantity, dimensions and property values to the portal and
 * writing the returned description and amount into the row. PricePosition does this for one row,
 * PriceRows for many with requests under way together, and Configure for one row after the dealer
 * has changed its properties. All of them build the request with priceFields and store the result
 * with writePrice, so a row keeps its old cells until a usable answer is there. Unit prices and
 * the net total are not touched here and need PositionGrid::RecalculatePositions afterwards.
 */
#include "core/editor/PositionPricing.h"

#include "core/answers/Answer.h"
#include "core/answers/Errors.h"
#include "core/answers/TextHelpers.h"
#include "core/articles/PropertyPrompt.h"
#include "core/common/CollectingPrompts.h"
#include "core/common/Prompts.h"
#include "core/common/StringGrid.h"
#include "core/connection/CheckAnswer.h"
#include "core/connection/FormFields.h"
#include "core/connection/Portal.h"
#include "core/editor/PositionGrid.h"
#include "core/settings/TDatenModul.h"

#include <QMap>
#include <QUrl>
#include <optional>

namespace {

// Names the source in checks and error texts; the requests themselves are addressed by the
// endpoint.
const QString kPricePath = Portal::path(Portal::Endpoint::PriceCalculation);

} // namespace

PositionPricing::PositionPricing(Portal &portal, PropertyPrompt &propertyPrompt)
    : m_portal(portal)
    , m_datenModul(portal.datenModul())
    , m_prompts(portal.prompts())
    , m_propertyPrompt(propertyPrompt)
{
}

FormFields PositionPricing::priceFields(const QList<PropertyValue> &properties,
                                        const QString &articleId, const QString &menge,
                                        const QString &massx, const QString &massy, int decimals)
{
    const QLocale locale = numberLocale();
    // Builds the number pattern from the wanted decimals: 2 gives "0.00" and 4 gives "0.0000".
    const QString pattern = QStringLiteral("0.") + QString(decimals, u'0');
    FormFields fields;
    PropertyValues::addToRequest(fields, properties);
    PropertyValues::addToRequest(
        fields,
        { { QStringLiteral("id"), articleId },
          { QStringLiteral("anzahl"), FormatNumberTextDot(pattern, menge, locale) },
          { QStringLiteral("massx"), FormatNumberTextDot(pattern, massx, locale) },
          { QStringLiteral("massy"), FormatNumberTextDot(pattern, massy, locale) } });
    return fields;
}

QString PositionPricing::askPrice(const StringGrid &grid, int row,
                                  const QList<PropertyValue> &values, int decimals)
{
    const auto cell = [&](int column) { return grid.cell(column, row); };
    return m_portal.post(Portal::Endpoint::PriceCalculation,
                         priceFields(values, cell(PositionGrid::ArtikelID),
                                     cell(PositionGrid::Menge), cell(PositionGrid::MassX),
                                     cell(PositionGrid::MassY), decimals));
}

void PositionPricing::writePrice(StringGrid &grid, int row, const Answer &answer,
                                 const QString &valuesText)
{
    const AnswerRecord price = answer.header();
    const QLocale locale = numberLocale();
    // Checked before the first cell is written, so an answer without a readable price throws and
    // leaves the row as it was.
    const std::optional<double> perPiece = readNumber(price.field("PreisVKStueck"), locale);
    if (!perPiece)
        throw AnswerError(QStringLiteral("Die Antwort von %1 enthält bei \"PreisVKStueck\" keine "
                                         "Zahl, sondern „%2“.")
                              .arg(kPricePath, price.field("PreisVKStueck")));
    // A quantity that is empty or no number counts as 0 and gives an amount of 0.
    const double quantity = readNumber(grid.cellView(PositionGrid::Menge, row), locale).value_or(0);
    grid.setCell(PositionGrid::EigenschaftenWerte, row, valuesText);
    grid.setCell(PositionGrid::Text, row, DecodeEntities(price.field("Beschreibung")));
    // Kept to 15 significant digits instead of cents: 3 pieces at 12.345 are stored as 37.035, and
    // the rounding to two decimals is left to the recalculation.
    grid.setCell(PositionGrid::BetragNetto, row, locale.toString(*perPiece * quantity, 'g', 15));
}

PositionPricing::Priced PositionPricing::valuesFor(const StringGrid &grid, int row)
{
    // Reads the grid without changing it. Newly asked values travel in the result and reach the
    // row through writePrice, so after a refused pricing the cell is still empty and the next
    // attempt asks again.
    Priced priced;
    priced.valuesText = grid.cell(PositionGrid::EigenschaftenWerte, row);
    priced.values = PropertyValues::parse(priced.valuesText);
    const PropertyDefinitions definitions
        = PropertyDefinitions::fromEncoded(grid.cell(PositionGrid::Eigenschaften, row));
    if (priced.valuesText.isEmpty() && !definitions.isEmpty()) {
        // The first pricing of a configurable article: its properties are asked for once.
        PropertySheet sheet(definitions);
        // The result of the prompt is not evaluated, unlike in Configure: pricing goes on with
        // whatever the sheet then holds.
        m_propertyPrompt.askPositionProperties(sheet);
        priced.values = sheet.collect();
        priced.valuesText = PropertyValues::write(priced.values);
    }
    return priced;
}

bool PositionPricing::PricePosition(PositionGrid &positions, int row)
{
    StringGrid &grid = positions.grid();
    const Priced priced = valuesFor(grid, row);
    const std::unique_ptr<Answer> answer
        = CheckedAnswer(askPrice(grid, row, priced.values, 2), kPricePath, m_prompts);
    // No answer object means the portal refused and m_prompts was given the error; the row is
    // unchanged.
    if (!answer)
        return false;
    writePrice(grid, row, *answer, priced.valuesText);
    return true;
}

PositionPricing::PricedRows PositionPricing::PriceRows(PositionGrid &positions,
                                                       const QList<int> &rows,
                                                       const std::function<void(int)> &answered)
{
    if (rows.isEmpty())
        return {};
    StringGrid &grid = positions.grid();
    QList<Priced> values;
    QList<FormFields> requests;
    // All properties are asked for before the first request goes out, so no property window is
    // open while answers arrive. values, requests and hasPrice share the index of rows, which is
    // how an answer finds its row; the grid rows must therefore not shift until the call is done.
    for (const int row : rows) {
        values.append(valuesFor(grid, row));
        const auto cell = [&](int column) { return grid.cell(column, row); };
        requests.append(priceFields(values.last().values, cell(PositionGrid::ArtikelID),
                                    cell(PositionGrid::Menge), cell(PositionGrid::MassX),
                                    cell(PositionGrid::MassY)));
    }

    // Refusals are kept for the caller: a window of its own amid arriving answers would let them
    // in underneath it, and one window per row would name no row.
    CollectingPrompts refusals(m_prompts);
    // Keyed by request index because answers may come in any order; the map iterates by key, so
    // the refusals are later listed in the order of rows.
    QMap<qsizetype, QStringList> refused;
    QList<bool> hasPrice(rows.size(), false);
    std::optional<AnswerError> unreadable;
    int answers = 0;
    const auto takeAnswer = [&](qsizetype index, const QString &text) {
        if (const std::unique_ptr<Answer> answer = CheckedAnswer(text, kPricePath, refusals)) {
            try {
                writePrice(grid, rows[index], *answer, values[index].valuesText);
                hasPrice[index] = true;
            } catch (const AnswerError &error) {
                // Held back until all answers are in, so one unreadable answer does not keep the
                // others from being written. The first one is kept and thrown at the end.
                if (!unreadable)
                    unreadable = error;
            }
        }
        // Emptied after each answer, so that the texts collected belong to this index alone.
        refused[index] = refusals.takeErrors();
        if (answered)
            answered(++answers);
    };
    PricedRows result;
    try {
        m_portal.postSideBySide(Portal::Endpoint::PriceCalculation, requests, takeAnswer);
    } catch (const ActionCancelled &cancel) {
        // Giving up is a result here, not an exception: prices already written stay, and the rows
        // without one are listed in notPriced.
        result.cancelled = cancel.message();
    }
    for (const QStringList &texts : std::as_const(refused))
        result.refusals.append(texts);
    // Many rows are often refused for the same reason, and one copy of the text is enough.
    result.refusals.removeDuplicates();
    // Takes precedence over the result, a cancellation included; the prices written so far remain
    // in the grid.
    if (unreadable)
        throw *unreadable;
    // With rows 4, 7 and 9 and a refusal for 7, notPriced holds just 7. Refused and unanswered
    // rows both end up here.
    for (qsizetype index = 0; index < rows.size(); ++index)
        if (!hasPrice[index])
            result.notPriced.append(rows[index]);
    return result;
}

bool PositionPricing::Configure(PositionGrid &positions, int row)
{
    StringGrid &grid = positions.grid();
    const PropertyDefinitions definitions
        = PropertyDefinitions::fromEncoded(grid.cell(PositionGrid::Eigenschaften, row));
    if (definitions.isEmpty())
        return false;
    PropertySheet sheet(definitions);
    // Starts the sheet from the values the row has now, so the dealer changes the present choice
    // instead of beginning anew.
    sheet.apply(PropertyValues::parse(grid.cell(PositionGrid::EigenschaftenWerte, row)));
    if (!m_propertyPrompt.askPositionProperties(sheet))
        return false;
    const QList<PropertyValue> values = sheet.collect();
    // Quantity and dimensions go out with four decimals here, against two in PricePosition.
    const QString answerText = askPrice(grid, row, values, 4);
    // Looked at before CheckedAnswer so that this error gets its own fixed message; other errors
    // are reported by the check below.
    if (Answer(answerText, kPricePath).header().field("Fehler") == QStringLiteral("1")) {
        m_prompts.message(QStringLiteral("Fehler"), QStringLiteral("Preiswert nicht definiert !"));
        return false;
    }
    const std::unique_ptr<Answer> answer = CheckedAnswer(answerText, kPricePath, m_prompts);
    if (!answer)
        return false;
    // The new property values are stored together with their price. On cancel or refusal the row
    // keeps its old values and the price that belongs to them.
    writePrice(grid, row, *answer, PropertyValues::write(values));
    return true;
}
