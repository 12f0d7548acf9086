#pragma once

#include <QList>
#include <QString>

class ArticlePicker;
class PositionGrid;
class PositionPricing;
class Prompts;
class Portal;
class TDatenModul;

// What completing the edit of a position cell does: numbers are normalised and the row priced
// again, a text typed into an empty row makes it a text row, an article number typed into an
// empty row is looked up and turns the row into an article position.
class PositionEditing
{
public:
    PositionEditing(Portal &portal, PositionPricing &pricing, ArticlePicker &picker);

    // The dealer finished typing into this cell, which held the text before. Works on the row
    // that was typed into, whichever cell is current by now. A quantity or dimension the row
    // cannot be priced with goes back to what it was before. Recalculate afterwards.
    void cellCompleted(PositionGrid &positions, int row, int column, const QString &before);

    // A quantity or dimension as typed: two decimals; "1" for a text that is no number or a
    // negative number.
    static QString normalizedNumber(const QString &typed);

    // Where articles go: the first into the row typed into and the others below it; all in new
    // rows from the row on (above what was there); all in new rows below the row, as its
    // accessories.
    enum class Placement { IntoRow, AboveRow, BelowRow };
    // Fills rows from these articles in their order; an article the portal answers with an
    // error for is skipped (the error has been shown). Each row is priced, asking for its
    // properties once. Stops when the project is full (the dealer is told). Returns how many
    // rows were filled.
    int insertArticles(PositionGrid &positions, int row, const QList<qlonglong> &articleIds,
                       Placement placement);
    // Inserts an empty row for a new position; tells the dealer when the project is full.
    bool insertPositionRow(PositionGrid &positions, int row);
    // Prices the row when it is an article row; text rows have no price.
    bool priceArticleRow(PositionGrid &positions, int row);

private:
    void lookUp(PositionGrid &positions, int row);
    void priceWithDimension(PositionGrid &positions, int row, int column, const QString &before);

    Portal &m_portal;
    TDatenModul &m_datenModul;
    Prompts &m_prompts;
    PositionPricing &m_pricing;
    ArticlePicker &m_picker;
};
