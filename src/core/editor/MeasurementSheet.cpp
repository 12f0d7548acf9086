#include "core/editor/MeasurementSheet.h"

#include "core/answers/TextHelpers.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

const QStringList kColumnNames { QStringLiteral("Menge"), QStringLiteral("Breite/Länge"),
                                 QStringLiteral("Höhe") };

// One line of the sheet as a spreadsheet writes it: cells separated by tabs or semicolons; a cell
// that holds the separator, a quote or a line break is quoted ("120,5", "2"" Rohr", "Höhe
// (cm)" over two lines), the quotes go and a doubled one stays as one.
struct Record
{
    int line = 0; // 1-based, where it starts in the pasted text
    QStringList fields;
};

QList<Record> recordsOf(const QString &text)
{
    QList<Record> records;
    int line = 1;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype lineEnd = text.indexOf(u'\n', at);
        const QString firstLine = text.mid(at, lineEnd < 0 ? -1 : lineEnd - at);
        const QChar separator = firstLine.contains(u'\t') ? u'\t' : u';';
        Record record { line, QStringList(1) };
        bool quoted = false;
        for (; at < text.size(); ++at) {
            const QChar c = text[at];
            if (quoted) {
                if (c == u'\n')
                    ++line;
                if (c != u'"')
                    record.fields.last() += c == u'\n' ? QChar(u' ') : c;
                else if (at + 1 < text.size() && text[at + 1] == u'"')
                    record.fields.last() += text[++at];
                else
                    quoted = false;
            } else if (c == u'\n') {
                break;
            } else if (c == u'"' && record.fields.last().trimmed().isEmpty()) {
                record.fields.last().clear();
                quoted = true;
            } else if (c == separator) {
                record.fields.append(QString());
            } else {
                record.fields.last() += c;
            }
        }
        ++at; // past the line break
        ++line;
        // A spreadsheet ends a row with empty cells of the columns beyond.
        while (!record.fields.isEmpty() && record.fields.last().trimmed().isEmpty())
            record.fields.removeLast();
        if (!record.fields.isEmpty())
            records.append(record);
    }
    return records;
}

// A space that cannot break (as a spreadsheet groups thousands: "1 250") between digits is a
// thousands separator; it goes, as the notation's own separator would.
QString withoutSpaceGroups(const QString &field)
{
    static const QRegularExpression grouped(
        QStringLiteral(u"^[+-]?\\d{1,3}([\u00A0\u202F ]\\d{3})+([.,]\\d+)?$"));
    if (!grouped.match(field).hasMatch())
        return field;
    QString plain = field;
    plain.remove(QChar(0x00A0)).remove(QChar(0x202F)).remove(u' ');
    return plain;
}

// Which character a sheet writes before the decimals. Decimal comma: dots group thousands.
enum class Notation { Unknown, DecimalComma, DecimalPoint };

// "1.250" or "1,250": a width of 1250 in one notation, 1,25 in the other.
bool ambiguous(const QString &field)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[+-]?[1-9]\d{0,2}[.,]\d{3}$)"));
    return pattern.match(field).hasMatch();
}

// What a single number tells of the sheet's notation: "120,5" and "1.250,5" a decimal comma,
// "120.5" and "1,250.5" a decimal point, "1.250.000" thousands dots; "1250" and "1.250" nothing.
Notation evidenceOf(const QString &field)
{
    const qsizetype comma = field.lastIndexOf(u',');
    const qsizetype point = field.lastIndexOf(u'.');
    if (comma >= 0 && point >= 0)
        return comma > point ? Notation::DecimalComma : Notation::DecimalPoint;
    if (comma < 0 && point < 0)
        return Notation::Unknown;
    const QChar mark = comma >= 0 ? u',' : u'.';
    const bool commaMark = mark == u',';
    if (field.count(mark) > 1) // only thousands repeat
        return commaMark ? Notation::DecimalPoint : Notation::DecimalComma;
    if (ambiguous(field))
        return Notation::Unknown;
    return commaMark ? Notation::DecimalComma : Notation::DecimalPoint;
}

