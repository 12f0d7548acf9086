#pragma once

#include <SQLiteCpp/Database.h>
#include <map>
#include <string>

namespace portal {

// What the client sends to artikel_preisberechnen.php, fields by their lower-case name.
struct PriceRequest
{
    long long articleId = 0;
    std::map<std::string, std::string> fields; // anzahl, massx, massy and one per property
};

struct PriceResult
{
    std::string beschreibung; // entity-encoded, lines joined by "&lt;br&gt;"
    double pricePerPiece = 0;
    double netTotal = 0;
    double pricePerUnit = 0; // per piece, per metre or per square metre, by price type
};

// The dealer's purchase price of an article:
//   type 1  per piece:            (list price + surcharges)
//   type 2  per metre of width:   (list price + surcharges) x width / 100
//   type 3  per square metre:     (list price + surcharges) x width / 100 x height / 100
//   type 4  per piece, by size:   (price of the first size class that fits + surcharges)
// less the dealer's discount, rounded to cents per piece; the net total is piece x quantity.
// Throws Refusal with a German text when the price cannot be computed.
PriceResult calculatePrice(SQLite::Database &db, const PriceRequest &request,
                           double discountPercent);

} // namespace portal
