#pragma once

#include "core/articles/PropertyDefinitions.h"

#include <QList>
#include <QString>

class FormFields;

// One chosen value: the property's key and the text chosen or typed.
struct PropertyValue
{
    QString key;
    QString value;

    bool operator==(const PropertyValue &) const = default;
};

// The values text (a position's EigenschaftenWerte): one line "key TAB value" per property,
// each line ended by CR LF.
namespace PropertyValues {

// Lines without a TAB, or with nothing before it, name no property and are skipped.
QList<PropertyValue> parse(const QString &text);
QString write(const QList<PropertyValue> &values);

// The values as fields of a price request: a key equal to a field already there, whatever its
// case, gives that field the value; an empty value is not sent.
void addToRequest(FormFields &fields, const QList<PropertyValue> &values);

} // namespace PropertyValues

// The properties the dealer is asked for: one choice per named definitions row, each paired
// with its own row, so an unnamed line between named ones shifts nothing.
class PropertySheet
{
public:
    struct Choice
    {
        PropertyDefinition definition;
        // What the control shows: the first value offered, empty for an unknown type.
        QString text;
    };

    explicit PropertySheet(const PropertyDefinitions &definitions);

    QList<Choice> &choices() { return m_choices; }
    const QList<Choice> &choices() const { return m_choices; }

    // Every choice whose key equals a value's key takes that value, offered or not: a stored
    // value is kept as it was stored.
    void apply(const QList<PropertyValue> &values);
    // The pairs in row order, for every choice with a key.
    QList<PropertyValue> collect() const;

private:
    QList<Choice> m_choices;
};
