#pragma once

#include <QList>
#include <QString>
#include <functional>

class ArticlePicker;
class PositionEditing;
class PositionGrid;
class Prompts;
class PropertyPrompt;
class Portal;
class TDatenModul;

// The multi-entry of one article in several quantities and sizes: the article is chosen once
// (by its number or in the browser), configured once, and one position per line is inserted.
class MultiEntry
{
public:
    // One line of the dimension grid, as typed.
    struct Line
    {
        QString menge;
        QString breite;
        QString hoehe;
    };

    MultiEntry(Portal &portal, ArticlePicker &picker, PropertyPrompt &propertyPrompt);

    // A new entry: no article chosen, no configuration.
    void start();

    // Leaving the article number edit while no article is chosen: a text matching exactly one
    // article takes it, anything else opens the browser. True when an article was chosen.
    bool lookUp(const QString &typed);
    // "..." or Return in the edit: the browser; a chosen article is configured at once. True
    // when an article was chosen.
    bool chooseInBrowser(const QString &typed);
    // "E": the properties dialog for the chosen article's definitions, when it has any.
    void configure();

    bool articleChosen() const { return ArticleId != QStringLiteral("0"); }
    // Whether the data of the chosen article arrived: only then can positions be inserted.
    bool articleArrived() const { return m_arrived; }
    // The dimension columns the article's kind uses: quantity, width, height.
    int dimensionColumns() const;

    // Whether positions can be inserted: an article is chosen and its data arrived. Tells the
    // dealer why not otherwise.
    bool readyToInsert();
    // "&OK": one position per line with a quantity, from the row on, in new rows. The first is
    // priced (asking for its properties when none were chosen), the others share its values.
    // Inserts nothing unless ready. Each line is reported as soon as its row is in, before it is
    // priced, so that a failure part-way leaves the caller knowing which lines are in. Returns
    // how many positions were inserted.
    int insert(PositionGrid &positions, int row, const QList<Line> &lines, PositionEditing &editing,
               const std::function<void(qsizetype line)> &lineInserted);

    // A finished cell of the dimension grid: two decimals, or empty for a text that is no
    // number.
    static QString formattedCell(const QString &text);

    QString ArticleId = QStringLiteral("0");
    QString ArticlePriceType;
    QString ArticleDefinitions;
    QString ArticleNumber;
    QString DefinitionSource;
    QString ValueLines;

private:
    bool choose(qlonglong id);

    Portal &m_portal;
    TDatenModul &m_datenModul;
    Prompts &m_prompts;
    ArticlePicker &m_picker;
    PropertyPrompt &m_propertyPrompt;
    bool m_arrived = false;
};
