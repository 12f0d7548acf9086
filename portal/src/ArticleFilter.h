#pragma once

#include <optional>
#include <string>
#include <vector>

namespace portal {

// The two filter expressions the client sends as benutzerfilter, recognised by a grammar of
// exactly those forms; the text itself never reaches SQL.
//   directory:   (WebshopVerzeichnisID LIKE 'd') OR (WebshopVerzeichnisID2 LIKE 'd' AND
//                WebshopVerzeichnisID2 != 0) OR (WebshopVerzeichnisID3 LIKE 'd' AND
//                WebshopVerzeichnisID3 != 0)
//   accessories: " (ID = a1 OR ID = a2 ...)"
struct ArticleFilter
{
    enum class Kind { Directory, ArticleIds };
    Kind kind = Kind::Directory;
    long long directory = 0;
    std::vector<long long> articleIds;
};

std::optional<ArticleFilter> parseArticleFilter(const std::string &text);

} // namespace portal
