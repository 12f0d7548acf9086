/*
 * Turns the editor's contents into the text records that a document prints. The grid's cells are
 * first copied into snapshot rows, and from the snapshot come one record for the header and one
 * per typed position. Numbers are read and rewritten in the same locale, and a cell that cannot be
 * read ends the whole conversion with an error naming its grid row. The template is looked up
 * separately, by the document's designation.
 */
#include "core/documents/PrintData.h"

#include "core/answers/Errors.h"
#include "core/answers/TextHelpers.h"
#include "core/common/StringGrid.h"
#include "core/editor/PositionGrid.h"

#include <QDir>

namespace {

// Empty text still yields the pair of tags, so the result is never an empty string.
QString bold(const QString &text)
{
    return QStringLiteral("<b>") + text + QStringLiteral("</b>");
}

// Covers everything up to the space, and the control characters from 0x7F to 0x9F through their
// category. A no-break space (0xA0) is neither and stays.
bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20 || c.category() == QChar::Other_Control;
}

// A cell's number with two decimals; empty stays empty.
QString twoDecimals(const QString &cell, const QString &field, int row)
{
    if (cell.isEmpty())
        return cell;
    const QLocale locale = numberLocale();
    const std::optional<double> value = readNumber(cell.trimmed(), locale);
    // Cell and field go into one arg() call, which fills both places in a single pass: a "%3"
    // typed into the cell is shown as typed and not replaced by the field's name.
    if (!value)
        throw QuendraError(QStringLiteral("Die Position in Zeile %1 kann nicht gedruckt werden: "
                                          "„%2“ ist bei %3 keine Zahl.")
                               .arg(row)
                               .arg(cell, field));
    return FormatNumber(QStringLiteral("0.00"), *value, locale);
}

// A price or total: two decimals, nothing for zero.
QString amount(const QString &cell, const QString &field, int row)
{
    // Zero is judged on the formatted text, so an amount that comes out as 0.00 only after
    // formatting vanishes too. An empty cell passes through as empty.
    const QString text = twoDecimals(cell, field, row);
    return text == FormatNumber(QStringLiteral("0.00"), 0, numberLocale()) ? QString() : text;
}

// Unlike the numbers, a code may not be empty: "" and "2.5" both throw, while " 2 " is read as 2.
int integerCode(const QString &cell, const QString &field, int row)
{
    bool ok = false;
    const int code = cell.trimmed().toInt(&ok);
    if (!ok)
        throw QuendraError(QStringLiteral("Die Position in Zeile %1 kann nicht gedruckt werden: "
                                          "„%2“ ist bei %3 keine ganze Zahl.")
                               .arg(row)
                               .arg(cell, field));
    return code;
}

} // namespace

// Replaces the value in place when the name exists, so names stay unique and a field keeps the
// position it was first given. Names are compared with their case.
void PrintRecord::set(const QString &name, const QString &value)
{
    for (auto &[field, text] : m_fields) {
        if (field == name) {
            text = value;
            return;
        }
    }
    m_fields.append({ name, value });
}

// A missing field and a field set to empty text look the same here; only fields() tells them
// apart.
QString PrintRecord::value(const QString &name) const
{
    for (const auto &[field, text] : m_fields)
        if (field == name)
            return text;
    return QString();
}

// Rows without a type are copied as well. That keeps list index and grid row in step, index 0
// being grid row 1, which positionRecords relies on for its messages.
QList<DocumentSnapshot::Row> DocumentSnapshot::rowsOf(const StringGrid &positions)
{
    using P = PositionGrid;
    QList<Row> rows;
    for (int row = 1; row < positions.gridRowCount(); ++row) {
        const auto cell = [&](int column) { return positions.cell(column, row); };
        // Filled by position: the cells must follow the order of Row's members. All of them are
        // strings, so a swapped pair would still compile.
        rows.append({ cell(P::Typ), cell(P::MassArtikel), cell(P::Artikelnummer), cell(P::Nummer),
                      cell(P::Text), cell(P::Menge), cell(P::MassX), cell(P::MassY),
                      cell(P::StueckPreis), cell(P::BetragNetto) });
    }
    return rows;
}

