#include "core/articles/PriceCalculation.h"

#include "core/answers/Answer.h"
#include "core/answers/CheckAnswer.h"
#include "core/answers/TextHelpers.h"
#include "core/connection/FormFields.h"
#include "core/connection/PortalPaths.h"
#include "core/connection/TDatenModul3.h"
#include "core/settings/TDatenModul.h"

namespace {

const QString kPath = PortalPaths::Articles + QStringLiteral("artikel_preisberechnen.php");

} // namespace

PriceCalculation::PriceCalculation(TDatenModul &datenModul, TDatenModul3 &datenModul3,
                                   Prompts &prompts)
    : m_datenModul(datenModul)
    , m_datenModul3(datenModul3)
    , m_prompts(prompts)
{
}

FormFields PriceCalculation::requestFields(qlonglong articleId, const PriceInputs &inputs,
                                           const QList<PropertyValue> &properties)
{
    FormFields fields { { QStringLiteral("id"), QString::number(articleId) },
                        { QStringLiteral("anzahl"), inputs.anzahl },
                        { QStringLiteral("massx"), inputs.massx },
                        { QStringLiteral("massy"), inputs.massy } };
    PropertyValues::addToRequest(fields, properties);
    return fields;
}

PriceAnswer PriceCalculation::calculate(qlonglong articleId, const PriceInputs &inputs,
                                        const QList<PropertyValue> &properties)
{
    PriceAnswer result;
    result.answerText = m_datenModul3.PostWithRetry(m_datenModul.Webroot + kPath,
                                                    requestFields(articleId, inputs, properties));
    if (CheckAnswer(result.answerText, m_prompts))
        return result;
    const Answer answer(result.answerText, kPath);
    const AnswerRecord prices = answer.header(); // the portal answers in the first record
    result.beschreibung = DecodeEntities(prices.field("Beschreibung"));
    result.preisVKStueck = prices.field("PreisVKStueck");
    result.preisVKNetto = prices.field("PreisVKNetto");
    result.preisVKEinheit = prices.field("PreisVKEinheit");
    result.ok = true;
    return result;
}
