/*
 * Reads property definitions from text into rows of fixed width. Encoded text is decoded first,
 * then split into lines, and each line goes through the comma-text parser. The type and the
 * offered values are not worked out here but on each later call, from the stored items.
 */
#include "core/articles/PropertyDefinitions.h"

#include "core/answers/TextHelpers.h"

namespace {

// Blanks and the control characters 1 to 31.
bool isSpace(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}

} // namespace

// For example, 1,"a ""b""",,x gives four items: 1, then a "b", then an empty one, then x. A quote
// that is never closed runs to the end of the text.
QStringList parseCommaText(const QString &line)
{
    QStringList items;
    // The text ends at a U+0000, as the zero-terminated text of the definitions always did; every
    // other character is taken or skipped, so the reading always moves on.
    const qsizetype nul = line.indexOf(QChar(0));
    const qsizetype n = nul < 0 ? line.size() : nul;
    qsizetype i = 0;
    const auto skipSpace = [&] {
        while (i < n && isSpace(line[i]))
            ++i;
    };
    skipSpace();
    while (i < n) {
        QString item;
        if (line[i] == u'"') {
            for (++i; i < n; ++i) {
                if (line[i] != u'"') {
                    item += line[i];
                } else if (i + 1 < n && line[i + 1] == u'"') {
                    item += u'"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            const qsizetype start = i;
            // A blank ends the item even without a comma, so "a b" gives two items; a name with
            // blanks has to be quoted.
            while (i < n && line[i].unicode() > 32 && line[i] != u',')
                ++i;
            item = line.mid(start, i - start);
        }
        items.append(item);
        skipSpace();
        if (i < n && line[i] == u',') {
            // "a," gives "a" and an empty item, while "a, " gives only "a", because the comma is
            // then not the last character.
            if (++i == n)
                items.append(QString());
            skipSpace();
        }
    }
    return items;
}

// Case and outer blanks do not matter; a missing type, held as a blank, comes out as Unknown.
PropertyDefinition::Kind PropertyDefinition::kind() const
{
    const QString type = items[2].trimmed().toUpper();
    if (type == u"FESTE LISTE")
        return Kind::FixedList;
    if (type == u"LISTE")
        return Kind::List;
    if (type == u"TEXT")
        return Kind::Text;
    return Kind::Unknown;
}

QStringList PropertyDefinition::values() const
{
    const QString list = items[3].trimmed();
    if (list.isEmpty())
        return {};
    // The list is not empty here, so last() has an element. "a; b;" gives "a" and "b"; an empty
    // value in the middle, as in "a;;b", is kept.
    QStringList values = list.split(u';');
    if (values.last().trimmed().isEmpty())
        values.removeLast(); // a ";" at the end adds nothing
    for (QString &value : values)
        value = value.trimmed();
    return values;
}

PropertyDefinitions PropertyDefinitions::fromEncoded(const QString &text)
{
    return fromDecoded(DecodeEntities(text));
}

PropertyDefinitions PropertyDefinitions::fromDecoded(const QString &text)
{
    PropertyDefinitions definitions;
    for (const QString &line : splitLines(text)) {
        PropertyDefinition row;
        const QStringList items = parseCommaText(line);
        // Every row gets all its items, since the accessors index them unchecked: "1,Farbe" fills
        // the remaining four with blanks, and items beyond the sixth are dropped.
        for (int k = 0; k < PropertyDefinition::kItems; ++k)
            row.items[size_t(k)]
                = k < items.size() && !items[k].isEmpty() ? items[k] : QStringLiteral(" ");
        definitions.m_rows.append(row);
    }
    return definitions;
}
