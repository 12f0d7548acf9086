/*
 * Keeps a project's positions as rows of text cells in a StringGrid, where the kind in the Typ
 * cell decides whether a row is a position, what may be typed into it and whether it counts in the
 * total. An answer's records become rows through load, dealers and lookups change cells, and
 * RecalculatePositions then derives numbers, unit prices and marks before saveFields turns the
 * rows into request fields. The cells are the sole store: amounts are read back from their text,
 * so reading and writing must use the same number locale. Changes that leave cells underived, such
 * as restoreRows, FillArticleRow or a new price, need a recalculation afterwards.
 */
#include "core/editor/PositionGrid.h"

#include "core/answers/Answer.h"
#include "core/answers/TextHelpers.h"
#include "core/common/StringGrid.h"
#include "core/connection/FormFields.h"

#include <algorithm>
#include <optional>

namespace {

// The position in this list is the column: caption i belongs to kFirstVisibleColumn + i, so the
// nine entries cover columns 30 to 38. load, restoreRows and columnName rely on that, and a
// visible column added to the enum needs its caption at the same place.
const QStringList kCaptions { QStringLiteral("Pos."),        QStringLiteral("Artikel"),
                              QStringLiteral("Bezeichnung"), QStringLiteral("Menge"),
                              QStringLiteral("Breite(cm)"),  QStringLiteral("Höhe(cm)"),
                              QStringLiteral("Einh.Preis"),  QStringLiteral("Stückpreis"),
                              QStringLiteral("Netto") };

// The cells of a position that hold numbers and go to the portal as numbers.
constexpr std::pair<int, const char *> kLoadedNumbers[] { { PositionGrid::Menge, "Menge" },
                                                          { PositionGrid::MassX, "MassX" },
                                                          { PositionGrid::MassY, "MassY" },
                                                          { PositionGrid::BetragNetto,
                                                            "BetragNetto" } };

// Marks the cells a row of this kind takes no typing in.
void markReadOnly(StringGrid &grid, int row, int kind)
{
    // First column of the locked tail that runs to BetragNetto. Kind 1 leaves Menge open, kind 2
    // also MassX, kinds 3 and 4 also MassY, and all four lock Matchcode and Text below.
    int from = 0;
    switch (kind) {
    case 1:
        from = PositionGrid::MassX;
        break;
    case 2:
        from = PositionGrid::MassY;
        break;
    case 3:
    case 4:
        from = PositionGrid::EinhPreis;
        break;
    case 0:
    case 10:
    case 12:
    case 13:
        // These kinds take no typing in any visible cell, so the tail logic below does not apply.
        grid.setReadOnly(PositionGrid::Nummer, PositionGrid::BetragNetto, row);
        return;
    default:
        // Any other kind gets no marks from here; marks the row already has are not cleared
        // either.
        return;
    }
    grid.setReadOnly(PositionGrid::Matchcode, row, true);
    grid.setReadOnly(PositionGrid::Text, row, true);
    grid.setReadOnly(from, PositionGrid::BetragNetto, row);
}

// Recalculates one row at a time: its number, unit prices, amount and read-only marks.
class RowRecalculation
{
public:
    // The default value means the row is not counted, which is what empty rows and text rows
    // return; the caller then keeps its counter and its total as they are.
    struct Result
    {
        bool numbered = false; // an article row, counted and summed
        double amountShown = 0;
    };

    explicit RowRecalculation(StringGrid &grid)
        : m_grid(grid)
        , m_locale(numberLocale())
    {
    }

