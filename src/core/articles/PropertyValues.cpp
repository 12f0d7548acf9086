/*
 * Carries property values between stored text, the dealer's choices and a price request. A sheet
 * starts from the definitions with preselected values, takes over stored ones through apply(), and
 * gives the current pairs back through collect(). Those pairs can be written as text or added to
 * request fields.
 */
#include "core/articles/PropertyValues.h"

#include "core/answers/TextHelpers.h"
#include "core/connection/FormFields.h"

namespace PropertyValues {

QList<PropertyValue> parse(const QString &text)
{
    QList<PropertyValue> values;
    for (const QString &line : splitLines(text)) {
        // Only the first TAB separates: "farbe TAB rot TAB matt" gives the key "farbe" and keeps
        // the second TAB in the value.
        const qsizetype tab = line.indexOf(u'\t');
        if (tab > 0)
            values.append({ line.left(tab), line.mid(tab + 1) });
    }
    return values;
}

QString write(const QList<PropertyValue> &values)
{
    QString text;
    for (const PropertyValue &value : values)
        text += value.key + u'\t' + value.value + QStringLiteral("\r\n");
    return text;
}

void addToRequest(FormFields &fields, const QList<PropertyValue> &values)
{
    for (const PropertyValue &value : values) {
        if (value.value.isEmpty())
            continue;
        // The existing field's spelling is taken over, so the key "MassX" sets "massx"; set() is
        // called only after the loop over the fields has ended.
        QString name = value.key;
        for (const FormFields::Field &field : fields.fields()) {
            if (field.first.compare(value.key, Qt::CaseInsensitive) == 0) {
                name = field.first;
                break;
            }
        }
        fields.set(name, value.value);
    }
}

} // namespace PropertyValues

PropertySheet::PropertySheet(const PropertyDefinitions &definitions)
{
    // An unnamed first row means no properties at all, even if named rows follow.
    if (definitions.isEmpty())
        return;
    for (const PropertyDefinition &row : definitions.rows()) {
        if (!row.isNamed())
            continue;
        const QStringList values = row.values();
        const bool preselected = row.kind() != PropertyDefinition::Kind::Unknown;
        // value(0) yields an empty text when the definition offers no values.
        m_choices.append({ row, preselected ? values.value(0) : QString() });
    }
}

void PropertySheet::apply(const QList<PropertyValue> &values)
{
    for (const PropertyValue &value : values) {
        for (Choice &choice : m_choices) {
            // The match is exact against the lower-case key, so a stored "Farbe" finds nothing.
            // There is no break: rows sharing a key all take the value, and of several values for
            // one key the last wins.
            if (choice.definition.key() == value.key)
                choice.text = value.value;
        }
    }
}

QList<PropertyValue> PropertySheet::collect() const
{
    QList<PropertyValue> values;
    for (const Choice &choice : m_choices) {
        if (!choice.definition.key().trimmed().isEmpty())
            values.append({ choice.definition.key(), choice.text });
    }
    return values;
}
