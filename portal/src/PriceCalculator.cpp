/*
 * Calculates the price of one article for a dealer and builds the description that goes with it.
 * The article row decides which dimensions are read and how the price is formed; property values
 * add surcharges, and the discount applies to the sum. Input that cannot be priced ends in a
 * Refusal with a German text, so a returned result is complete. The database is only read.
 */
#include "PriceCalculator.h"

#include "Fields.h"
#include "PropertyDefinitions.h"

#include <QString>
#include <SQLiteCpp/Statement.h>
#include <cmath>
#include <vector>

namespace portal {
namespace {

// Rounds to the nearest cent: 10.126 becomes 1012.6, then 1013, then 10.13.
double roundCents(double value)
{
    return std::round(value * 100.0) / 100.0;
}

double numberField(const PriceRequest &request, const char *name, double fallback,
                   const char *label)
{
    // A missing field and an empty one both give the fallback. Zero, negative and unreadable
    // values are refused, with the label opening the message.
    const auto found = request.fields.find(name);
    if (found == request.fields.end() || found->second.empty())
        return fallback;
    const auto value = parseDecimal(found->second);
    if (!value || *value <= 0)
        throw Refusal(std::string(label) + " \"" + found->second
                      + "\" ist keine gültige positive Zahl.");
    return *value;
}

void checkRange(double value, double minimum, double maximum, const char *label)
{
    // A maximum of 0, the column default, means no limits at all; the minimum is then ignored too.
    // Otherwise both bounds belong to the range.
    if (maximum <= 0)
        return;
    if (value < minimum || value > maximum)
        throw Refusal(std::string(label) + " von " + germanDimension(value)
                      + " cm liegt außerhalb des "
                        "lieferbaren Bereichs von "
                      + germanDimension(minimum) + " bis " + germanDimension(maximum) + " cm.");
}

struct Article
{
    std::string beschreibung;
    int priceType = 1;
    double listPrice = 0;
    double minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
};

Article loadArticle(SQLite::Database &db, long long id)
{
    // A blocked article is treated like one that does not exist, so the dealer gets the same
    // message for both.
    SQLite::Statement query(db,
                            "SELECT beschreibung, preisart, grundpreis, min_breite, max_breite, "
                            "min_hoehe, max_hoehe FROM artikel WHERE id = ? AND gesperrt = 0");
    query.bind(1, static_cast<int64_t>(id));
    if (!query.executeStep())
        throw Refusal("Der Artikel " + std::to_string(id) + " ist nicht vorhanden.");
    // The values fill Article by position, so the column order of the query and the order of the
    // fields must change together.
    return { query.getColumn(0).getString(), query.getColumn(1).getInt(),
             query.getColumn(2).getDouble(), query.getColumn(3).getDouble(),
             query.getColumn(4).getDouble(), query.getColumn(5).getDouble(),
             query.getColumn(6).getDouble() };
}

double sizeClassPrice(SQLite::Database &db, long long id, double width, double height)
{
    // The narrowest class that fits wins, then the lowest, whatever its price. With classes 100 x
    // 100, 100 x 200 and 150 x 100, a size of 90 x 150 takes 100 x 200, and 120 x 90 takes 150 x
    // 100.
    SQLite::Statement query(
        db,
        "SELECT preis FROM groessenklassen WHERE artikel_id = ? AND bis_breite >= ? "
        "AND bis_hoehe >= ? ORDER BY bis_breite, bis_hoehe LIMIT 1");
    query.bind(1, static_cast<int64_t>(id));
    query.bind(2, width);
    query.bind(3, height);
    if (!query.executeStep())
        throw Refusal("Für " + germanDimension(width) + " x " + germanDimension(height)
                      + " cm ist kein Preis hinterlegt.");
    return query.getColumn(0).getDouble();
}

double surcharge(SQLite::Database &db, long long id, const std::string &property,
                 const std::string &value)
{
    SQLite::Statement query(
        db, "SELECT betrag FROM aufpreise WHERE artikel_id = ? AND eigenschaft = ? AND wert = ?");
    query.bind(1, static_cast<int64_t>(id));
    query.bind(2, property);
    query.bind(3, value);
    // A value without an entry costs nothing extra.
    return query.executeStep() ? query.getColumn(0).getDouble() : 0.0;
}

} // namespace

PriceResult calculatePrice(SQLite::Database &db, const PriceRequest &request,
                           double discountPercent)
{
    const Article article = loadArticle(db, request.articleId);
    const double quantity = numberField(request, "anzahl", 1.0, "Die Anzahl");
    // Type 1 is priced per piece, 2 by length, 3 by area and 4 by size class. A dimension the type
    // does not use is not read, so whatever was sent for it cannot cause a refusal.
    const bool usesWidth = article.priceType >= 2;
    const bool usesHeight = article.priceType >= 3;
    // Without a sent size 100 cm is assumed, which makes the piece price of types 2 and 3 equal
    // the unit price. The assumed size must pass the range check as well.
    const double width = usesWidth ? numberField(request, "massx", 100.0, "Die Breite") : 0.0;
    const double height = usesHeight ? numberField(request, "massy", 100.0, "Die Höhe") : 0.0;
    if (usesWidth)
        checkRange(width, article.minWidth, article.maxWidth, "Die Breite");
    if (usesHeight)
        checkRange(height, article.minHeight, article.maxHeight, "Die Höhe");

    // The description is stored entity-encoded and must not be encoded again; the property lines
    // below come from plain text and are encoded there.
    std::vector<std::string> lines { article.beschreibung };
    double surcharges = 0;
    for (const PropertyDefinition &property : loadProperties(db, request.articleId)) {
        const auto sent = request.fields.find(property.key());
        std::string value = sent != request.fields.end() ? sent->second : std::string();
        // A fixed list falls back to its first value and refuses any value it does not offer. The
        // other types accept other text, and an empty value leaves the property out of price and
        // description.
        if (property.type == "FESTE LISTE") {
            if (value.empty() && !property.values.empty())
                value = property.values.front();
            if (!property.offers(value))
                throw Refusal("Der Wert \"" + value + "\" ist für \"" + property.name
                              + "\" nicht lieferbar.");
        }
        if (value.empty())
            continue;
        // Looked up with the plain value; the encoded form would miss entries containing
        // characters such as "&".
        surcharges += surcharge(db, request.articleId, property.name, value);
        lines.push_back(encodeEntities(property.name + ": " + value));
    }

    // A discount of 20 percent gives 0.8.
    const double factor = 1.0 - discountPercent / 100.0;
    PriceResult result;
    switch (article.priceType) {
    case 1:
        result.pricePerPiece = roundCents((article.listPrice + surcharges) * factor);
        result.pricePerUnit = result.pricePerPiece;
        break;
    case 2:
        // The unit price is rounded before it is multiplied, so the piece price follows from the
        // unit price shown. List price 12.50 plus 1.00 surcharge at 20 percent off gives 10.80 per
        // metre, and 250 cm cost 27.00.
        result.pricePerUnit = roundCents((article.listPrice + surcharges) * factor);
        result.pricePerPiece = roundCents(result.pricePerUnit * width / 100.0);
        lines.push_back("Länge: " + germanDimension(width) + " cm");
        break;
    case 3:
        // Here surcharges count per square metre: 40.00 plus 5.00 at 10 percent off gives 40.50,
        // and 120 x 50 cm, or 0.6 square metres, cost 24.30.
        result.pricePerUnit = roundCents((article.listPrice + surcharges) * factor);
        result.pricePerPiece = roundCents(result.pricePerUnit * width / 100.0 * height / 100.0);
        lines.push_back("Breite: " + germanDimension(width)
                        + " cm, Höhe: " + germanDimension(height) + " cm");
        break;
    default:
        // Surcharges count once per piece here, whatever the size. The list price of the article
        // is not used.
        result.pricePerPiece = roundCents(
            (sizeClassPrice(db, request.articleId, width, height) + surcharges) * factor);
        result.pricePerUnit = result.pricePerPiece;
        lines.push_back("Breite: " + germanDimension(width)
                        + " cm, Höhe: " + germanDimension(height) + " cm");
        break;
    }
    // Multiplies the rounded piece price, so the total agrees with it: 3 pieces at 24.30 give
    // 72.90. The quantity may be a fraction.
    result.netTotal = roundCents(result.pricePerPiece * quantity);
    // The separator is already escaped, so it is added after the encoding of the lines.
    for (size_t i = 0; i < lines.size(); ++i)
        result.beschreibung += (i ? "&lt;br&gt;" : "") + lines[i];
    return result;
}

} // namespace portal
