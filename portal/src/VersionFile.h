#pragma once

#include <SQLiteCpp/Database.h>
#include <string>

namespace portal {

// The version file "update/tellaro.ini" as the client reads it, made from the database:
// the data version, the series and every catalogue and brochure with version, PDF and cover.
std::string versionFile(SQLite::Database &db);

} // namespace portal
