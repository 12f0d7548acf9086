#pragma once

#include <QString>

class ArticlePicker;
class PositionEditing;
class PositionGrid;
class PositionPricing;
class Portal;
class TDatenModul;
class TextPrompt;

// The commands of the button row above the positions grid that insert, change and remove
// positions. Each works on the editor's current row (0 counts as 1) and returns whether the
// positions changed; the caller recalculates and shows the total.
class PositionCommands
{
public:
    PositionCommands(Portal &portal, PositionEditing &editing, PositionPricing &pricing,
                     ArticlePicker &picker, TextPrompt &textPrompt);

    // "Artikel": the articles picked in the browser, in its order, above the current row. A
    // Matchcode with "*" in the current row is the browser's search.
    bool insertArticles(PositionGrid &positions, int currentRow);
    // "Text": a text row with the dealer's text above the current row.
    bool insertText(PositionGrid &positions, int currentRow);
    // "Löschen": the rows from top to bottom stop being positions.
    bool deleteRows(PositionGrid &positions, int top, int bottom);
    // "Text bearbeiten": the text of a text row; other rows are left alone.
    bool editText(PositionGrid &positions, int currentRow);
    // "Konfigurieren": the properties of an article row that has property values.
    bool configure(PositionGrid &positions, int currentRow);
    // "Kompatible Artikel": the accessories the dealer picks among those of the row's article,
    // below it in the browser's order.
    bool insertAccessories(PositionGrid &positions, int currentRow, const QString &lockIdentity);

    // The browser's filter listing these accessories: " (ID = 12 OR ID = 15)".
    static QString accessoriesFilter(const QList<qlonglong> &ids);

private:
    Portal &m_portal;
    TDatenModul &m_datenModul;
    PositionEditing &m_editing;
    PositionPricing &m_pricing;
    ArticlePicker &m_picker;
    TextPrompt &m_textPrompt;
};
