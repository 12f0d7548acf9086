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

// A spreadsheet quotes a cell that holds its separator or a quote ("120,5", "2"" Rohr"); the
// quotes go, a doubled one stays as one.
QStringList fieldsOf(const QString &line)
{
    const QChar separator = line.contains(u'\t') ? u'\t' : u';';
    QStringList fields(1);
    bool quoted = false;
    for (qsizetype at = 0; at < line.size(); ++at) {
        const QChar c = line[at];
        if (quoted) {
            if (c != u'"')
                fields.last() += c;
            else if (at + 1 < line.size() && line[at + 1] == u'"')
                fields.last() += line[++at];
            else
                quoted = false;
        } else if (c == u'"' && fields.last().trimmed().isEmpty()) {
            fields.last().clear();
            quoted = true;
        } else if (c == separator) {
            fields.append(QString());
        } else {
            fields.last() += c;
        }
    }
    // A spreadsheet ends a row with empty cells of the columns beyond.
    while (!fields.isEmpty() && fields.last().trimmed().isEmpty())
        fields.removeLast();
    return fields;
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
    return comma ? Notation::DecimalComma : Notation::DecimalPoint;
}

} // namespace

MeasurementSheet MeasurementSheet::read(QString text, int columns)
{
    MeasurementSheet sheet;
    if (text.startsWith(QChar(0xFEFF))) // the byte-order mark of a saved text file
        text.remove(0, 1);
    const QStringList rawLines = text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                     .replace(u'\r', u'\n')
                                     .split(u'\n');
    QList<QStringList> rows;
    QList<int> rowLines;
    bool first = true;
    for (int index = 0; index < rawLines.size(); ++index) {
        const QStringList fields = fieldsOf(rawLines[index]);
        if (fields.isEmpty())
            continue;
        const bool heading = std::none_of(fields.cbegin(), fields.cend(), [](const QString &f) {
            return readNumberInEitherNotation(f).has_value();
        });
        if (std::exchange(first, false) && heading)
            continue;
        rows.append(fields);
        rowLines.append(index + 1);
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
            values.append(numberLocale().toString(*value, 'f', 2));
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
