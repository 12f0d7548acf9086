/*
 * Turns the text of a client's filter into a typed value by matching the whole of it against fixed
 * patterns, and returns an empty optional for whatever fits neither.
 */
#include "ArticleFilter.h"

#include <regex>

namespace portal {
namespace {

// Enough for the ids of one article's accessories; a longer list is no filter we send.
constexpr size_t kMaxArticleIds = 500;

} // namespace

std::optional<ArticleFilter> parseArticleFilter(const std::string &text)
{
    static const std::regex directory(
        R"(^\(WebshopVerzeichnisID LIKE '(\d{1,9})'\) OR \(WebshopVerzeichnisID2 LIKE '(\d{1,9})' AND )"
        R"(WebshopVerzeichnisID2 != 0\) OR \(WebshopVerzeichnisID3 LIKE '(\d{1,9})' AND WebshopVerzeichnisID3 != 0\)$)");
    static const std::regex idList(R"(^ ?\(ID = \d{1,9}(?: OR ID = \d{1,9})*\)$)");
    static const std::regex idNumber(R"(\d+)");

    std::smatch match;
    if (std::regex_match(text, match, directory)) {
        // The three numbers are compared as text, so 7, 7 and 07 are refused.
        if (match[1].str() != match[2].str() || match[1].str() != match[3].str())
            return std::nullopt;
        return ArticleFilter { ArticleFilter::Kind::Directory, std::stoll(match[1].str()), {} };
    }
    // The length is tested first, so a long text never reaches the regular expression, whose
    // matching can recurse with its input. Nine digits per id keep stoll in range.
    if (text.size() < 20000 && std::regex_match(text, idList)) {
        ArticleFilter filter { ArticleFilter::Kind::ArticleIds, 0, {} };
        for (auto it = std::sregex_iterator(text.begin(), text.end(), idNumber);
             it != std::sregex_iterator(); ++it)
            filter.articleIds.push_back(std::stoll(it->str()));
        if (filter.articleIds.size() > kMaxArticleIds)
            return std::nullopt;
        return filter;
    }
    return std::nullopt;
}

} // namespace portal
