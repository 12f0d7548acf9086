#include "core/editor/MeasurementSheet.h"

#include "core/answers/TextHelpers.h"

#include <cmath>
#include <optional>

namespace {

const QStringList kColumnNames { QStringLiteral("Menge"), QStringLiteral("Breite/Länge"),
                                 QStringLiteral("Höhe") };

QStringList fieldsOf(const QString &line)
{
    QStringList fields = line.split(line.contains(u'\t') ? u'\t' : u';');
    // A spreadsheet ends a row with empty cells of the columns beyond.
    while (!fields.isEmpty() && fields.last().trimmed().isEmpty())
        fields.removeLast();
    return fields;
}

} // namespace

MeasurementSheet MeasurementSheet::read(const QString &text, int columns)
{
    MeasurementSheet sheet;
    const QStringList rawLines = QString(text)
                                     .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                     .replace(u'\r', u'\n')
                                     .split(u'\n');
    bool first = true;
    for (int index = 0; index < rawLines.size(); ++index) {
        const QStringList fields = fieldsOf(rawLines[index]);
        if (fields.isEmpty())
            continue;
        const int lineNumber = index + 1;
        const bool heading = std::none_of(fields.begin(), fields.end(), [](const QString &f) {
            return readNumberInEitherNotation(f).has_value();
        });
        if (first && heading) {
            first = false;
            continue;
        }
        first = false;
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
            const std::optional<double> value = readNumberInEitherNotation(field);
            if (field.isEmpty()) {
                refuse(QStringLiteral("%1 fehlt").arg(kColumnNames[column]));
                break;
            }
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
