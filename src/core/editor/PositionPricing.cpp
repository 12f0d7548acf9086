#include "core/editor/PositionPricing.h"

#include "core/answers/Answer.h"
#include "core/answers/Errors.h"
#include "core/answers/TextHelpers.h"
#include "core/articles/PropertyPrompt.h"
#include "core/common/Prompts.h"
#include "core/common/StringGrid.h"
#include "core/connection/CheckAnswer.h"
#include "core/connection/FormFields.h"
#include "core/connection/Portal.h"
#include "core/editor/PositionGrid.h"
#include "core/settings/TDatenModul.h"

#include <QUrl>

namespace {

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
    const std::optional<double> perPiece = readNumber(price.field("PreisVKStueck"), locale);
    if (!perPiece)
        throw AnswerError(QStringLiteral("Die Antwort von %1 enthält bei \"PreisVKStueck\" keine "
                                         "Zahl, sondern „%2“.")
                              .arg(kPricePath, price.field("PreisVKStueck")));
    const double quantity = readNumber(grid.cellView(PositionGrid::Menge, row), locale).value_or(0);
    grid.setCell(PositionGrid::EigenschaftenWerte, row, valuesText);
    grid.setCell(PositionGrid::Text, row, DecodeEntities(price.field("Beschreibung")));
    grid.setCell(PositionGrid::BetragNetto, row, locale.toString(*perPiece * quantity, 'g', 15));
}

bool PositionPricing::PricePosition(PositionGrid &positions, int row)
{
    StringGrid &grid = positions.grid();
    QString valuesText = grid.cell(PositionGrid::EigenschaftenWerte, row);
    QList<PropertyValue> values = PropertyValues::parse(valuesText);
    const PropertyDefinitions definitions
        = PropertyDefinitions::fromEncoded(grid.cell(PositionGrid::Eigenschaften, row));
    if (valuesText.isEmpty() && !definitions.isEmpty()) {
        // The first pricing of a configurable article: its properties are asked for once.
        PropertySheet sheet(definitions);
        m_propertyPrompt.askPositionProperties(sheet);
        values = sheet.collect();
        valuesText = PropertyValues::write(values);
    }
    const std::unique_ptr<Answer> answer
        = CheckedAnswer(askPrice(grid, row, values, 2), kPricePath, m_prompts);
    if (!answer)
        return false;
    writePrice(grid, row, *answer, valuesText);
    return true;
}

bool PositionPricing::Configure(PositionGrid &positions, int row)
{
    StringGrid &grid = positions.grid();
    const PropertyDefinitions definitions
        = PropertyDefinitions::fromEncoded(grid.cell(PositionGrid::Eigenschaften, row));
    if (definitions.isEmpty())
        return false;
    PropertySheet sheet(definitions);
    sheet.apply(PropertyValues::parse(grid.cell(PositionGrid::EigenschaftenWerte, row)));
    if (!m_propertyPrompt.askPositionProperties(sheet))
        return false;
    const QList<PropertyValue> values = sheet.collect();
    const QString answerText = askPrice(grid, row, values, 4);
    if (Answer(answerText, kPricePath).header().field("Fehler") == QStringLiteral("1")) {
        m_prompts.message(QStringLiteral("Fehler"), QStringLiteral("Preiswert nicht definiert !"));
        return false;
    }
    const std::unique_ptr<Answer> answer = CheckedAnswer(answerText, kPricePath, m_prompts);
    if (!answer)
        return false;
    writePrice(grid, row, *answer, PropertyValues::write(values));
    return true;
}
