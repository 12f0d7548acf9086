#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// One line of an article's property definitions (its ListenCode, a position's Eigenschaften):
// a comma text of up to six items. Item 1 names the property, item 2 is its type, item 3 the
// values offered, separated by ";"; the others are not interpreted.
struct PropertyDefinition
{
    enum class Kind { FixedList, List, Text, Unknown };

    static constexpr int kItems = 6;
    // An empty item keeps its place and is held as a single blank.
    std::array<QString, kItems> items;

    const QString &name() const { return items[1]; }
    // The name in lower case, blanks kept: what the values text and the price request use.
    QString key() const { return items[1].toLower(); }
    bool isNamed() const { return !items[1].trimmed().isEmpty(); }
    Kind kind() const;
    // The values offered, in order, each without blanks at its ends.
    QStringList values() const;
};

// The definitions of an article's properties, one per line of the decoded text.
class PropertyDefinitions
{
public:
    PropertyDefinitions() = default;
    // The text as the portal sends it: entity-encoded.
    static PropertyDefinitions fromEncoded(const QString &text);
    static PropertyDefinitions fromDecoded(const QString &text);

    const QList<PropertyDefinition> &rows() const { return m_rows; }
    // No properties to ask for: the first row has no name.
    bool isEmpty() const { return m_rows.isEmpty() || !m_rows.first().isNamed(); }

private:
    QList<PropertyDefinition> m_rows;
};

// The items of a comma text, as many as it has: blanks and control characters before an item
// are skipped; a quoted item runs to its closing quote (a doubled quote stands for one); any
// other item ends at a comma, a blank or a control character; a comma at the very end adds an
// empty item.
QStringList parseCommaText(const QString &line);