// The number in the given notation, thousands grouped by threes or not at all.
std::optional<double> numberIn(const QString &field, Notation notation)
{
    // Thousands grouped by threes or not at all, then the decimals.
    static const QRegularExpression decimalComma(
        QStringLiteral(R"(^[+-]?(\d{1,3}(\.\d{3})+|\d+)(,\d+)?$)"));
    static const QRegularExpression decimalPoint(
        QStringLiteral(R"(^[+-]?(\d{1,3}(,\d{3})+|\d+)(\.\d+)?$)"));
    const bool comma = notation == Notation::DecimalComma;
    if (!(comma ? decimalComma : decimalPoint).match(field).hasMatch())
        return std::nullopt;
    QString plain = field;
    plain.remove(comma ? u'.' : u',').replace(u',', u'.');
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// A decimal comma anywhere makes dots thousands separators, and the other way round; a sheet
// that shows both, or neither, decides nothing. Only numbers the grid takes are evidence: a label
// "1.OG" or a unit "2 Stk." in a cell says nothing of the widths beside it.
Notation notationOf(const QList<QStringList> &rows, int columns)
{
    bool comma = false;
    bool point = false;
    for (const QStringList &fields : rows) {
        if (fields.size() > columns)
            continue;
        for (const QString &cell : fields) {
            const QString field = cell.trimmed();
            const Notation evidence = evidenceOf(field);
            if (evidence == Notation::Unknown || !numberIn(field, evidence))
                continue;
            comma = comma || evidence == Notation::DecimalComma;
            point = point || evidence == Notation::DecimalPoint;
        }
    }
    if (comma == point)
        return Notation::Unknown;
    const Notation decided = comma ? Notation::DecimalComma : Notation::DecimalPoint;
    const Notation other = comma ? Notation::DecimalPoint : Notation::DecimalComma;
    // "1.250" beside a single "98.5": read as the evidence says it is 1,25, a size far smaller
    // than the rest. A reading that makes the undecidable cells smaller, and further from the
    // sizes beside them than the other reading does, decides nothing.
    for (int column = 0; column < columns; ++column) {
        QList<double> clear;
        QList<QString> unclear;
        for (const QStringList &fields : rows) {
            if (fields.size() > columns || column >= fields.size())
                continue;
            const QString field = fields[column].trimmed();
            if (ambiguous(field))
                unclear.append(field);
            else if (const auto value = numberIn(field, decided); value && *value > 0)
                clear.append(*value);
        }
        if (clear.isEmpty() || unclear.isEmpty())
            continue;
        std::sort(clear.begin(), clear.end());
        const double typical = std::log(clear[clear.size() / 2]);
        for (const QString &field : unclear) {
            const double asDecided = numberIn(field, decided).value_or(0);
            const double asOther = numberIn(field, other).value_or(0);
            if (asDecided > 0 && asDecided < asOther
                && std::abs(std::log(asOther) - typical) < std::abs(std::log(asDecided) - typical))
                return Notation::Unknown;
        }
    }
    return decided;
}

// Whether a cell reads as a number in either notation: what a heading has none of.
bool readsAsNumber(const QString &field)
{
    const QString trimmed = withoutSpaceGroups(field.trimmed());
    return numberIn(trimmed, Notation::DecimalComma) || numberIn(trimmed, Notation::DecimalPoint);
}

// The column a heading's cell names, with or without its unit ("Breite (cm)", "H [mm]",
// "Stk."); -1 for a name the grid has no column for.
int columnNamed(const QString &heading, int columns)
{
    static const QRegularExpression name(QStringLiteral(R"(^\s*(\p{L}+))"));
    const QString word = name.match(heading).captured(1).toCaseFolded();
    static const QStringList quantity { QStringLiteral("menge"), QStringLiteral("anzahl"),
                                        QStringLiteral("stück"), QStringLiteral("stk") };
    static const QStringList width { QStringLiteral("breite"), QStringLiteral("b"),
                                     QStringLiteral("länge"), QStringLiteral("l") };
    static const QStringList height { QStringLiteral("höhe"), QStringLiteral("h") };
    int column = -1;
    if (quantity.contains(word))
        column = 0;
    else if (width.contains(word))
        column = 1;
    else if (height.contains(word))
        column = 2;
    return column < columns ? column : -1;
}

} // namespace

