#include "core/editor/PositionGrid.h"

#include "core/answers/Answer.h"
#include "core/answers/TextHelpers.h"
#include "core/common/StringGrid.h"
#include "core/connection/FormFields.h"

#include <charconv>
#include <optional>

namespace {

const QStringList kCaptions { QStringLiteral("Pos."),        QStringLiteral("Artikel"),
                              QStringLiteral("Bezeichnung"), QStringLiteral("Menge"),
                              QStringLiteral("Breite(cm)"),  QStringLiteral("Höhe(cm)"),
                              QStringLiteral("Einh.Preis"),  QStringLiteral("Stückpreis"),
                              QStringLiteral("Netto") };

std::optional<double> numberIn(const QString &text, const QLocale &locale)
{
    // The usual cell, digits with a decimal comma, read without the locale's machinery: the
    // recalculation reads every number of every row after each edit.
    constexpr qsizetype kShort = 24;
    if (text.size() > 0 && text.size() <= kShort && locale.decimalPoint() == u',') {
        char plain[kShort];
        bool simple = true;
        for (qsizetype i = 0; i < text.size() && simple; ++i) {
            const char16_t c = text[i].unicode();
            simple = (c >= u'0' && c <= u'9') || (c == u',' && i > 0) || (c == u'-' && i == 0);
            plain[i] = c == u',' ? '.' : char(c);
        }
        double value = 0;
        const auto [end, error] = std::from_chars(plain, plain + text.size(), value);
        if (simple && error == std::errc() && end == plain + text.size())
            return value;
    }
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

PositionGrid::PositionGrid(StringGrid &grid)
    : m_grid(grid)
{
}

bool PositionGrid::isArticleKind(const QString &typ)
{
    const QString t = typ.trimmed();
    return t.size() == 1 && t[0] >= u'1' && t[0] <= u'4';
}

bool PositionGrid::typingAllowed(const QString &typ, int column)
{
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
    const int lastShown = kind == 0 ? Text : kind == 1 ? Menge : kind == 2 ? MassX : MassY;
    return !(column >= Text && column <= lastShown);
}

bool PositionGrid::isPosition(int row) const
{
    return !m_grid.cell(Typ, row).isEmpty();
}

void PositionGrid::markReadOnly(int row, int kind)
{
    int from = 0;
    switch (kind) {
    case 1:
        from = MassX;
        break;
    case 2:
        from = MassY;
        break;
    case 3:
    case 4:
        from = EinhPreis;
        break;
    case 0:
    case 10:
    case 12:
    case 13:
        for (int column = Nummer; column <= BetragNetto; ++column)
            m_grid.setReadOnly(column, row, true);
        return;
    default:
        return;
    }
    m_grid.setReadOnly(Matchcode, row, true);
    m_grid.setReadOnly(Text, row, true);
    for (int column = from; column <= BetragNetto; ++column)
        m_grid.setReadOnly(column, row, true);
}

void PositionGrid::load(const Answer &answer)
{
    const int count = answer.header().integerField(QStringLiteral("Datensaetze"));
    // A count the records do not bear out gives no rows that could not be filled.
    const int positions = qBound(0, qMin(count, answer.recordCount() - 1), kMaxPositions);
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
            if (massArtikel == QStringLiteral("0")) {
                set(Artikelnummer, DecodeEntities(record.field("Artikelnummer")));
                set(Bestellnummer, DecodeEntities(record.field("Bestellnummer")));
            }
            set(EigenschaftenWerte, record.field("EigenschaftenWerte"));
            set(Lagerbuchungen, EncodeEntities(record.field("Lagerbuchungen")));
            set(Nummer, record.field("Nummer"));
            set(Matchcode, DecodeEntities(record.field("Matchcode")));
            set(Text, DecodeEntities(record.field("Text")));
            set(Menge, record.field("Menge"));
            set(MassX, record.field("MassX"));
            set(MassY, record.field("MassY"));
            set(BetragNetto, record.field("BetragNetto"));
            markReadOnly(row, kind);
        }
    });
}

void PositionGrid::FillArticleRow(int row, const AnswerRecord &article, bool accessory)
{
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
    const QLocale locale = numberLocale();
    const QString twoDecimals = QStringLiteral("0.00");
    const auto format = [&](double value) { return FormatNumber(twoDecimals, value, locale); };
    // A cell that holds a number is written with two decimals; an empty one counts as 0; any
    // other text stays as it is.
    const auto reformat = [&](int column, int row) {
        const QString text = m_grid.cell(column, row);
        if (text.isEmpty())
            m_grid.setCell(column, row, format(0));
        else if (const auto value = numberIn(text, locale))
            m_grid.setCell(column, row, format(*value));
    };

    int counter = 0;
    double total = 0;
    for (int row = 1; row < m_grid.gridRowCount(); ++row) {
        const QString t = m_grid.cell(Typ, row).trimmed();
        if (t.isEmpty())
            continue;
        bool isInteger = false;
        const int kind = t.toInt(&isInteger);
        markReadOnly(row, isInteger ? kind : 0);
        if (!isArticleKind(t))
            continue;

        m_grid.setCell(Nummer, row, QStringLiteral("%1").arg(++counter, 3, 10, QLatin1Char('0')));
        const auto quantity = numberIn(m_grid.cell(Menge, row), locale);
        const auto amount = numberIn(m_grid.cell(BetragNetto, row), locale);
        if (quantity && *quantity != 0 && amount) {
            const double perPiece = *amount / *quantity;
            std::optional<double> perUnit = perPiece;
            const auto width = numberIn(m_grid.cell(MassX, row), locale);
            const auto height = numberIn(m_grid.cell(MassY, row), locale);
            if (kind == 2)
                perUnit = width && *width != 0 ? std::optional(perPiece / (*width / 100))
                                               : std::nullopt;
            else if (kind == 3)
                perUnit = width && height && *width != 0 && *height != 0
                    ? std::optional(perPiece / ((*height / 100) * (*width / 100)))
                    : std::nullopt;
            m_grid.setCell(StueckPreis, row, format(perPiece));
            m_grid.setCell(EinhPreis, row, perUnit ? format(*perUnit) : QString());
        } else {
            reformat(StueckPreis, row);
            reformat(EinhPreis, row);
        }
        if (amount) {
            const QString shown = format(*amount);
            m_grid.setCell(BetragNetto, row, shown);
            total += numberIn(shown, locale).value_or(0); // the amount as shown
        }
    }
    CompactPositions();
    return RoundDigits(total, -2);
}

void PositionGrid::CompactPositions()
{
    bool positionBelow = false;
    int emptyRunEnd = -1; // the last row of the run of empty rows being walked, or -1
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
    if (emptyRunEnd >= 1 && positionBelow)
        m_grid.removeGridRows(1, emptyRunEnd);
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
