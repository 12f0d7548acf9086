/*
 * Answers the portal's article requests from the SQLite database: article lists and details,
 * directories, favourites, prices, attached files and accessories. registerArticleEndpoints ties
 * each path to a handler, which reads the request fields, binds them to a prepared statement and
 * turns the rows into an XmlAnswer. Input that a handler does not accept, or an article it cannot
 * find, ends in a Refusal with a German message. The article list takes the longest way:
 * articleCondition builds one WHERE clause with its values, and the count and the page query both
 * use it. The handlers share no state but the database, and the only SQL here that writes is that
 * of the favourites.
 */
#include "ArticleFilter.h"
#include "Endpoints.h"
#include "Fields.h"
#include "PriceCalculator.h"
#include "PropertyDefinitions.h"
#include "Routes.h"
#include "XmlAnswer.h"

#include <SQLiteCpp/Statement.h>
#include <algorithm>
#include <variant>
#include <vector>

namespace portal {
namespace {

const std::string kBase = "programm/funktionen_xml/artikel/";

constexpr long long kBlack = 0;
// 0xFFFFFF, the three colour bytes full, sent as a decimal number.
constexpr long long kWhite = 16777215;

using Parameter = std::variant<long long, std::string>;

// Binds the values in the order of the question marks in the SQL text, so a condition and its
// values must be added together and in the same order. SQLite counts placeholders from 1, hence
// the default of first.
void bindAll(SQLite::Statement &statement, const std::vector<Parameter> &parameters, int first = 1)
{
    for (size_t i = 0; i < parameters.size(); ++i) {
        const int index = first + int(i);
        // The cast picks one overload of bind(): long long and int64_t can be different types of
        // the same size, as on 64-bit Linux, and the call would then be ambiguous.
        if (const auto *number = std::get_if<long long>(&parameters[i]))
            statement.bind(index, static_cast<int64_t>(*number));
        else
            statement.bind(index, std::get<std::string>(parameters[i]));
    }
}

// No article number or description is longer; a longer text finds nothing and only costs.
constexpr size_t kMaxSearchText = 200;

// Counts code points by leaving out the UTF-8 continuation bytes, whose top two bits are 10. "ä"
// is the bytes C3 A4: C3 counts, A4 does not, so the result is 1 where size() gives 2.
size_t characters(const std::string &utf8)
{
    return size_t(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The search text as a LIKE pattern: "%" is the only wildcard, "_" and "\" match themselves.
std::string likePattern(const std::string &term)
{
    std::string pattern;
    for (const char c : term) {
        // Puts the escape character named in the ESCAPE clause of the queries before the sign:
        // "A_1%" becomes "A\_1%", where the underscore is literal and the percent sign still
        // matches any ending.
        if (c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    // The queries compare with fold(column), so the pattern has to be folded as well. No wildcard
    // is added: a term without "%" must match the whole field.
    return foldCase(pattern);
}

// The WHERE clause of an article list and the values of its placeholders.
struct ArticleCondition
{
    // True for each row, so the clause is valid without any condition and each further one can
    // simply begin with AND.
    std::string sql = "1";
    std::vector<Parameter> parameters;

    // Takes the values along with the condition, one for each question mark in it. The SQL text
    // itself must come from the program; what the request sends belongs in the values.
    void add(const std::string &condition, std::vector<Parameter> values)
    {
        // The brackets hold an OR together. AND binds more tightly, so without them "1 AND a = ?
        // OR b = ?" would let rows in by b alone, past the conditions added before.
        sql += " AND (" + condition + ")";
        parameters.insert(parameters.end(), values.begin(), values.end());
    }
};

// The field "feld" chooses what "begriff" is compared with, and "benutzerfilter" then narrows the
// result further. A known field with an empty term adds no condition, so without a filter the list
// holds all articles.
ArticleCondition articleCondition(const RequestFields &fields, const Dealer &dealer)
{
    ArticleCondition condition;
    const std::string field = fields.text("feld");
    const std::string term = fields.text("begriff");
    const bool hasFilter = fields.has("benutzerfilter");

    if (field == "Favoriten") {
        // The favourites are those of the logged-in dealer; the search term plays no part here.
        condition.add("id IN (SELECT artikel_id FROM favoriten WHERE haendler_id = ?)",
                      { dealer.id });
    } else if (field == "WebshopVerzeichnisID") {
        // With a directory filter the filter decides, so articles filed as second or third
        // directory are found too.
        if (!term.empty() && !hasFilter) {
            const auto directory = parseId(term);
            // A term that is no valid id is not refused but looked up as directory 0.
            condition.add("verzeichnis1 = ?", { directory.value_or(0) });
        }
    } else if (!term.empty()) {
        // Measured in characters, not bytes: 200 umlauts take 400 bytes and are still accepted.
        if (characters(term) > kMaxSearchText)
            throw Refusal("Der Suchbegriff ist zu lang: höchstens " + std::to_string(kMaxSearchText)
                          + " Zeichen.");
        const std::string pattern = likePattern(term);
        if (field == "Artikelnummer")
            condition.add("fold(artikelnummer) LIKE ? ESCAPE '\\'", { pattern });
        else if (field == "Beschreibung")
            condition.add("fold(beschreibung) LIKE ? ESCAPE '\\'", { pattern });
        else if (field.empty() || field == "Artikelnummer/Beschreibung")
            condition.add(
                "fold(artikelnummer) LIKE ? ESCAPE '\\' OR fold(beschreibung) LIKE ? ESCAPE '\\'",
                { pattern, pattern });
        else
            throw Refusal("Das Suchfeld \"" + field + "\" ist unbekannt.");
    } else if (!field.empty() && field != "Artikelnummer/Beschreibung" && field != "Artikelnummer"
               && field != "Beschreibung") {
        // An unknown field is refused even without a term; otherwise a mistyped field name would
        // quietly return the unfiltered list.
        throw Refusal("Das Suchfeld \"" + field + "\" ist unbekannt.");
    }

    if (hasFilter) {
        const auto filter = parseArticleFilter(fields.text("benutzerfilter"));
        if (!filter)
            throw Refusal("Der Artikelfilter ist nicht zulässig.");
        if (filter->kind == ArticleFilter::Kind::Directory) {
            // The second and third directory count only when they are not 0. A filter for
            // directory 0 thus finds articles whose first directory is 0, but not those that
            // merely have no second or third one.
            condition.add("verzeichnis1 = ? OR (verzeichnis2 = ? AND verzeichnis2 != 0) "
                          "OR (verzeichnis3 = ? AND verzeichnis3 != 0)",
                          { filter->directory, filter->directory, filter->directory });
        } else {
            // One question mark for each id: the ids 7 and 9 give "?, ?" and so "id IN (?, ?)",
            // with the values in the same order.
            std::string placeholders;
            std::vector<Parameter> ids;
            for (const long long id : filter->articleIds) {
                placeholders += placeholders.empty() ? "?" : ", ?";
                ids.emplace_back(id);
            }
            condition.add("id IN (" + placeholders + ")", ids);
        }
    }
    return condition;
}

// Sorting is optional, but a field that is sent must hold one of the known values. ORDER BY cannot
// take column or direction from a placeholder, so they are checked against fixed words.
void checkArticleOrder(const RequestFields &fields)
{
    const bool allowed = (!fields.has("order1") || fields.text("order1") == "Artikelnummer")
        && (!fields.has("order2") || fields.text("order2") == "ASC"
            || fields.text("order2") == "DESC");
    if (!allowed)
        throw Refusal("Die Sortierung der Artikelliste ist nicht zulässig.");
}

std::string articleList(const RequestFields &fields, const Dealer &dealer, SQLite::Database &db)
{
    fields.checkBenutzer(dealer);
    checkArticleOrder(fields);
    // Without a "limit" field the list starts at the top and ends after kMaxPage articles.
    Limit limit { 0, kMaxPage };
    if (fields.has("limit")) {
        const auto parsed = parseLimit(fields.text("limit"));
        if (!parsed)
            throw Refusal("Der Bereich \"" + fields.text("limit") + "\" ist ungültig.");
        limit = *parsed;
    }
    // Built once for both statements, so the total and the page rest on the same conditions.
    const ArticleCondition condition = articleCondition(fields, dealer);
    // Chooses between two literals instead of copying the field into the SQL; a missing field
    // sorts ascending.
    const std::string direction = fields.text("order2") == "DESC" ? "DESC" : "ASC";

    SQLite::Statement count(db, "SELECT COUNT(*) FROM artikel WHERE " + condition.sql);
    bindAll(count, condition.parameters);
    // COUNT(*) yields exactly one row even when nothing matches, so the step needs no check. The
    // row stays current until the total is read below.
    count.executeStep();

    SQLite::Statement query(db,
                            "SELECT id, artikelnummer, beschreibung FROM artikel WHERE "
                                + condition.sql + " ORDER BY artikelnummer " + direction
                                + " LIMIT ? OFFSET ?");
    bindAll(query, condition.parameters);
    // LIMIT and OFFSET follow the placeholders of the condition. A search in number and
    // description binds two patterns, so they are numbers 3 and 4; without a condition they are 1
    // and 2.
    query.bind(int(condition.parameters.size()) + 1, static_cast<int64_t>(limit.count));
    query.bind(int(condition.parameters.size()) + 2, static_cast<int64_t>(limit.offset));
    XmlAnswer answer;
    while (query.executeStep()) {
        answer.addRecord("artikel")
            .set("ID", query.getColumn(0).getInt64())
            .set("FarbeSchrift", kBlack)
            .set("FarbeHintergrund", kWhite)
            .set("Artikelnummer", encodeEntities(query.getColumn(1).getString()))
            .set("Beschreibung", query.getColumn(2).getString());
    }
    // The total of all matches, not the number of records in this page.
    answer.setCounts(count.getColumn(0).getInt64());
    return answer.str();
}

std::string directoryTree(const RequestFields &, const Dealer &, SQLite::Database &db)
{
    // Sorting by parent keeps the directories of one list together, in their set position and by
    // id where positions are equal. It does not put parents before children: a directory below
    // number 5 comes ahead of number 5 itself if that lies below number 9.
    SQLite::Statement query(
        db, "SELECT id, oberliste_id, name FROM verzeichnisse ORDER BY oberliste_id, position, id");
    XmlAnswer answer;
    while (query.executeStep()) {
        answer.addRecord("verzeichnis")
            .set("ListenID", query.getColumn(0).getInt64())
            .set("OberlistenID", query.getColumn(1).getInt64())
            .set("ID", query.getColumn(0).getInt64())
            .set("Verzeichnis", query.getColumn(2).getString());
    }
    answer.setCounts();
    return answer.str();
}

// A list of the directory navigation. The top list starts with the three special rows; every
// other list with "..", whose ID is the directory of this list, so that going up to it shows
// that directory's articles.
std::string directoryList(const RequestFields &fields, const Dealer &, SQLite::Database &db)
{
    const std::string listText = fields.text("neueoberlistenid");
    // "0" means the top list and does not go through fields.id().
    const long long list = listText == "0" ? 0 : fields.id("neueoberlistenid");
    XmlAnswer answer;
    const auto addRow
        = [&](long long listId, long long id, long long parent, const std::string &name) {
              answer.addRecord("verzeichnis")
                  .set("ListenID", listId)
                  .set("ID", id)
                  .set("OberlistenID", parent)
                  .set("Verzeichnis", name);
          };
    if (list == 0) {
        // The three rows carry 0 in each id, so they can be told apart by their names alone.
        for (const char *special : { "[HAUPTVERZEICHNIS]", "[ALLE ANZEIGEN]", "[FAVORITEN]" })
            addRow(0, 0, 0, special);
    } else {
        // Finds the way up and at the same time proves that the directory exists. One without
        // subdirectories is answered with just the ".." row.
        SQLite::Statement parent(db, "SELECT oberliste_id FROM verzeichnisse WHERE id = ?");
        parent.bind(1, static_cast<int64_t>(list));
        if (!parent.executeStep())
            throw Refusal("Das Verzeichnis " + std::to_string(list) + " ist nicht vorhanden.");
        // For list 7 below directory 3 this row has ListenID 7, ID 7 and OberlistenID 3; a child
        // 12 then gets 12, 12 and 7.
        addRow(list, list, parent.getColumn(0).getInt64(), "..");
    }
    SQLite::Statement children(
        db, "SELECT id, name FROM verzeichnisse WHERE oberliste_id = ? ORDER BY position, id");
    children.bind(1, static_cast<int64_t>(list));
    while (children.executeStep())
        addRow(children.getColumn(0).getInt64(), children.getColumn(0).getInt64(), list,
               children.getColumn(1).getString());
    answer.setCounts();
    return answer.str();
}

std::string articleDetail(const RequestFields &fields, const Dealer &dealer, SQLite::Database &db)
{
    fields.checkBenutzer(dealer);
    const long long id = fields.id("id");
    SQLite::Statement query(
        db,
        "SELECT artikelnummer, beschreibung, preisart, webshop_beschreibung, webshop_bild, "
        "bestellnummer, EXISTS (SELECT 1 FROM favoriten WHERE haendler_id = ? AND artikel_id = "
        "artikel.id) FROM artikel WHERE id = ?");
    // Placeholders are numbered by their place in the text, and the one in the EXISTS part comes
    // before the one in the WHERE clause. So the dealer is 1 and the article 2; swapped, the query
    // would still run but look up the wrong rows.
    query.bind(1, static_cast<int64_t>(dealer.id));
    query.bind(2, static_cast<int64_t>(id));
    if (!query.executeStep())
        throw Refusal("Der Artikel " + std::to_string(id) + " ist nicht vorhanden.");
    XmlAnswer answer;
    // The column numbers follow the SELECT, not the order of the answer: Bestellnummer is column
    // 5, and Favorit is column 6, the 0 or 1 from EXISTS.
    answer.header()
        .set("ID", id)
        .set("Artikelnummer", query.getColumn(0).getString())
        .set("Bestellnummer", query.getColumn(5).getString())
        .set("Favorit", query.getColumn(6).getInt64())
        .set("Beschreibung", query.getColumn(1).getString())
        .set("Preisart", query.getColumn(2).getInt64())
        .set("ListenCode", listenCode(loadProperties(db, id)))
        .set("WebshopBeschreibung", query.getColumn(3).getString())
        .set("WebshopBild", query.getColumn(4).getString());
    return answer.str();
}

std::string positionArticle(const RequestFields &fields, const Dealer &, SQLite::Database &db)
{
    const long long id = fields.id("id");
    SQLite::Statement query(
        db,
        "SELECT artikelnummer, bestellnummer, preisart, eigenproduktion FROM artikel WHERE id = ?");
    query.bind(1, static_cast<int64_t>(id));
    if (!query.executeStep())
        throw Refusal("Der Artikel " + std::to_string(id) + " ist nicht vorhanden.");
    XmlAnswer answer;
    answer.header()
        .set("ID", id)
        .set("Preisart", query.getColumn(2).getInt64())
        .set("ListenCode", listenCode(loadProperties(db, id)))
        .set("Artikelnummer", query.getColumn(0).getString())
        .set("Bestellnummer", query.getColumn(1).getString())
        .set("Eigenproduktion", query.getColumn(3).getInt64());
    return answer.str();
}

// Returns the id it has checked, so that it can stand right inside a bind() call: an unknown
// article is refused before the caller's statement runs.
long long existingArticle(SQLite::Database &db, long long id)
{
    SQLite::Statement query(db, "SELECT 1 FROM artikel WHERE id = ?");
    query.bind(1, static_cast<int64_t>(id));
    if (!query.executeStep())
        throw Refusal("Der Artikel " + std::to_string(id) + " ist nicht vorhanden.");
    return id;
}

std::string addFavourite(const RequestFields &fields, const Dealer &dealer, SQLite::Database &db)
{
    // OR IGNORE passes over a row that a uniqueness rule of the table rejects, so that case is
    // answered like a successful insert.
    SQLite::Statement insert(
        db, "INSERT OR IGNORE INTO favoriten (haendler_id, artikel_id) VALUES (?, ?)");
    insert.bind(1, static_cast<int64_t>(dealer.id));
    insert.bind(2, static_cast<int64_t>(existingArticle(db, fields.id("artikelid"))));
    insert.exec();
    return XmlAnswer().str();
}

std::string removeFavourite(const RequestFields &fields, const Dealer &dealer, SQLite::Database &db)
{
    // Removes the favourite for this dealer alone. The article is not checked: if there is no such
    // favourite, nothing is deleted and the answer is the same.
    SQLite::Statement remove(db, "DELETE FROM favoriten WHERE haendler_id = ? AND artikel_id = ?");
    remove.bind(1, static_cast<int64_t>(dealer.id));
    remove.bind(2, static_cast<int64_t>(fields.id("artikelid")));
    remove.exec();
    return XmlAnswer().str();
}

// Text rows and empty rows are priced too, without an id: the empty answer leaves them alone.
std::string calculate(const RequestFields &fields, const Dealer &dealer, SQLite::Database &db)
{
    // This answer is an empty string, not an XmlAnswer without records.
    if (!fields.has("id"))
        return std::string();
    const PriceResult price
        = calculatePrice(db, { fields.id("id"), fields.lowerCaseFields() }, dealer.discountPercent);
    XmlAnswer answer;
    answer.header()
        .set("Beschreibung", price.beschreibung)
        .set("PreisVKStueck", germanNumber(price.pricePerPiece))
        .set("PreisVKNetto", germanNumber(price.netTotal))
        .set("PreisVKEinheit", germanNumber(price.pricePerUnit));
    return answer.str();
}

// Serves both attachments and pictures; kind is compared with the column "art" and also decides
// whether the record gets a preview field. An article without files gives an empty list, an
// unknown article a refusal.
std::string fileList(const RequestFields &fields, const Dealer &dealer, SQLite::Database &db,
                     const char *kind)
{
    fields.checkBenutzer(dealer);
    SQLite::Statement query(db,
                            "SELECT id, erstellt, titel, dateiname, vorschau FROM dateien "
                            "WHERE artikel_id = ? AND art = ? ORDER BY id");
    query.bind(1, static_cast<int64_t>(existingArticle(db, fields.id("id"))));
    query.bind(2, kind);
    XmlAnswer answer;
    while (query.executeStep()) {
        auto record = answer.addRecord("datei");
        record.set("ID", query.getColumn(0).getInt64())
            .set("ErstellungDatum", isoToGermanDate(query.getColumn(1).getString()))
            .set("Titel", query.getColumn(2).getString())
            .set("OriginalDateiname", query.getColumn(3).getString());
        // Compares the text: == on two char pointers would compare their addresses.
        if (std::string(kind) == "bild")
            record.set("Vorschau", query.getColumn(4).getInt64());
    }
    answer.setCounts();
    return answer.str();
}

std::string accessories(const RequestFields &fields, const Dealer &, SQLite::Database &db)
{
    // Returns the ids of the accessories without names or prices.
    SQLite::Statement query(
        db, "SELECT zubehoer_id FROM zubehoer WHERE artikel_id = ? ORDER BY zubehoer_id");
    query.bind(1, static_cast<int64_t>(existingArticle(db, fields.id("id"))));
    XmlAnswer answer;
    while (query.executeStep())
        answer.addRecord("zubehoer").set("ZubehoerArtikelID", query.getColumn(0).getInt64());
    answer.setCounts();
    return answer.str();
}

} // namespace

void registerArticleEndpoints(Routes &routes)
{
    // The two directory requests are registered for GET, the others for POST.
    routes.getXml(kBase + "artikel_verzeichnis_anzeigen_baum.php", directoryTree);
    routes.getXml(kBase + "artikel_verzeichnis_anzeigen.php", directoryList);
    routes.postXml(kBase + "artikel_anzeigen.php", articleList);
    routes.postXml(kBase + "artikel_anzeigen_detail.php", articleDetail);
    routes.postXml(kBase + "artikel_favoriten_hinzufuegen.php", addFavourite);
    routes.postXml(kBase + "artikel_favoriten_loeschen.php", removeFavourite);
    routes.postXml(kBase + "artikel_preisberechnen.php", calculate);
    // fileList takes the kind as a fourth argument, so a lambda with the usual three supplies it.
    routes.postXml(kBase + "artikel_anlagen_anzeigen.php",
                   [](const RequestFields &f, const Dealer &d, SQLite::Database &db) {
                       return fileList(f, d, db, "anlage");
                   });
    routes.postXml(kBase + "artikel_bilder_anzeigen.php",
                   [](const RequestFields &f, const Dealer &d, SQLite::Database &db) {
                       return fileList(f, d, db, "bild");
                   });
    routes.postXml(kBase + "artikel_zubehoer_anzeigen.php", accessories);
    // This path lies in the project folder, so kBase does not fit, although the handler reads the
    // article table.
    routes.postXml("programm/funktionen_xml/projekte/projekte_positionen_anzeigen_detail.php",
                   positionArticle);
}

} // namespace portal
