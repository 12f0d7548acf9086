#pragma once

#include <SQLiteCpp/Database.h>

namespace portal {

// Fills an empty database with the demo range of a roller-shutter and sun-protection
// wholesaler: directories, articles with properties, prices and accessories, two dealers with
// delivery addresses, projects with positions, series with catalogues and brochures, news.
// The names of the picture and document files it refers to are those DemoFiles writes.
void seedDemoData(SQLite::Database &db);

} // namespace portal
