#pragma once

#include <QString>
#include <QStringList>

class Answer;
class AnswerRecord;
class FormFields;
class StringGrid;

// The positions of a project in the editor's grid, one row per position: visible cells for what
// the dealer reads and types, hidden ones for what the portal needs back. Loading, filling a row
// from an article, the recalculation (numbering, unit prices, amounts, read-only marks, net
// total) and the fields a save sends.
class PositionGrid
{
public:
    // The 39 columns of a position row; the ones not named here are not used.
    enum Column {
        ID = 1,
        Typ = 2,
        Format = 3,
        PosIndex = 4,
        TextOriginal = 5,
        MassArtikel = 6,
        Reserve10 = 10,
        Eigenschaften = 11,
        ArtikelID = 12,
        Reserve13 = 13,
        Reserve14 = 14,
        Artikelnummer = 15,
        EigenschaftenWerte = 16,
        Reserve17 = 17,
        Lagerbuchungen = 18,
        Bestellnummer = 19,
        Eigenproduktion = 20,
        Nummer = 30,
        Matchcode = 31,
        Text = 32,
        Menge = 33,
        MassX = 34,
        MassY = 35,
        EinhPreis = 36,
        StueckPreis = 37,
        BetragNetto = 38
    };
    static constexpr int kColumns = 39;
    static constexpr int kFirstVisibleColumn = Nummer;
    static constexpr int kMaxPositions = 999;
    // The header row and room for the most positions a project may have.
    static constexpr int kRows = kMaxPositions + 1;

    explicit PositionGrid(StringGrid &grid);

    // A visible column as the dealer reads it in messages: "Menge", "Breite", "Höhe".
    static QString columnName(int column);

    // "1" to "4", blanks at the ends ignored: the rows that are numbered, priced and summed.
    static bool isArticleKind(QStringView typ);

    // Whether typing into this column of a row of this kind is taken; the cells a kind does not
    // use, and the number and texts of an article, are not typed into.
    static bool typingAllowed(const QString &typ, int column);
    // Whether the kind (an integer from 0 to 4) greys out this column, and whether the kind shows
    // its amounts on the grey.
    static bool greyedOut(const QString &typ, int column);

    // Whether completing this cell looks an article number up: the article cell of an empty row,
    // holding more than blanks.
    static bool looksUpArticle(const StringGrid &grid, int row, int column);

    StringGrid &grid() { return m_grid; }
    bool isPosition(int row) const;
    // Inserts an empty row at row for a new position; a trailing empty row goes, so the grid
    // keeps its 1000 rows. False, and nothing inserted, when the project has its 999 positions.
    bool insertPositionRow(int row);
    // Inserts rows of these cells at row for new positions, as many as the project has room
    // for, in one change that views learn of at once; as many trailing empty rows go. Returns
    // how many went in.
    int insertPositionRows(int row, const QList<QStringList> &rows);

    // Fills the grid from the positions answer: the first 999 positions, then empty rows up to
    // 1000. Returns how many positions the answer holds, more than the grid shows for a project
    // past its 999. Throws AnswerError for a count or a kind that is no integer.
    int load(const Answer &answer);
    // Puts back rows kept by the journal, every column's cell from grid row 1 on, as far as a
    // project reaches. Recalculate afterwards.
    void restoreRows(const QList<QStringList> &rows);
    // The rows for the dealer, by row number and the article as typed or else its number:
    // "Zeile 3 „RP-39-PU“, Zeile 5 „…“";
    // a long list names its first ten and says how many more there are.
    QString nameRows(const QList<int> &rows) const;
    // Fills a row from the article detail answer, before it is priced.
    void FillArticleRow(int row, const AnswerRecord &article, bool accessory);

    // Numbers the article rows, derives their unit prices, writes the amounts with two
    // decimals, marks the cells the kind does not let the dealer type into, and removes the
    // empty rows between positions. Returns the net total: the sum of the amounts as shown,
    // rounded to cents. Never stops half-way: a cell that holds no number keeps its text and
    // adds nothing, an empty unit price counts as 0, a unit price that would divide by a width
    // or height of 0 stays empty.
    double RecalculatePositions();
    // Removes the empty rows between positions; the empty rows after the last one stay.
    void CompactPositions();

    // The number cells of positions that hold a text other than a number, each named for the
    // dealer: "Zeile 3 „RP-39-PU“: bei „Netto“ steht „viel“". An empty one is a 0.
    QStringList cellsThatAreNoNumbers() const;
    // The positions save request: id, benutzer, then sixteen fields per position of rows 1 to
    // 999, numbered over the positions sent.
    FormFields saveFields(qlonglong projectId, const QString &benutzer) const;

private:
    // A row that holds neither a position nor anything typed.
    bool isBlank(int row) const;

    StringGrid &m_grid;
};
