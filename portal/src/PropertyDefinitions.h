#pragma once

#include <SQLiteCpp/Database.h>
#include <string>
#include <vector>

namespace portal {

// One configurable property of an article.
struct PropertyDefinition
{
    std::string name;
    std::string type; // "FESTE LISTE", "LISTE" or "TEXT"
    std::vector<std::string> values;

    // The request field name: the name in lower case, blanks kept.
    std::string key() const;
    bool offers(const std::string &value) const;
};

std::vector<PropertyDefinition> loadProperties(SQLite::Database &db, long long articleId);

// The definitions as the client reads them: one line per property, "n,name,type,values,,"
// with quoted items, lines joined by CR LF and then entity-encoded.
std::string listenCode(const std::vector<PropertyDefinition> &properties);

} // namespace portal
