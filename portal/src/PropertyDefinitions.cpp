/*
 * Reads an article's configurable properties from the database and turns them into the text the
 * client parses. loadProperties splits the stored value list at semicolons; listenCode joins it
 * with semicolons again, quotes the items and encodes the whole.
 */
#include "PropertyDefinitions.h"

#include "Fields.h"

#include <QString>
#include <SQLiteCpp/Statement.h>
#include <algorithm>
#include <sstream>

namespace portal {
namespace {

// Doubles each quote inside the item, so 3" pipe becomes "3"" pipe"; an empty item becomes a bare
// pair of quotes.
std::string quoted(const std::string &item)
{
    std::string text = "\"";
    for (const char c : item) {
        text += c;
        if (c == '"')
            text += '"';
    }
    return text + '"';
}

std::string joinValues(const std::vector<std::string> &values)
{
    std::string text;
    for (size_t i = 0; i < values.size(); ++i)
        text += (i ? ";" : "") + values[i];
    return text;
}

} // namespace

std::string PropertyDefinition::key() const
{
    // Lowered through QString, so that umlauts in the UTF-8 text change too and not just ASCII
    // letters.
    return QString::fromStdString(name).toLower().toStdString();
}

bool PropertyDefinition::offers(const std::string &value) const
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

std::vector<PropertyDefinition> loadProperties(SQLite::Database &db, long long articleId)
{
    SQLite::Statement query(
        db, "SELECT name, typ, werte FROM eigenschaften WHERE artikel_id = ? ORDER BY position");
    query.bind(1, static_cast<int64_t>(articleId));
    std::vector<PropertyDefinition> properties;
    while (query.executeStep()) {
        PropertyDefinition property { query.getColumn(0).getString(),
                                      query.getColumn(1).getString(),
                                      {} };
        std::istringstream values(query.getColumn(2).getString());
        // Empty pieces are dropped: "a;;b;" gives a and b, and an empty column leaves the list
        // empty.
        for (std::string value; std::getline(values, value, ';');) {
            if (!value.empty())
                property.values.push_back(value);
        }
        properties.push_back(std::move(property));
    }
    return properties;
}

std::string listenCode(const std::vector<PropertyDefinition> &properties)
{
    std::string text;
    // The number is the place in the vector counted from 1, not the stored position.
    for (size_t i = 0; i < properties.size(); ++i) {
        const PropertyDefinition &property = properties[i];
        text += (i ? "\r\n" : "") + std::to_string(i + 1) + ',' + quoted(property.name) + ','
            + quoted(property.type) + ',' + quoted(joinValues(property.values)) + ",,";
    }
    return encodeEntities(text);
}

} // namespace portal