MeasurementSheet MeasurementSheet::read(QString text, int columns)
{
    MeasurementSheet sheet;
    if (text.startsWith(QChar(0xFEFF))) // the byte-order mark of a saved text file
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QList<Record> records = recordsOf(text);
    // The columns in the grid's order: as the heading names them, or as they stand.
    QList<int> order;
    for (int column = 0; column < columns; ++column)
        order.append(column);
    if (!records.isEmpty() && std::ranges::none_of(records.first().fields, readsAsNumber)) {
        const Record heading = records.takeFirst();
        QList<int> named;
        for (const QString &cell : heading.fields) {
            const int column = columnNamed(cell, columns);
            if (column < 0 || named.contains(column))
                break;
            named.append(column);
        }
        if (named.size() == heading.fields.size() && named.size() == columns) {
            for (int at = 0; at < columns; ++at)
                order[named[at]] = at;
        } else {
            sheet.refused.append(
                { heading.line,
                  QStringLiteral("die Überschrift „%1“ lässt sich den Spalten %2 nicht zuordnen; "
                                 "es wurde nichts eingefügt")
                      .arg(heading.fields.join(QStringLiteral("; ")),
                           QStringList(kColumnNames.mid(0, columns)).join(QStringLiteral(", "))) });
            return sheet;
        }
    }
    QStringList readAs;
    for (int at = 0; at < columns; ++at)
        readAs.append(kColumnNames[order.indexOf(at)]);
    sheet.columnOrder = readAs.join(QStringLiteral("; "));
    QList<QStringList> rows;
    QList<int> rowLines;
    for (const Record &record : std::as_const(records)) {
        QStringList fields;
        for (const QString &field : record.fields)
            fields.append(withoutSpaceGroups(field.trimmed()));
        // In the grid's order; a line of more cells than columns stays as it is, to be refused.
        QStringList ordered;
        if (fields.size() > columns)
            ordered = fields;
        else
            for (int column = 0; column < columns; ++column)
                ordered.append(fields.value(order[column]));
        rows.append(ordered);
        rowLines.append(record.line);
    }
    const Notation notation = notationOf(rows, columns);

    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList &fields = rows[r];
        const int lineNumber = rowLines[r];
        const auto refuse = [&](const QString &reason) {
            sheet.refused.append({ lineNumber, reason });
        };
        if (fields.size() > columns) {
            refuse(QStringLiteral("%1 Spalten, dieser Artikel hat %2")
                       .arg(fields.size())
                       .arg(columns));
            continue;
        }
        QStringList values;
        for (int column = 0; column < columns; ++column) {
            const QString field = fields.value(column).trimmed();
            if (field.isEmpty()) {
                refuse(QStringLiteral("%1 fehlt").arg(kColumnNames[column]));
                break;
            }
            if (notation == Notation::Unknown && ambiguous(field)) {
                refuse(QStringLiteral("%1 „%2“ ist mehrdeutig: keine Zahl des Blatts zeigt, ob "
                                      "„%3“ Tausender oder Dezimalstellen abtrennt")
                           .arg(kColumnNames[column], field,
                                field.contains(u',') ? QStringLiteral(",") : QStringLiteral(".")));
                break;
            }
            const Notation own = notation == Notation::Unknown ? evidenceOf(field) : notation;
            const std::optional<double> value
                = numberIn(field, own == Notation::Unknown ? Notation::DecimalComma : own);
            if (!value) {
                refuse(QStringLiteral("%1 „%2“ ist keine Zahl").arg(kColumnNames[column], field));
                break;
            }
            // Written with two decimals: what rounds to 0 is no quantity or size either.
            if (std::round(*value * 100) <= 0) {
                refuse(QStringLiteral("%1 %2 ist nicht größer als 0")
                           .arg(kColumnNames[column], field));
                break;
            }
            values.append(FormatNumber(QStringLiteral("0.00"), *value, numberLocale()));
        }
        if (values.size() != columns)
            continue;
        sheet.lines.append(values);
        sheet.sourceLines.append(lineNumber);
    }
    return sheet;
}

int MeasurementSheet::room(int count, int row, const QList<bool> &filled, int positions,
                           int mostPositions)
{
    const auto filledIn = [&](qsizetype from, qsizetype to) {
        return int(std::count(filled.cbegin() + std::clamp<qsizetype>(from, 0, filled.size()),
                              filled.cbegin() + std::clamp<qsizetype>(to, 0, filled.size()), true));
    };
    const int above = filledIn(0, row - 1);
    int taken = 0;
    // Each pasted line adds a position and takes the place of what its grid line held.
    while (taken < count && row + taken <= filled.size()
           && positions + above + taken + 1 + filledIn(row + taken, filled.size()) <= mostPositions)
        ++taken;
    return taken;
}
