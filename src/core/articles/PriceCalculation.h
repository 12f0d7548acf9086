#pragma once

#include "core/articles/PropertyValues.h"

#include <QString>

class Prompts;
class Portal;
class TDatenModul;

// The inputs of the group "Kalkulation", as typed: nothing is converted here, judging them is
// the portal's part.
struct PriceInputs
{
    QString anzahl;
    QString massx;
    QString massy;
};

// What the portal answered to a price request.
struct PriceAnswer
{
    QString answerText; // the answer as received, for the memo
    bool ok = false; // false: an error answer; the error window has shown it
    QString beschreibung; // decoded
    QString preisVKStueck;
    QString preisVKNetto;
    QString preisVKEinheit;
};

// Asks the portal for the price of an article for a quantity, dimensions and property values.
class PriceCalculation
{
public:
    explicit PriceCalculation(Portal &portal);

    // The request fields in their order: id, anzahl, massx, massy, then one per property; an
    // empty value is not sent, a property named like one of the four replaces it.
    static FormFields requestFields(qlonglong articleId, const PriceInputs &inputs,
                                    const QList<PropertyValue> &properties);

    // Throws AnswerError for an answer that passed the check but lacks a price.
    PriceAnswer calculate(qlonglong articleId, const PriceInputs &inputs,
                          const QList<PropertyValue> &properties);

private:
    Portal &m_portal;
    TDatenModul &m_datenModul;
    Prompts &m_prompts;
};
