#pragma once

#include "core/editor/PositionPricing.h"

#include <QList>
#include <QPersistentModelIndex>
#include <QString>
#include <functional>
#include <utility>

class ArticlePicker;
class PositionGrid;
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

    // A cell the dealer wrote, and the text it held before.
    struct WrittenCell
    {
        int column;
        QString before;
    };
    // The dealer finished writing these cells of one row, typed or pasted. Works on the row that
    // was written into, whichever cell is current by now. The numbers are made numbers first
    // and the row is priced once with all of them; when it cannot be priced with them, they all
    // go back to what they were before. Recalculate afterwards. "Abbrechen" in the retry
    // notice puts them back too and goes on as ActionCancelled, ending whatever completes them.
    void cellsCompleted(PositionGrid &positions, int row, const QList<WrittenCell> &cells);

    // The quantity of the row the last lookup of a typed article number filled: the dealer types
    // the quantity next. Taken once; nothing when no lookup filled a row since.
    QPersistentModelIndex takeQuantityCell() { return std::exchange(m_quantityCell, {}); }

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
    // Inserts rows of these cells for new positions, as many as the project takes; tells the
    // dealer when it took fewer. Returns how many went in.
    int insertPositionRows(PositionGrid &positions, int row, const QList<QStringList> &rows);
    // Prices the row when it is an article row; text rows have no price.
    bool priceArticleRow(PositionGrid &positions, int row);
    // The same for many rows, side by side (PositionPricing::PriceRows); rows that are no
    // articles are left out. answered hears how many article rows have their answer.
    PositionPricing::PricedRows priceArticleRows(PositionGrid &positions, const QList<int> &rows,
                                                 const std::function<void(int)> &answered = {});
    // After rows were inserted and priced as a batch: when the dealer gave up waiting,
    // ActionCancelled saying so and naming the rows left without a new price.
    static void throwIfCancelled(const PositionGrid &positions,
                                 const PositionPricing::PricedRows &priced);
    // The rows a batch left without a new price, what they carry instead ("den kopierten
    // Betrag") and what the portal said, in one text; empty when every row has its price.
    static QString describeUnpriced(const PositionGrid &positions,
                                    const PositionPricing::PricedRows &priced,
                                    const QString &carried);
    // The same, shown to the dealer in one window.
    void tellUnpriced(const PositionGrid &positions, const PositionPricing::PricedRows &priced,
                      const QString &carried);

private:
    void lookUp(PositionGrid &positions, int row);
    void priceWithNumbers(PositionGrid &positions, int row, const QList<WrittenCell> &numbers);

    Portal &m_portal;
    TDatenModul &m_datenModul;
    Prompts &m_prompts;
    PositionPricing &m_pricing;
    ArticlePicker &m_picker;
    QPersistentModelIndex m_quantityCell;
};
