/*
 * Turns an article, its typed measures and its property values into one price request and unpacks
 * the answer. The fields are built first, then posted; the raw answer is checked before the prices
 * are read from its header record.
 */
#include "core/articles/PriceCalculation.h"

#include "core/answers/Answer.h"
#include "core/answers/TextHelpers.h"
#include "core/connection/CheckAnswer.h"
#include "core/connection/FormFields.h"
#include "core/connection/Portal.h"
#include "core/settings/TDatenModul.h"

namespace {

const QString kPath = Portal::path(Portal::Endpoint::PriceCalculation);

} // namespace

PriceCalculation::PriceCalculation(Portal &portal)
    : m_portal(portal)
    , m_datenModul(portal.datenModul())
    , m_prompts(portal.prompts())
{
}

FormFields PriceCalculation::requestFields(qlonglong articleId, const PriceInputs &inputs,
                                           const QList<PropertyValue> &properties)
{
    FormFields fields { { QStringLiteral("id"), QString::number(articleId) },
                        { QStringLiteral("anzahl"), inputs.anzahl },
                        { QStringLiteral("massx"), inputs.massx },
                        { QStringLiteral("massy"), inputs.massy } };
    // Must follow the four fixed fields: keys are matched against the fields already present, so a
    // property "Anzahl" overwrites "anzahl" instead of adding a second field.
    PropertyValues::addToRequest(fields, properties);
    return fields;
}

PriceAnswer PriceCalculation::calculate(qlonglong articleId, const PriceInputs &inputs,
                                        const QList<PropertyValue> &properties)
{
    PriceAnswer result;
    // Stored before the check, so the caller has the received text even when the result is
    // returned with ok still false.
    result.answerText = m_portal.post(Portal::Endpoint::PriceCalculation,
                                      requestFields(articleId, inputs, properties));
    const std::unique_ptr<Answer> answer = CheckedAnswer(result.answerText, kPath, m_prompts);
    if (!answer)
        return result;
    const AnswerRecord prices = answer->header(); // the portal answers in the first record
    result.beschreibung = DecodeEntities(prices.field("Beschreibung"));
    result.preisVKStueck = prices.field("PreisVKStueck");
    result.preisVKNetto = prices.field("PreisVKNetto");
    result.preisVKEinheit = prices.field("PreisVKEinheit");
    // Set only after every field has been read; the prices stay text, and only the description is
    // entity-decoded.
    result.ok = true;
    return result;
}
