/*
 * Turns request text into checked values, and values into the German text the client reads. The
 * parsers return an empty optional for malformed or out-of-range input and leave the refusal to
 * their caller. Nothing is kept between calls except the two compiled patterns, which are built on
 * first use.
 */
#include "Fields.h"

#include <cmath>
#include <cstdio>
#include <regex>

namespace portal {

std::optional<long long> parseId(const std::string &text)
{
    // Fifteen digits fit a long long with room to spare, so the multiplication below cannot
    // overflow.
    if (text.empty() || text.size() > 15)
        return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // Refuses "0" and "000"; other leading zeros are accepted, so "007" gives 7.
    if (value <= 0)
        return std::nullopt;
    return value;
}

// Read by hand, one pass without backtracking: a field of any length costs one scan.
std::optional<double> parseDecimal(const std::string &text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0;
    size_t end = text.size();
    while (i < end && isBlank(text[i]))
        ++i;
    while (end > i && isBlank(text[end - 1]))
        --end;
    std::string normalised;
    if (i < end && text[i] == '-')
        normalised += text[i++];
    size_t digits = 0;
    for (; i < end && isDigit(text[i]); ++i, ++digits)
        normalised += text[i];
    if (digits < 1 || digits > 9)
        return std::nullopt;
    // The first separator is always the decimal one: "1.234" gives 1.234, and "1.234,5" is refused
    // because ",5" is left over after the decimals. A separator without decimals, as in "5,", is
    // refused too.
    if (i < end && (text[i] == ',' || text[i] == '.')) {
        normalised += '.';
        size_t decimals = 0;
        for (++i; i < end && isDigit(text[i]); ++i, ++decimals)
            normalised += text[i];
        if (decimals < 1 || decimals > 6)
            return std::nullopt;
    }
    if (i != end)
        return std::nullopt;
    return std::stod(normalised);
}

std::optional<Limit> parseLimit(const std::string &text)
{
    // At most nine digits on each side, so stoll cannot throw for a matched text.
    static const std::regex pattern(R"(^(\d{1,9}),(\d{1,9})$)");
    std::smatch match;
    if (!std::regex_match(text, match, pattern))
        return std::nullopt;
    Limit limit { std::stoll(match[1].str()), std::stoll(match[2].str()) };
    if (limit.count < 1 || limit.count > kMaxPage)
        return std::nullopt;
    return limit;
}

std::string germanNumber(double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // A small negative value can round to zero and keep its sign: -0.001 prints as "-0.00" and
    // becomes "0,00".
    if (text == "-0.00" || text == "-0")
        text.erase(0, 1);
    for (char &c : text) {
        if (c == '.')
            c = ',';
    }
    return text;
}

std::string germanDimension(double value)
{
    std::string text = germanNumber(value, 2);
    // The comma stops this loop, so zeros of the whole part survive: "120,00" shrinks to "120,"
    // and then to "120", and "120,50" to "120,5".
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == ',')
        text.pop_back();
    return text;
}

std::string encodeEntities(const std::string &text)
{
    std::string encoded;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '&':
            encoded += "&amp;";
            break;
        case '"':
            encoded += "&quot;";
            break;
        case '\'':
            encoded += "&apos;";
            break;
        case '<':
            encoded += "&lt;";
            break;
        case '>':
            encoded += "&gt;";
            break;
        case '\r':
            // Takes "\r\n" as one line break instead of two.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            // The break tag is itself written in escaped form, like the surrounding text.
            encoded += "&lt;br&gt;";
            break;
        case '\n':
            encoded += "&lt;br&gt;";
            break;
        default:
            encoded += c;
        }
    }
    return encoded;
}

std::string isoToGermanDate(const std::string &iso)
{
    // Only the length is checked; text of another length, including empty text, comes back
    // unchanged.
    if (iso.size() != 10)
        return iso;
    return iso.substr(8, 2) + "." + iso.substr(5, 2) + "." + iso.substr(0, 4);
}

std::optional<std::string> parseIsoDate(const std::string &text)
{
    static const std::regex pattern(R"(^(\d{4})-(\d{2})-(\d{2})$)");
    std::smatch match;
    if (!std::regex_match(text, match, pattern))
        return std::nullopt;
    // The pattern has left only two digits in each group, so stoi cannot throw.
    const int month = std::stoi(match[2].str());
    const int day = std::stoi(match[3].str());
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    return text;
}

} // namespace portal