namespace PrintData {

// The first entry that matches wins. A folder that does not exist has no entries and gives the
// same empty result as a missing template.
QString templateFile(const QString &templatesFolder, const QString &designation)
{
    // Compared with the folder's own entries, so a designation can only ever name a file in it.
    const QString wanted = designation + QStringLiteral(".fr3");
    const QDir folder(templatesFolder);
    for (const QString &name : folder.entryList(QDir::Files))
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    return QString();
}

// Of each CR LF pair only the carriage return remains: " A\r\nB\r\n" is trimmed to "A\r\nB" and
// becomes "A\rB". Text made of blanks alone ends up empty.
QString cleanAddress(const QString &text)
{
    const auto trimmed = [](QString value) {
        qsizetype start = 0;
        qsizetype end = value.size();
        while (start < end && isBlankOrControl(value[start]))
            ++start;
        while (end > start && isBlankOrControl(value[end - 1]))
            --end;
        return value.mid(start, end - start);
    };
    return trimmed(trimmed(text).remove(u'\n'));
}

PrintRecord documentRecord(const DocumentSnapshot &snapshot)
{
    PrintRecord record;
    const QString none;
    // The order here becomes the order of the record's fields. Fields without a source in the
    // snapshot are still listed with empty text, so that they appear in fields().
    const std::pair<const char *, QString> fields[] = {
        { "RgAnschrift", cleanAddress(snapshot.kundenanschrift) },
        { "AdAnschrift", cleanAddress(snapshot.adressanschrift) },
        { "Datum", snapshot.datum },
        { "Dokumenttyp", snapshot.dokumentenbezeichnung.trimmed() },
        { "Dokumentnummer", none },
        { "Kundennummer", none },
        { "Betreff", none },
        { "SummeEUR", snapshot.betragNetto },
        { "GesamtEUR", none },
        { "MwStEUR", none },
        { "MwSt", none },
        { "Projekttext", none },
        { "Kopftext", none },
        { "Fusstext", none },
        { "Anrede", none },
        { "Komission", snapshot.komission.trimmed() },
        { "Sachbearbeiter", snapshot.sachbearbeiter.trimmed() },
        { "Aussendienst", none },
        { "Lieferung", none },
        { "Notizen", none },
        { "RgTelefon", none },
        { "Versand", snapshot.lieferart.trimmed() },
        { "AdTelefon", none },
        { "IndText1", none },
        { "IndText2", none },
        { "IndText3", none },
        { "IndText4", none },
        { "IndText5", none },
        { "Termin", none },
        { "RgMatchcode", none },
        { "RgName", none },
        { "BeAnschrift", none },
        { "Anzahlung", none },
        { "AdAnschriftL", none },
        { "RgAnschriftL", none },
        { "BeAnschriftL", none },
        { "AdAnschriftLB", none },
        { "RgEMail", none },
        { "EUUstID", none },
    };
    for (const auto &[name, value] : fields)
        record.set(QString::fromLatin1(name), value);
    return record;
}

QList<PrintRecord> positionRecords(const QList<DocumentSnapshot::Row> &rows)
{
    QList<PrintRecord> records;
    // Only the first row decides this: if its type is empty, typed rows after it are not printed
    // either.
    if (rows.isEmpty() || rows.first().typ.isEmpty())
        return records; // a document without positions
    for (int index = 0; index < rows.size(); ++index) {
        const DocumentSnapshot::Row &row = rows[index];
        if (row.typ.isEmpty())
            continue;
        // Counts skipped rows too, so the number in an error message is the row in the grid: index
        // 4 is row 5 even when row 2 had no type.
        const int gridRow = index + 1;
        // Converted for every kind of row, before the kind is looked at. A heading with an
        // unreadable quantity therefore throws, although it would not print that quantity.
        const QString width = twoDecimals(row.massX, QStringLiteral("Breite"), gridRow);
        const QString height = twoDecimals(row.massY, QStringLiteral("Höhe"), gridRow);
        const QString quantity = twoDecimals(row.menge, QStringLiteral("Menge"), gridRow);
        const QString price = amount(row.stueckPreis, QStringLiteral("Stückpreis"), gridRow);
        const QString total = amount(row.betragNetto, QStringLiteral("Netto"), gridRow);
        const int kind = integerCode(row.typ, QStringLiteral("Typ"), gridRow);
        // A text position made in the editor has no MassArtikel: it is no dimensioned article.
        const int dimensioned = row.massArtikel.trimmed().isEmpty()
            ? 0
            : integerCode(row.massArtikel, QStringLiteral("MassArtikel"), gridRow);

        QString description = row.text;
        // Kind 2 shows the width alone, kinds 3 and 4 width and height: 120 and 80 give "Maß :
        // 120.00 x 80.00 cm" in a locale with a decimal point. With code 0 the dimensions only
        // take the placeholder's place, and a text without it stays unchanged; any other code
        // replaces the whole text.
        if (kind == 2 || kind == 3 || kind == 4) {
            const QString size = kind == 2 ? width : width + QStringLiteral(" x ") + height;
            const QString dimensions = QStringLiteral("Maß : ") + size + QStringLiteral(" cm");
            if (dimensioned == 0)
                description.replace(QStringLiteral("{PosAbmessungen}"), dimensions);
            else
                description = dimensions;
        }

        PrintRecord record;
        // Sets all seven fields for every kind, so that each position record has the same fields
        // in the same order. The article number starts empty and is overwritten below where there
        // is one.
        const auto fill = [&](const QString &pos, const QString &menge, const QString &ep,
                              const QString &gp, const QString &bezeichnung) {
            record.set(QStringLiteral("Pos"), pos);
            record.set(QStringLiteral("Menge"), menge);
            record.set(QStringLiteral("EP"), ep);
            record.set(QStringLiteral("GP"), gp);
            record.set(QStringLiteral("Bezeichnung"), bezeichnung);
            record.set(QStringLiteral("Artikelnummer"), QString());
            record.set(QStringLiteral("Bestellnummer"), QString());
        };
        // Kinds 12 and 13 print a fixed label and ignore the row's own text. For 11 to 13 a zero
        // total leaves just the empty bold tags in "GP".
        switch (kind) {
        case 0:
            fill({}, {}, {}, {}, description);
            break;
        case 10:
            fill({}, {}, {}, {}, bold(description));
            break;
        case 11:
            fill({}, {}, {}, bold(total), bold(description));
            break;
        case 12:
            fill({}, {}, {}, bold(total), bold(QStringLiteral("Zwischensumme")));
            break;
        case 13:
            fill({}, {}, {}, bold(total), bold(QStringLiteral("Projekt-Zwischensumme")));
            break;
        // Every kind not listed above, including the dimensioned 2, 3 and 4, prints as an ordinary
        // position with number, quantity and prices.
        default:
            fill(row.nummer, quantity, price, total, description);
            // The line break belongs to the article number and comes only with it, so a position
            // without one gets a truly empty field.
            if (!row.artikelnummer.isEmpty())
                record.set(QStringLiteral("Artikelnummer"),
                           bold(row.artikelnummer) + QStringLiteral("\n"));
        }
        records.append(record);
    }
    return records;
}

} // namespace PrintData