    // number is the one the row gets if it turns out to be an article. The kind is settled first,
    // because marks are needed for text rows too, while numbering and prices are for articles.
    Result operator()(int row, int number) const
    {
        using P = PositionGrid;
        const QStringView t = m_grid.cellView(P::Typ, row).trimmed();
        if (t.isEmpty()) {
            m_grid.clearReadOnly(row); // a deleted position's row takes typing again
            return {};
        }
        bool isInteger = false;
        const int kind = t.toInt(&isInteger);
        // A kind that is no integer is treated as 0, which locks all visible cells of the row.
        markReadOnly(m_grid, row, isInteger ? kind : 0);
        if (!P::isArticleKind(t))
            return {};

        // Padded to three digits, enough for 999 positions: 7 becomes "007".
        m_grid.setCell(P::Nummer, row, QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')));
        const auto quantity = cellNumber(P::Menge, row);
        const auto amount = cellNumber(P::BetragNetto, row);
        // The amount is the given value and the unit prices follow from it by division, so a
        // quantity that is missing, 0 or no number leaves the unit prices standing and merely
        // reformats them.
        if (quantity && *quantity != 0 && amount) {
            const double perPiece = *amount / *quantity;
            std::optional<double> perUnit = perPiece;
            // Kind 2 is priced by the metre of width and the cells hold centimetres. An amount of
            // 100 for 2 pieces of width 50 gives 50 per piece and 50 / 0.5 = 100 per unit. Kinds 1
            // and 4 keep the piece price as unit price.
            if (kind == 2) {
                const auto width = cellNumber(P::MassX, row);
                perUnit = width && *width != 0 ? std::optional(perPiece / (*width / 100))
                                               : std::nullopt;
            } else if (kind == 3) {
                const auto width = cellNumber(P::MassX, row);
                const auto height = cellNumber(P::MassY, row);
                // Kind 3 is priced by area in square metres: an amount of 120 for 2 pieces of 200
                // by 150 gives 60 per piece and 60 / (1.5 * 2) = 20 per unit. Without a usable
                // width and height there is no unit price, and the cell is emptied rather than
                // left with an outdated one.
                perUnit = width && height && *width != 0 && *height != 0
                    ? std::optional(perPiece / ((*height / 100) * (*width / 100)))
                    : std::nullopt;
            }
            writeTwoDecimals(P::StueckPreis, row, perPiece);
            if (perUnit)
                writeTwoDecimals(P::EinhPreis, row, *perUnit);
            else
                m_grid.setCell(P::EinhPreis, row, QString());
        } else {
            reformat(P::StueckPreis, row);
            reformat(P::EinhPreis, row);
        }
        // A cell that holds no number keeps its text and adds nothing.
        return { true, amount ? writeTwoDecimals(P::BetragNetto, row, *amount) : 0 };
    }

private:
    std::optional<double> cellNumber(int column, int row) const
    {
        return readNumber(m_grid.cellView(column, row), m_locale);
    }

    // Writes the value with two decimals and returns it as shown.
    double writeTwoDecimals(int column, int row, double value) const
    {
        // The text is read back so that the caller sums what the dealer sees. Two amounts of
        // 10.004 are shown as 10.00 each and add up to 20.00, where the unrounded values would
        // give 20.01.
        const QString text = FormatNumber(QStringLiteral("0.00"), value, m_locale);
        m_grid.setCell(column, row, text);
        return readNumber(text, m_locale).value_or(0);
    }

    // A unit price that holds a number is written with two decimals; an empty one counts as 0;
    // any other text stays as it is.
    void reformat(int column, int row) const
    {
        const QStringView text = m_grid.cellView(column, row);
        if (text.isEmpty())
            writeTwoDecimals(column, row, 0);
        else if (const auto value = readNumber(text, m_locale))
            writeTwoDecimals(column, row, *value);
    }

    StringGrid &m_grid;
    // One locale for the whole pass, so that what writeTwoDecimals writes is read back by the same
    // rules.
    const QLocale m_locale;
};

} // namespace

PositionGrid::PositionGrid(StringGrid &grid)
    : m_grid(grid)
{
}

bool PositionGrid::isArticleKind(QStringView typ)
{
    // Compares the character instead of parsing a number, so "01" or "+1" is no article kind
    // although toInt would accept both.
    const QStringView t = typ.trimmed();
    return t.size() == 1 && t[0] >= u'1' && t[0] <= u'4';
}

bool PositionGrid::typingAllowed(const QString &typ, int column)
{
    // With -1 the blocked range is empty, so a kind not listed here, an empty one included, takes
    // typing in all columns.
    int lastBlocked = -1; // columns from Nummer to here, except Menge, take no typing
    if (typ == QStringLiteral("1") || typ == QStringLiteral("12"))
        lastBlocked = MassY;
    else if (typ == QStringLiteral("2"))
        return !(column >= Nummer && column <= Text) && column != MassY;
    else if (typ == QStringLiteral("3") || typ == QStringLiteral("4"))
        lastBlocked = Text;
    return !(column >= Nummer && column <= lastBlocked && column != Menge);
}

bool PositionGrid::greyedOut(const QString &typ, int column)
{
    bool isInteger = false;
    const int kind = typ.trimmed().toInt(&isInteger);
    if (!isInteger || kind < 0 || kind > 4)
        return false;
    // Text is the first column left ungreyed and the kind sets the last one: for kind 2 MassX
    // stays plain while MassY and the prices turn grey. For kind 0 nothing but Text stays plain.
    const int lastShown = kind == 0 ? Text : kind == 1 ? Menge : kind == 2 ? MassX : MassY;
    return !(column >= Text && column <= lastShown);
}

bool PositionGrid::looksUpArticle(const StringGrid &grid, int row, int column)
{
    return column == Matchcode && grid.cellView(Typ, row).isEmpty()
        && !grid.cellView(Matchcode, row).trimmed().isEmpty();
}

bool PositionGrid::isPosition(int row) const
{
    // The kind cell alone decides. A row with an article number typed into it but no kind yet is
    // no position, and CompactPositions treats it as empty.
    return !m_grid.cellView(Typ, row).isEmpty();
}

bool PositionGrid::insertPositionRow(int row)
{
    return insertPositionRows(row, { QStringList() }) == 1;
}

int PositionGrid::insertPositionRows(int row, const QList<QStringList> &rows)
{
    // Positions are counted afresh because the grid's row count says nothing about them: empty
    // rows and rows without a kind take up grid rows but no place among the 999.
    int positions = 0;
    for (int r = 1; r < m_grid.gridRowCount(); ++r)
        positions += isPosition(r) ? 1 : 0;
    const int count = qMin(int(rows.size()), kMaxPositions - positions);
    if (count <= 0)
        return 0;
    StringGrid::Rows inserted(count);
    for (int i = 0; i < count; ++i)
        inserted[i].cells = rows[i];
    // The grid keeps its 1000 rows: as many empty rows at its end as came in go, but none of
    // those just inserted.
    const int rowsAfter = m_grid.gridRowCount() + count;
    // For 3 rows inserted into a grid of 1000, rowsAfter is 1003 and up to 3 blank rows at the end
    // go. The walk stops at the first row that holds something, so the grid grows past 1000 rather
    // than lose it. After CompactPositions has shortened the grid, fewer rows or none need to go.
    int going = 0;
    for (int last = m_grid.gridRowCount() - 1;
         going < count && last >= row && rowsAfter - going > kRows && isBlank(last); --last)
        ++going;
    m_grid.replaceGridRows(row, 0, inserted, rowsAfter - going);
    return count;
}

bool PositionGrid::isBlank(int row) const
{
    // Stricter than isPosition: a row without a kind but with something typed counts as filled, so
    // an insertion does not push it out of the grid. The other columns are not looked at.
    return std::ranges::all_of(std::initializer_list<int> { Typ, Matchcode, Text, Menge },
                               [&](int column) { return m_grid.cellView(column, row).isEmpty(); });
}

QString PositionGrid::nameRows(const QList<int> &rows) const
{
    constexpr qsizetype kMostNamed = 10;
    QStringList named;
    // Twelve rows give ten names and then "2 weitere". A row without an article text falls back to
    // its article number, and without that to the bare row number.
    for (const int row : rows.first(qMin(rows.size(), kMostNamed))) {
        QString article = m_grid.cell(Matchcode, row);
        if (article.isEmpty())
            article = m_grid.cell(Artikelnummer, row);
        // Both values go into one arg call, which fills the placeholders in a single pass; with
        // chained calls a "%1" inside the article text would itself be replaced.
        named.append(article.isEmpty()
                         ? QStringLiteral("Zeile %1").arg(row)
                         : QStringLiteral("Zeile %1 „%2“").arg(QString::number(row), article));
    }
    if (rows.size() > kMostNamed)
        named.append(QStringLiteral("%1 weitere").arg(rows.size() - kMostNamed));
    return named.join(QStringLiteral(", "));
}

int PositionGrid::load(const Answer &answer)
{
    // Read before the grid is refilled, so a count that is no integer throws while the old rows
    // still stand.
    const int count = answer.header().integerField(QStringLiteral("Datensaetze"));
    // A count the records do not bear out gives no rows that could not be filled.
    const int held = qMax(0, qMin(count, answer.recordCount() - 1));
    // The grid is filled up to this limit but held is returned. With 1200 positions in the answer
    // 999 are shown and the caller gets 1200, from which it can tell that some are left out.
    const int positions = qMin(held, int(kMaxPositions));
    m_grid.refill(kRows, 1, [&] {
        for (int i = 0; i < kCaptions.size(); ++i)
            m_grid.setCell(kFirstVisibleColumn + i, 0, kCaptions[i]);
        for (int row = 1; row <= positions; ++row) {
            const AnswerRecord record = answer.record(row);
            const int kind = record.integerField(QStringLiteral("Typ"));
            const QString massArtikel = record.field("MassArtikel");
            const auto set
                = [&](int column, const QString &text) { m_grid.setCell(column, row, text); };
            set(ID, record.field("ID"));
            set(Typ, record.field("Typ"));
            set(Format, record.field("Format"));
            set(PosIndex, record.field("PosIndex"));
            set(TextOriginal, DecodeEntities(record.field("TextOriginal")));
            set(MassArtikel, massArtikel);
            set(Eigenschaften, record.field("Eigenschaften"));
            set(ArtikelID, record.field("ArtikelID"));
            // The two article numbers are taken over for "0" alone; in other rows these cells are
            // not filled from the record.
            if (massArtikel == QStringLiteral("0")) {
                set(Artikelnummer, DecodeEntities(record.field("Artikelnummer")));
                set(Bestellnummer, DecodeEntities(record.field("Bestellnummer")));
            }
            set(EigenschaftenWerte, record.field("EigenschaftenWerte"));
            set(Lagerbuchungen, EncodeEntities(record.field("Lagerbuchungen")));
            set(Nummer, record.field("Nummer"));
            set(Matchcode, DecodeEntities(record.field("Matchcode")));
            set(Text, DecodeEntities(record.field("Text")));
            // A number the portal wrote with thousands dots is still the number.
            for (const auto &[column, name] : kLoadedNumbers)
                set(column, withoutThousandsDots(record.field(name)));
            // Marked while loading, so that the locks are in place before the first recalculation.
            markReadOnly(m_grid, row, kind);
        }
    });
    return held;
}

QString PositionGrid::columnName(int column)
{
    switch (column) {
    case MassX:
        return QStringLiteral("Breite");
    case MassY:
        return QStringLiteral("Höhe");
    default:
        // The captions of width and height carry their unit and are named separately above. A
        // column outside the visible ones gives an empty string, since value() checks the index.
        return kCaptions.value(column - kFirstVisibleColumn);
    }
}

void PositionGrid::restoreRows(const QList<QStringList> &rows)
{
    m_grid.refill(kRows, 1, [&] {
        for (int i = 0; i < kCaptions.size(); ++i)
            m_grid.setCell(kFirstVisibleColumn + i, 0, kCaptions[i]);
        // rows[0] belongs to grid row 1, below the captions. Kept rows beyond 999 are dropped, and
        // one with fewer cells than the grid has columns fills just its first cells.
        for (int row = 1; row < kRows && row <= rows.size(); ++row)
            for (int column = 0; column < kColumns && column < rows[row - 1].size(); ++column)
                m_grid.setCell(column, row, rows[row - 1][column]);
    });
}

void PositionGrid::FillArticleRow(int row, const AnswerRecord &article, bool accessory)
{
    // The start values make sense together: one piece of 100 by 100 cm is one metre wide and one
    // square metre large, so unit price and piece price agree for all article kinds. Matchcode,
    // Text and EigenschaftenWerte are not touched; pricing writes the last two, and an empty
    // EigenschaftenWerte makes it ask for the properties.
    const auto set = [&](int column, const QString &text) { m_grid.setCell(column, row, text); };
    set(Typ, article.field("Preisart"));
    set(MassArtikel, QStringLiteral("0"));
    set(Reserve10, QStringLiteral("0"));
    set(Eigenschaften, article.field("ListenCode"));
    set(ArtikelID, article.field("ID"));
    set(Reserve13, QStringLiteral("0"));
    set(Reserve14, QStringLiteral("0"));
    set(Artikelnummer, article.field("Artikelnummer"));
    set(Reserve17, QStringLiteral("0"));
    set(Lagerbuchungen, QString());
    set(Bestellnummer, accessory ? article.field("Bestellnummer") : QString());
    set(Eigenproduktion, accessory ? article.field("Eigenproduktion") : QString());
    set(Menge, QStringLiteral("1"));
    set(MassX, QStringLiteral("100"));
    set(MassY, QStringLiteral("100"));
    set(EinhPreis, QStringLiteral("0"));
    set(StueckPreis, QStringLiteral("0"));
    set(BetragNetto, QStringLiteral("0"));
}

double PositionGrid::RecalculatePositions()
{
    const RowRecalculation recalculate(m_grid);
    int counter = 0;
    double total = 0;
    for (int row = 1; row < m_grid.gridRowCount(); ++row) {
        // The next number is offered to each row but used up by articles alone: article, text row,
        // article become 001, no number, 002.
        const RowRecalculation::Result result = recalculate(row, counter + 1);
        if (result.numbered) {
            ++counter;
            total += result.amountShown;
        }
    }
    // Removed after the loop, because taking rows out during it would shift the rows still to be
    // visited. The numbers stay right, as empty rows never had one.
    CompactPositions();
    return RoundDigits(total, -2);
}

void PositionGrid::CompactPositions()
{
    bool positionBelow = false;
    int emptyRunEnd = -1; // the last row of the run of empty rows being walked, or -1
    // Walks upwards so that a removal shifts rows already visited. With positions in rows 1 and 4,
    // the walk notes row 3 as the end of the run, meets row 1 and removes 3 - 1 = 2 rows from row
    // 2 on. A run with no position below it is the tail and stays.
    for (int row = m_grid.gridRowCount() - 1; row >= 1; --row) {
        if (isPosition(row)) {
            if (emptyRunEnd >= 0 && positionBelow)
                m_grid.removeGridRows(row + 1, emptyRunEnd - row);
            emptyRunEnd = -1;
            positionBelow = true;
        } else if (emptyRunEnd < 0) {
            emptyRunEnd = row;
        }
    }
    // A run that reaches up to row 1 has no position above it to trigger the removal in the loop.
    if (emptyRunEnd >= 1 && positionBelow)
        m_grid.removeGridRows(1, emptyRunEnd);
}

QStringList PositionGrid::cellsThatAreNoNumbers() const
{
    const QLocale locale = numberLocale();
    QStringList wrong;
    const int last = qMin(kMaxPositions, m_grid.gridRowCount() - 1);
    for (int row = 1; row <= last; ++row) {
        if (!isPosition(row))
            continue;
        // The same four columns that saveFields sends as formatted numbers, so a text found here
        // is one that could not be sent as a number.
        for (const auto &[column, name] : kLoadedNumbers) {
            const QString text = m_grid.cell(column, row);
            if (!text.isEmpty() && !readNumber(text, locale))
                wrong.append(QStringLiteral("%1: bei „%2“ steht „%3“")
                                 .arg(nameRows({ row }), columnName(column), text));
        }
    }
    return wrong;
}

FormFields PositionGrid::saveFields(qlonglong projectId, const QString &benutzer) const
{
    const QLocale locale = numberLocale();
    const QString twoDecimals = QStringLiteral("0.00");
    FormFields fields { { QStringLiteral("id"), QString::number(projectId) },
                        { QStringLiteral("benutzer"), benutzer } };
    const int last = qMin(kMaxPositions, m_grid.gridRowCount() - 1);
    int n = 0;
    for (int row = 1; row <= last; ++row) {
        if (!isPosition(row))
            continue;
        // The suffix counts the positions sent, while posindex holds the grid row. With positions
        // in rows 1 and 3 the second one is sent as typ2 with a posindex2 of 3.
        const QString suffix = QString::number(++n);
        const auto add = [&](const char *name, const QString &value) {
            fields.set(QString::fromLatin1(name) + suffix, value);
        };
        const auto cell = [&](int column) { return m_grid.cell(column, row); };
        const auto number
            = [&](int column) { return FormatNumberTextDot(twoDecimals, cell(column), locale); };
        add("typ", cell(Typ));
        add("format", cell(Format));
        add("posindex", QString::number(row));
        // Texts are held decoded in the grid and encoded again here. Lagerbuchungen is the
        // exception: load already stores it encoded, so it goes out unchanged and must not be
        // encoded twice.
        add("textoriginal", EncodeEntities(cell(TextOriginal)));
        add("massartikel", cell(MassArtikel));
        add("eigenschaften", cell(Eigenschaften).trimmed());
        add("artikelid", cell(ArtikelID));
        add("eigenschaftenwerte", cell(EigenschaftenWerte));
        add("lagerbuchungen", cell(Lagerbuchungen));
        add("nummer", cell(Nummer));
        add("matchcode", EncodeEntities(cell(Matchcode)));
        add("text", EncodeEntities(cell(Text)));
        add("menge", number(Menge));
        add("massx", number(MassX));
        add("massy", number(MassY));
        add("betragnetto", number(BetragNetto));
    }
    return fields;
}
