#pragma once

#include <string>

namespace portal {

class Routes;

void registerProjectEndpoints(Routes &routes);
void registerArticleEndpoints(Routes &routes);
// Plain resources: access test, news, version file, templates, documents, pictures, attachments.
void registerFileEndpoints(Routes &routes, const std::string &filesFolder);

} // namespace portal
