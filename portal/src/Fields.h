#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace portal {

// A request the portal refuses; the text goes to the dealer as Fehlermeldung.
class Refusal : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A positive decimal id without sign, blanks or leading "+".
std::optional<long long> parseId(const std::string &text);
// A decimal number with "," or "." as separator, as the client sends typed or formatted values.
std::optional<double> parseDecimal(const std::string &text);

// "first,count" of a paged list: first >= 0, 1 <= count <= kMaxPage.
struct Limit
{
    long long offset = 0;
    long long count = 0;
};
inline constexpr long long kMaxPage = 1000;
std::optional<Limit> parseLimit(const std::string &text);

// A number as the client reads it: decimal comma, no grouping.
std::string germanNumber(double value, int decimals = 2);
// A dimension without needless decimals: "120", "120,5".
std::string germanDimension(double value);

// The portal's escapes for text shown by the client: the same as the client's own encoder.
std::string encodeEntities(const std::string &text);

// "2026-03-14" to "14.03.2026".
std::string isoToGermanDate(const std::string &iso);
// "14.03.2026" is not accepted here; the client sends YYYY-MM-DD. Empty when malformed.
std::optional<std::string> parseIsoDate(const std::string &text);

} // namespace portal
