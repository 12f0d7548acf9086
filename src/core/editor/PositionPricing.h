#pragma once

#include "core/articles/PropertyValues.h"

#include <QList>
#include <QString>
#include <functional>

class Answer;
class FormFields;
class PositionGrid;
class Prompts;
class PropertyPrompt;
class StringGrid;
class Portal;
class TDatenModul;

// The portal's price of one position, for its quantity, dimensions and property values; the
// first pricing of a configurable article asks the dealer for its properties.
class PositionPricing
{
public:
    PositionPricing(Portal &portal, PropertyPrompt &propertyPrompt);

    // Fills the row's description, property values and amount (piece price times quantity)
    // from the portal's answer; an error answer has been shown and leaves the row as it was.
    // Returns whether the row was priced. The caller recalculates in either case. Throws
    // AnswerError for a piece price that is no number.
    bool PricePosition(PositionGrid &positions, int row);

    struct PricedRows
    {
        QList<int> notPriced; // the rows that kept what they held, in the order given
        // What the portal said of them, each text once, in the rows' order; not yet shown.
        QStringList refusals;
        // The dealer gave up waiting; why, in his words, when he did.
        QString cancelled;
    };
    // PricePosition for many rows at once: the properties missing are asked for first, row by
    // row, and then the prices side by side, each row taking its answer as it arrives. The
    // portal's refusals come back for the caller to tell together with the rows they concern.
    // answered hears how many have their answer so far. The dealer's "Abbrechen" leaves the
    // rows answered priced and the rest as they were. Throws AnswerError for a piece price that
    // is no number, once every other answer is in.
    PricedRows PriceRows(PositionGrid &positions, const QList<int> &rows,
                         const std::function<void(int answered)> &answered = {});
    // "Konfigurieren": the properties dialog with the row's current values; confirmed, the row
    // is priced at once with the new values (numbers with four decimals) and takes values,
    // description and amount. A price the portal does not define says so and changes nothing.
    // Returns whether the row changed; nothing happens for a row without named definitions.
    bool Configure(PositionGrid &positions, int row);

    // The price request: the property fields first, then id, anzahl, massx and massy (numbers
    // with a dot and this many decimals), each of these four replacing a property of the same
    // name whatever its case.
    static FormFields priceFields(const QList<PropertyValue> &properties, const QString &articleId,
                                  const QString &menge, const QString &massx, const QString &massy,
                                  int decimals = 2);

private:
    // A row's values, asked for when it has definitions and none are chosen yet.
    struct Priced
    {
        QList<PropertyValue> values;
        QString valuesText;
    };
    Priced valuesFor(const StringGrid &grid, int row);
    QString askPrice(const StringGrid &grid, int row, const QList<PropertyValue> &values,
                     int decimals);
    // Description, values and amount (piece price times quantity) from a price answer.
    static void writePrice(StringGrid &grid, int row, const Answer &answer,
                           const QString &valuesText);

    Portal &m_portal;
    TDatenModul &m_datenModul;
    Prompts &m_prompts;
    PropertyPrompt &m_propertyPrompt;
};
