/*
 * Answers the project requests of a dealer's workstation: it lists, creates, locks, saves, submits
 * and deletes projects, and reads positions and delivery addresses. Handlers get the request
 * fields, the dealer and the database, and return XML text or throw a Refusal. Work on a single
 * project starts with ownProject, whose snapshot then decides what is allowed. The column
 * "bearbeiter" is the shared edit lock: projectHeader takes it, checkEditable demands it before a
 * save or a submission, and releaseLock or releaseAllLocks clears it. Position rows are priced
 * through calculatePrice, and the project's net total is then summed from the stored rows.
 */
#include "Endpoints.h"
#include "Fields.h"
#include "PriceCalculator.h"
#include "Routes.h"
#include "XmlAnswer.h"

#include <QString>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <ctime>
#include <map>

namespace portal {
namespace {

const std::string kBase = "programm/funktionen_xml/projekte/";

// Positions a project may hold; the editor's grid has as many rows.
constexpr int kMaxPositions = 999;

// Windows colour values (blue x 65536 + green x 256 + red) of the list rows.
struct RowColours
{
    long long text;
    long long background;
};
// Red sits in the lowest byte, the reverse of the usual RRGGBB notation. For example bgr(220, 245,
// 220) is 220 x 65536 + 245 x 256 + 220 = 14480860. The LL factors keep the sum in long long, the
// type of the RowColours fields. The function checks no range: an argument above 255 would spill
// into the next colour.
constexpr long long bgr(int red, int green, int blue)
{
    return blue * 65536LL + green * 256LL + red;
}
// Dark green on pale green; projectsList tests for this case first, so "bestellt" outranks the
// designation.
constexpr RowColours kSubmittedOrder { bgr(0, 100, 0), bgr(220, 245, 220) };
// Black on pale yellow, for a "Bestellung" whose "bestellt" is still 0.
constexpr RowColours kOpenOrder { bgr(0, 0, 0), bgr(255, 250, 205) };
// Dark blue on white, the fallback for a designation other than "Bestellung".
constexpr RowColours kQuote { bgr(0, 0, 128), bgr(255, 255, 255) };

// The part of a projekte row that the permission checks need. It is a snapshot taken when
// ownProject ran, so later updates of the row do not show in it.
struct Project
{
    long long id = 0;
    std::string designation;
    // Blocks saving and the taking of a new lock; submitOrder sets it together with "bestellt".
    bool closed = false;
    // Blocks deletion, independently of the closed flag.
    bool submitted = false;
    // The stored "bearbeiter" text. Empty means that nobody holds the project; checkEditable
    // expects a holder to begin with the dealer's customer number and "@".
    std::string lockHolder;
};

// The project, when it belongs to the dealer; any other id is refused alike, so that a request
// cannot tell foreign projects from missing ones.
Project ownProject(SQLite::Database &db, long long id, const Dealer &dealer)
{
    SQLite::Statement query(
        db,
        "SELECT dokumentenbezeichnung, abgeschlossen, bestellt, bearbeiter FROM projekte "
        "WHERE id = ? AND haendler_id = ?");
    query.bind(1, static_cast<int64_t>(id));
    query.bind(2, static_cast<int64_t>(dealer.id));
    if (!query.executeStep())
        throw Refusal("Das Projekt " + std::to_string(id) + " ist nicht vorhanden.");
    // Aggregate initialisation goes by position: the values must stay in the order of Project's
    // members, and the column numbers in the order of the SELECT. getString copies the text, so
    // the result outlives the statement.
    return { id, query.getColumn(0).getString(), query.getColumn(1).getInt() != 0,
             query.getColumn(2).getInt() != 0, query.getColumn(3).getString() };
}

// The comparison runs on QString so that letters outside ASCII, such as umlauts, are matched
// without regard to case too; a byte-wise comparison of the UTF-8 text would not do that.
bool sameIdentity(const std::string &a, const std::string &b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// Saving needs the project open for editing on one of the dealer's workstations: the one
// named by "bearbeiter" when the request names it.
void checkEditable(const Project &project, const RequestFields &fields, const Dealer &dealer)
{
    // Tested before the lock, so a closed project is refused even for the workstation that still
    // holds it.
    if (project.closed)
        throw Refusal("Das Projekt ist abgeschlossen und kann nicht mehr geändert werden.");
    const std::string requester = fields.text("bearbeiter");
    // Without a named requester, a lock of any workstation of this dealer will do. rfind(..., 0)
    // == 0 means "starts with", and the "@" ends the number: customer 100 matches "100@pc1" but
    // not "1001@pc1". This prefix test respects case, while the comparison with a named requester
    // does not. An empty lock holder fails both ways, so a free project has to be locked through
    // projectHeader before it can be saved.
    const bool held = requester.empty()
        ? project.lockHolder.rfind(dealer.kundennummer + "@", 0) == 0
        : sameIdentity(project.lockHolder, requester);
    if (!held)
        throw Refusal(project.lockHolder.empty()
                          ? "Das Projekt ist nicht zur Bearbeitung geöffnet."
                          : "Das Projekt wird gerade von " + project.lockHolder + " bearbeitet.");
}

// The local calendar date as YYYY-MM-DD. This form sorts by time when compared as text, which the
// "datum" sort orders rely on, and isoToGermanDate converts it for display.
std::string today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // Ten characters and the terminating zero are needed for a four-digit year.
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
    return buffer;
}

// Empty text counts as 0; a refusal comes only for text that parseDecimal cannot read. The full
// name, row number included, goes into the message, for example "menge3".
double requiredNumber(const RequestFields &fields, const std::string &name)
{
    const std::string text = fields.text(name.c_str());
    if (text.empty())
        return 0.0;
    const auto value = parseDecimal(text);
    if (!value)
        throw Refusal("Das Feld \"" + name + "\" enthält keine Zahl: \"" + text + "\".");
    return *value;
}

// The project's net total is the sum of its article rows as the portal priced them; the
// client's own figure is never taken.
void updateProjectTotal(SQLite::Database &db, long long projectId)
{
    // Types 1 to 4 with an article are the same rows that savePositions prices itself; other rows
    // may carry an amount sent by the dealer, which is left out of the sum. SUM over no rows is
    // NULL, so COALESCE makes the total of a project without article rows 0. ?1 is one parameter
    // used twice and is bound once.
    SQLite::Statement update(
        db,
        "UPDATE projekte SET betrag_netto = (SELECT ROUND(COALESCE(SUM(betrag_netto), 0), 2) "
        "FROM positionen WHERE projekt_id = ?1 AND typ IN ('1', '2', '3', '4') "
        "AND artikel_id != '') WHERE id = ?1");
    update.bind(1, static_cast<int64_t>(projectId));
    update.exec();
}

// Sort texts of the projects list, each mapped to the fixed SQL it stands for.
const std::map<std::string, std::string> kProjectOrder1 {
    { "Datum DESC", "datum DESC" },
    { "Datum ASC", "datum ASC" },
    { "Komission ASC", "fold(komission) ASC" },
    { "Dokumentenbezeichnung ASC", "dokumentenbezeichnung ASC" },
};
// The tie-breaker for rows that are equal in the first sort key. Keys and values carry the leading
// comma because orderClause simply appends them.
const std::map<std::string, std::string> kProjectOrder2 {
    { ",ID DESC", ", id DESC" },
    { ",ID ASC", ", id ASC" },
};

// Builds the ORDER BY text from the two maps alone: what the client sends serves as a lookup key
// and never enters the SQL. "Komission ASC" with ",ID ASC" gives "fold(komission) ASC, id ASC".
// Keys must match exactly, and an unknown one in either field is refused. fold is not an SQLite
// built-in, so the connection must have it registered.
std::string orderClause(const RequestFields &fields)
{
    const auto first
        = kProjectOrder1.find(fields.has("order1") ? fields.text("order1") : "Datum DESC");
    const auto second
        = kProjectOrder2.find(fields.has("order2") ? fields.text("order2") : ",ID DESC");
    if (first == kProjectOrder1.end() || second == kProjectOrder2.end())
        throw Refusal("Die Sortierung der Projektliste ist nicht zulässig.");
    return first->second + second->second;
}

// Returns one page of the dealer's projects together with the number of projects the dealer has in
// total.
std::string projectsList(const RequestFields &fields, const Dealer &dealer, SQLite::Database &db)
{
    // Stands when the request has no "limit" field, so that such a request is bounded by kMaxPage
    // as well.
    Limit limit { 0, kMaxPage };
    if (fields.has("limit")) {
        const auto parsed = parseLimit(fields.text("limit"));
        if (!parsed)
            throw Refusal("Der Bereich \"" + fields.text("limit") + "\" ist ungültig.");
        limit = *parsed;
    }
    const std::string order = orderClause(fields);

    // Counts without the page limit. The statement stays on its single result row, so the column
    // can still be read after the page has been built.
    SQLite::Statement count(db, "SELECT COUNT(*) FROM projekte WHERE haendler_id = ?");
    count.bind(1, static_cast<int64_t>(dealer.id));
    count.executeStep();

    XmlAnswer answer;
    // SQLite cannot bind a sort expression as a parameter, hence the concatenation of the text
    // from orderClause. The page bounds are values and are bound.
    SQLite::Statement query(
        db,
        "SELECT id, dokumentenbezeichnung, datum, kundenanschrift, komission, betrag_netto, "
        "sachbearbeiter, lieferart, bestellt FROM projekte WHERE haendler_id = ? ORDER BY "
            + order + " LIMIT ? OFFSET ?");
    query.bind(1, static_cast<int64_t>(dealer.id));
    query.bind(2, static_cast<int64_t>(limit.count));
    query.bind(3, static_cast<int64_t>(limit.offset));
    while (query.executeStep()) {
        const std::string designation = query.getColumn(1).getString();
        const RowColours colours = query.getColumn(8).getInt() ? kSubmittedOrder
            : designation == "Bestellung"                      ? kOpenOrder
                                                               : kQuote;
        answer.addRecord("projekt")
            .set("ID", query.getColumn(0).getInt64())
            .set("FarbeSchrift", colours.text)
            .set("FarbeHintergrund", colours.background)
            .set("Dokumentenbezeichnung", designation)
            .set("Datum", isoToGermanDate(query.getColumn(2).getString()))
            .set("Kundenanschrift", query.getColumn(3).getString())
            .set("Komission", query.getColumn(4).getString())
            .set("BetragNetto", germanNumber(query.getColumn(5).getDouble()) + " &euro;")
            .set("Sachbearbeiter", query.getColumn(6).getString())
            .set("Lieferart", query.getColumn(7).getInt64());
    }
    // The total, not the number of records on this page, so a client can tell that further pages
    // exist.
    answer.setCounts(count.getColumn(0).getInt64());
    return answer.str();
}

std::string createProject(const RequestFields &fields, const Dealer &dealer, SQLite::Database &db)
{
    fields.checkBenutzer(dealer);
    const std::string type = fields.text("dokumentenbezeichnung");
    // "0" becomes "Angebot" and "1" becomes "Bestellung". The stored word matters later:
    // submitOrder and the row colours compare against "Bestellung".
    if (type != "0" && type != "1")
        throw Refusal("Die Projektart \"" + type + "\" ist unbekannt.");
    // A missing field means "0". The check against three fixed texts also guarantees that
    // std::stoi below gets a number it can convert.
    const std::string delivery = fields.has("lieferart") ? fields.text("lieferart") : "0";
    if (delivery != "0" && delivery != "1" && delivery != "2")
        throw Refusal("Die Lieferart \"" + delivery + "\" ist unbekannt.");

    // INSERT ... SELECT copies the dealer's present address into the project, so a later change in
    // haendler leaves existing projects as they are. The first six parameters are constants in the
    // select list; the dealer id is bound a second time as number 7 for the WHERE clause.
    SQLite::Statement insert(
        db,
        "INSERT INTO projekte (haendler_id, dokumentenbezeichnung, datum, komission, "
        "sachbearbeiter, lieferart, kundenanschrift) SELECT ?, ?, ?, ?, ?, ?, anschrift "
        "FROM haendler WHERE id = ?");
    insert.bind(1, static_cast<int64_t>(dealer.id));
    insert.bind(2, type == "0" ? "Angebot" : "Bestellung");
    insert.bind(3, today());
    insert.bind(4, fields.text("komission"));
    insert.bind(5, fields.text("sachbearbeiter"));
    insert.bind(6, std::stoi(delivery));
    insert.bind(7, static_cast<int64_t>(dealer.id));
    insert.exec();

    XmlAnswer answer;
    // The row id belongs to the latest insert on this connection, so it must be read before
    // another insert runs there.
    answer.header().set("Erstellt", 1LL).set("ErstelltID", db.getLastInsertRowid());
    return answer.str();
}

std::string deleteProject(const RequestFields &fields, const Dealer &dealer, SQLite::Database &db)
{
    const Project project = ownProject(db, fields.id("id"), dealer);
    if (project.submitted)
        throw Refusal("Bestellungen, die abgeschickt worden sind, können nicht gelöscht werden.");
    // A lock held by the requesting workstation itself blocks deletion too: the project has to be
    // released first.
    if (!project.lockHolder.empty())
        throw Refusal("Das Projekt wird gerade von " + project.lockHolder
                      + " bearbeitet und kann nicht gelöscht werden.");
    // Project and positions go together or not at all. If a statement throws before commit, the
    // destructor of the transaction rolls back.
    SQLite::Transaction transaction(db);
    SQLite::Statement positions(db, "DELETE FROM positionen WHERE projekt_id = ?");
    positions.bind(1, static_cast<int64_t>(project.id));
    positions.exec();
    SQLite::Statement remove(db, "DELETE FROM projekte WHERE id = ?");
    remove.bind(1, static_cast<int64_t>(project.id));
    remove.exec();
    transaction.commit();
    return XmlAnswer().str();
}

// Clears the locks of all the dealer's workstations, whoever holds them. A workstation that still
// has a project open is refused at its next save, because checkEditable finds no holder. The
// request fields are not needed, but the parameter stays so that the signature matches the other
// handlers.
std::string releaseAllLocks(const RequestFields &, const Dealer &dealer, SQLite::Database &db)
{
    // The condition on "bearbeiter" keeps free projects out of the row count that exec returns and
    // the answer reports.
    SQLite::Statement release(
        db, "UPDATE projekte SET bearbeiter = '' WHERE haendler_id = ? AND bearbeiter != ''");
    release.bind(1, static_cast<int64_t>(dealer.id));
    const int released = release.exec();
    XmlAnswer answer;
    answer.header().set("Freigegeben", released);
    return answer.str();
}

// The header, taking the lock for the requesting workstation when the project is free.
std::string projectHeader(const RequestFields &fields, const Dealer &dealer, SQLite::Database &db)
{
    fields.checkBenutzer(dealer);
    const Project project = ownProject(db, fields.id("id"), dealer);
    const std::string requester = fields.text("bearbeiter");
    // A closed project, one already held or a request without "bearbeiter" is still answered, just
    // without taking the lock.
    if (!project.closed && project.lockHolder.empty() && !requester.empty()) {
        // The condition bearbeiter = '' is tested again inside the UPDATE: if another request took
        // the lock since ownProject read the row, this one changes nothing and the first holder
        // keeps it.
        SQLite::Statement lock(
            db, "UPDATE projekte SET bearbeiter = ? WHERE id = ? AND bearbeiter = ''");
        lock.bind(1, requester);
        lock.bind(2, static_cast<int64_t>(project.id));
        lock.exec();
    }
    // Read after the attempt to lock, so "Bearbeiter" in the answer names the actual holder. The
    // client learns from it whether it got the lock or somebody else has it.
    SQLite::Statement query(
        db,
        "SELECT dokumentenbezeichnung, datum, komission, sachbearbeiter, lieferart, "
        "bearbeiter, kundenanschrift, adress_id, adressanschrift, abgeschlossen, betrag_netto "
        "FROM projekte WHERE id = ?");
    query.bind(1, static_cast<int64_t>(project.id));
    query.executeStep();
    XmlAnswer answer;
    answer.header()
        .set("KundenID", dealer.id)
        .set("AdressID", query.getColumn(7).getInt64())
        .set("IstAbgeschlossen", query.getColumn(9).getInt64())
        .set("Dokumentenbezeichnung", query.getColumn(0).getString())
        .set("Datum", isoToGermanDate(query.getColumn(1).getString()))
        .set("Komission", query.getColumn(2).getString())
        .set("Sachbearbeiter", query.getColumn(3).getString())
        .set("Lieferart", query.getColumn(4).getInt64())
        .set("Bearbeiter", query.getColumn(5).getString())
        .set("Kundenanschrift", query.getColumn(6).getString())
        .set("Adressanschrift", query.getColumn(8).getString())
        .set("BetragNetto", germanNumber(query.getColumn(10).getDouble()));
    return answer.str();
}

// Reading the positions needs no lock, so a project that another workstation is editing can be
// viewed with its last saved rows.
std::string positionsList(const RequestFields &fields, const Dealer &dealer, SQLite::Database &db)
{
    const Project project = ownProject(db, fields.id("id"), dealer);
    // The LEFT JOIN keeps rows without a matching article, and COALESCE turns their missing
    // numbers into empty text. artikel_id is compared as a number after the CAST, which makes 0 of
    // an empty text. Rows with equal posindex are ordered by id.
    SQLite::Statement query(
        db,
        "SELECT p.id, p.typ, p.format, p.posindex, p.textoriginal, p.massartikel, "
        "p.eigenschaften, p.artikel_id, p.eigenschaftenwerte, p.lagerbuchungen, p.nummer, "
        "p.matchcode, p.text, p.menge, p.massx, p.massy, p.betrag_netto, "
        "COALESCE(a.artikelnummer, ''), COALESCE(a.bestellnummer, '') "
        "FROM positionen p LEFT JOIN artikel a ON a.id = CAST(p.artikel_id AS INTEGER) "
        "WHERE p.projekt_id = ? ORDER BY p.posindex, p.id");
    query.bind(1, static_cast<int64_t>(project.id));
    XmlAnswer answer;
    while (query.executeStep()) {
        // The two numbers joined from artikel are run through encodeEntities here, while the
        // position's own texts go out as they are stored. The column numbers follow the SELECT,
        // not the order of the answer, so a new column is best added at its end.
        answer.addRecord("position")
            .set("ID", query.getColumn(0).getInt64())
            .set("Typ", query.getColumn(1).getString())
            .set("Format", query.getColumn(2).getString())
            .set("PosIndex", query.getColumn(3).getInt64())
            .set("TextOriginal", query.getColumn(4).getString())
            .set("MassArtikel", query.getColumn(5).getString())
            .set("Eigenschaften", query.getColumn(6).getString())
            .set("ArtikelID", query.getColumn(7).getString())
            .set("Artikelnummer", encodeEntities(query.getColumn(17).getString()))
            .set("EigenschaftenWerte", query.getColumn(8).getString())
            .set("Lagerbuchungen", query.getColumn(9).getString())
            .set("Bestellnummer", encodeEntities(query.getColumn(18).getString()))
            .set("Nummer", query.getColumn(10).getString())
            .set("Matchcode", query.getColumn(11).getString())
            .set("Text", query.getColumn(12).getString())
            .set("Menge", germanNumber(query.getColumn(13).getDouble()))
            .set("MassX", germanNumber(query.getColumn(14).getDouble()))
            .set("MassY", germanNumber(query.getColumn(15).getDouble()))
            .set("BetragNetto", germanNumber(query.getColumn(16).getDouble()));
    }
    answer.setCounts();
    return answer.str();
}

// Writes the editable header fields and recomputes the total. Validation of address, delivery type
// and date comes before the UPDATE, so a refused request leaves the row untouched.
std::string saveHeader(const RequestFields &fields, const Dealer &dealer, SQLite::Database &db)
{
    fields.checkBenutzer(dealer);
    const Project project = ownProject(db, fields.id("id"), dealer);
    checkEditable(project, fields, dealer);

    // 0 is stored when no delivery address is chosen, that is when "adressid" is missing or "0".
    // Another id must belong to this dealer.
    long long addressId = 0;
    if (fields.has("adressid") && fields.text("adressid") != "0") {
        addressId = fields.id("adressid");
        SQLite::Statement address(db,
                                  "SELECT 1 FROM lieferadressen WHERE id = ? AND haendler_id = ?");
        address.bind(1, static_cast<int64_t>(addressId));
        address.bind(2, static_cast<int64_t>(dealer.id));
        if (!address.executeStep())
            throw Refusal("Die Lieferadresse " + std::to_string(addressId)
                          + " ist nicht vorhanden.");
    }
    // A missing field sets the delivery type to 0; unlike the date, the stored value is not kept.
    const std::string delivery = fields.has("lieferart") ? fields.text("lieferart") : "0";
    if (delivery != "0" && delivery != "1" && delivery != "2")
        throw Refusal("Die Lieferart \"" + delivery + "\" ist unbekannt.");
    // Stays empty when no date is sent. It is then bound as NULL, and COALESCE(?, datum) in the
    // UPDATE keeps the stored date.
    std::optional<std::string> date;
    if (fields.has("datum")) {
        date = parseIsoDate(fields.text("datum"));
        if (!date)
            throw Refusal("Das Datum \"" + fields.text("datum") + "\" ist ungültig.");
    }

    SQLite::Statement update(
        db,
        "UPDATE projekte SET komission = ?, sachbearbeiter = ?, lieferart = ?, "
        "kundenanschrift = ?, adress_id = ?, adressanschrift = ?, datum = COALESCE(?, datum) "
        "WHERE id = ?");
    update.bind(1, fields.text("komission"));
    update.bind(2, fields.text("sachbearbeiter"));
    update.bind(3, std::stoi(delivery));
    update.bind(4, fields.text("kundenanschrift"));
    update.bind(5, static_cast<int64_t>(addressId));
    update.bind(6, fields.text("adressanschrift"));
    if (date)
        update.bind(7, *date);
    else
        update.bind(7);
    update.bind(8, static_cast<int64_t>(project.id));
    update.exec();
    updateProjectTotal(db, project.id);
    return XmlAnswer().str();
}

// The same four types are listed in the SQL of updateProjectTotal; the two have to change
// together, or rows would be priced but not summed, or the reverse.
bool isArticleRow(const std::string &type)
{
    return type == "1" || type == "2" || type == "3" || type == "4";
}

// The chosen property values of a row, one "key TAB value" per line, keys in lower case as
// the price request's fields; the first of two equal keys counts, as in a price request.
std::map<std::string, std::string> propertyValues(const std::string &lines)
{
    // For example "Farbe TAB weiss" followed by "FARBE TAB grau" yields one entry, "farbe" with
    // "weiss", since emplace leaves an existing key alone.
    std::map<std::string, std::string> values;
    size_t start = 0;
    while (start < lines.size()) {
        size_t end = lines.find('\n', start);
        if (end == std::string::npos)
            end = lines.size();
        std::string line = lines.substr(start, end - start);
        // Lines may end in CR LF; without this the CR would become part of the value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The first tab separates key and value, so further tabs belong to the value. A line
        // without a tab, an empty one included, is skipped.
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            values.emplace(QString::fromStdString(line.substr(0, tab)).toLower().toStdString(),
                           line.substr(tab + 1));
        // For a last line without a line break this moves past the end of the text and so ends the
        // loop.
        start = end + 1;
    }
    return values;
}

// What artikel_preisberechnen.php answers for the row's article, quantity, dimensions and
// values: the amount the dealer sends for an article row is never stored.
double articleRowAmount(SQLite::Database &db, const RequestFields &fields,
                        const std::string &suffix, const Dealer &dealer)
{
    // Form fields carry the row number at the end of their name: "menge" in row 3 is "menge3".
    const auto field = [&](const char *name) { return fields.text((name + suffix).c_str()); };
    const auto articleId = parseId(field("artikelid"));
    if (!articleId)
        throw Refusal("Position " + suffix + ": \"artikelid\" ist keine gültige Nummer.");
    PriceRequest request { *articleId, propertyValues(field("eigenschaftenwerte")) };
    // The row's own fields, not a property line of the same name, say how much and how big.
    request.fields["anzahl"] = field("menge");
    // Assignment through operator[] replaces an entry that propertyValues may have produced, which
    // is why these lines must follow the construction of the request.
    request.fields["massx"] = field("massx");
    request.fields["massy"] = field("massy");
    try {
        return calculatePrice(db, request, dealer.discountPercent).netTotal;
    } catch (const Refusal &refusal) {
        // Puts the row number before the calculator's message, so that the dealer can find the bad
        // row among many. Exceptions of other kinds pass through unchanged.
        throw Refusal("Position " + suffix + ": " + refusal.what());
    }
}

// The number of rows sent as typ1 to typN. Any other "typ" field (a gap, numbering from 2,
// "typ01") would otherwise silently lose rows, so it refuses the save.
int positionCount(const RequestFields &fields)
{
    // Counts upwards until the first missing number. A request without rows gives 0, which is
    // valid: savePositions then empties the project.
    int count = 0;
    while (fields.has(("typ" + std::to_string(count + 1)).c_str())) {
        // 999 rows pass; finding "typ1000" raises the count above the limit and refuses the
        // request.
        if (++count > kMaxPositions)
            throw Refusal("Ein Projekt kann höchstens " + std::to_string(kMaxPositions)
                          + " Positionen enthalten.");
    }
    // Looks for row fields that the count did not reach. With typ1, typ2 and typ4 the count is 2,
    // so typ4 is refused with the message that position 3 is missing. Names that do not consist of
    // "typ" and digits are none of its business.
    for (const auto &[name, value] : fields.lowerCaseFields()) {
        if (name.size() <= 3 || name.compare(0, 3, "typ") != 0
            || name.find_first_not_of("0123456789", 3) != std::string::npos)
            continue;
        const auto number = parseId(name.substr(3));
        // Rebuilding the name from the number catches other spellings: "typ01" may be read as 1,
        // but it differs from "typ1".
        const bool counted = number && *number <= count && name == "typ" + std::to_string(*number);
        if (!counted)
            throw Refusal("Die Positionen sind nicht lückenlos von 1 an nummeriert: Position "
                          + std::to_string(count + 1) + " fehlt, \"" + name
                          + "\" ist aber gesendet worden.");
    }
    return count;
}

// Replaces every position of the project by the rows sent, in one transaction: a request
// with one bad row changes nothing. Article rows get the portal's own price.
std::string savePositions(const RequestFields &fields, const Dealer &dealer, SQLite::Database &db)
{
    fields.checkBenutzer(dealer);
    const Project project = ownProject(db, fields.id("id"), dealer);
    checkEditable(project, fields, dealer);
    // Done before the transaction starts, so badly numbered rows are refused before anything is
    // deleted.
    const int count = positionCount(fields);

    // A Refusal thrown in the loop below leaves the function without commit; the destructor then
    // rolls back and the deleted rows are there again.
    SQLite::Transaction transaction(db);
    SQLite::Statement clear(db, "DELETE FROM positionen WHERE projekt_id = ?");
    clear.bind(1, static_cast<int64_t>(project.id));
    clear.exec();
    SQLite::Statement insert(
        db,
        "INSERT INTO positionen (projekt_id, posindex, typ, format, textoriginal, "
        "massartikel, eigenschaften, artikel_id, eigenschaftenwerte, lagerbuchungen, nummer, "
        "matchcode, text, menge, massx, massy, betrag_netto) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The row number n only selects the form fields; the stored order comes from "posindex", which
    // may differ from n and is not checked for duplicates here.
    for (int n = 1; n <= count; ++n) {
        const std::string suffix = std::to_string(n);
        const auto field = [&](const char *name) { return fields.text((name + suffix).c_str()); };
        const std::string posIndex = field("posindex");
        if (!parseId(posIndex))
            throw Refusal("Position " + suffix + ": \"posindex\" ist keine gültige Nummer.");
        // A row of type 1 to 4 without an article, and a row of another type, keeps the amount the
        // dealer sent. It is stored with the row but does not enter the project total.
        const bool priced = isArticleRow(field("typ")) && !field("artikelid").empty();
        const double amount = priced ? articleRowAmount(db, fields, suffix, dealer)
                                     : requiredNumber(fields, "betragnetto" + suffix);
        insert.bind(1, static_cast<int64_t>(project.id));
        insert.bind(2, static_cast<int64_t>(*parseId(posIndex)));
        insert.bind(3, field("typ"));
        insert.bind(4, field("format"));
        insert.bind(5, field("textoriginal"));
        // Only a missing field becomes "0"; one sent empty is stored empty.
        insert.bind(6, fields.has(("massartikel" + suffix).c_str()) ? field("massartikel") : "0");
        insert.bind(7, field("eigenschaften"));
        insert.bind(8, field("artikelid"));
        insert.bind(9, field("eigenschaftenwerte"));
        insert.bind(10, field("lagerbuchungen"));
        insert.bind(11, field("nummer"));
        insert.bind(12, field("matchcode"));
        insert.bind(13, field("text"));
        insert.bind(14, requiredNumber(fields, "menge" + suffix));
        insert.bind(15, requiredNumber(fields, "massx" + suffix));
        insert.bind(16, requiredNumber(fields, "massy" + suffix));
        insert.bind(17, amount);
        insert.exec();
        // The statement is prepared once and run for each row. It must be reset before it can be
        // bound and executed again; clearing the bindings keeps values of one row from reaching
        // the next.
        insert.reset();
        insert.clearBindings();
    }
    // Inside the transaction, on the same connection, the sum already sees the new rows, and rows
    // and total become visible to others together.
    updateProjectTotal(db, project.id);
    transaction.commit();
    XmlAnswer answer;
    answer.header().set("Gespeichert", count);
    return answer.str();
}

// A request from someone who is not the holder is no error: the lock stays and the answer says 0.
// An empty "bearbeiter" never matches a held lock. Closed projects can be released as well, which
// matters after submitOrder, since that leaves the lock in place.
std::string releaseLock(const RequestFields &fields, const Dealer &dealer, SQLite::Database &db)
{
    fields.checkBenutzer(dealer);
    const Project project = ownProject(db, fields.id("id"), dealer);
    const bool released = !project.lockHolder.empty()
        && sameIdentity(project.lockHolder, fields.text("bearbeiter"));
    if (released) {
        SQLite::Statement release(db, "UPDATE projekte SET bearbeiter = '' WHERE id = ?");
        release.bind(1, static_cast<int64_t>(project.id));
        release.exec();
    }
    XmlAnswer answer;
    answer.header().set("Freigegeben", released ? 1LL : 0LL);
    return answer.str();
}

std::string submitOrder(const RequestFields &fields, const Dealer &dealer, SQLite::Database &db)
{
    const Project project = ownProject(db, fields.id("id"), dealer);
    if (project.designation != "Bestellung")
        throw Refusal("Nur Bestellungen können bestellt werden.");
    // checkEditable would refuse this too, but with its general text; testing here first gives the
    // message for an order.
    if (project.closed)
        throw Refusal("Die Bestellung ist bereits abgeschlossen.");
    checkEditable(project, fields, dealer);
    // Both flags are set in one statement: "abgeschlossen" stops further saves and new locks,
    // "bestellt" stops deletion and selects the green list colours.
    SQLite::Statement submit(db,
                             "UPDATE projekte SET abgeschlossen = 1, bestellt = 1 WHERE id = ?");
    submit.bind(1, static_cast<int64_t>(project.id));
    submit.exec();
    return XmlAnswer().str();
}

// Lists the dealer's delivery addresses unpaged. Their ids are what saveHeader accepts as
// "adressid" and addressDetail as "id".
std::string addressList(const RequestFields &fields, const Dealer &dealer, SQLite::Database &db)
{
    fields.checkBenutzer(dealer);
    SQLite::Statement query(db,
                            "SELECT id, name, strasse, plz, ort, telefon FROM lieferadressen "
                            "WHERE haendler_id = ? ORDER BY fold(name), id");
    query.bind(1, static_cast<int64_t>(dealer.id));
    XmlAnswer answer;
    while (query.executeStep()) {
        answer.addRecord("adresse")
            .set("ID", query.getColumn(0).getInt64())
            .set("Name", query.getColumn(1).getString())
            .set("Strasse", query.getColumn(2).getString())
            .set("PLZ", query.getColumn(3).getString())
            .set("Ort", query.getColumn(4).getString())
            .set("Telefon", query.getColumn(5).getString());
    }
    answer.setCounts();
    return answer.str();
}

// Returns one delivery address with district and country, which the list leaves out; the telephone
// number is in the list alone. An id of another dealer gets the same refusal as a missing one.
std::string addressDetail(const RequestFields &fields, const Dealer &dealer, SQLite::Database &db)
{
    fields.checkBenutzer(dealer);
    const long long id = fields.id("id");
    SQLite::Statement query(db,
                            "SELECT name, strasse, plz, ort, ortsteil, land FROM lieferadressen "
                            "WHERE id = ? AND haendler_id = ?");
    query.bind(1, static_cast<int64_t>(id));
    query.bind(2, static_cast<int64_t>(dealer.id));
    if (!query.executeStep())
        throw Refusal("Die Lieferadresse " + std::to_string(id) + " ist nicht vorhanden.");
    XmlAnswer answer;
    answer.header()
        .set("ID", id)
        .set("Name", query.getColumn(0).getString())
        .set("Strasse", query.getColumn(1).getString())
        .set("PLZ", query.getColumn(2).getString())
        .set("Ort", query.getColumn(3).getString())
        .set("Ortsteil", query.getColumn(4).getString())
        .set("Land", query.getColumn(5).getString());
    return answer.str();
}

} // namespace

// Binds each handler to its path and HTTP method. The paths are what clients call, so a handler
// can be renamed freely but a path cannot. Two entries, releaseAllLocks and positionsList, are
// registered for GET, the others for POST.
void registerProjectEndpoints(Routes &routes)
{
    routes.postXml(kBase + "projekte_anzeigen.php", projectsList);
    routes.postXml(kBase + "projekte_erstellen.php", createProject);
    routes.postXml(kBase + "projekte_loeschen.php", deleteProject);
    routes.getXml(kBase + "projekte_freigeben.php", releaseAllLocks);
    routes.postXml(kBase + "projekte_anzeigen_detail.php", projectHeader);
    routes.getXml(kBase + "projekte_positionen_anzeigen.php", positionsList);
    routes.postXml(kBase + "projekte_speichern.php", saveHeader);
    routes.postXml(kBase + "projekte_positionen_speichern.php", savePositions);
    routes.postXml(kBase + "projekte_bearbeiter_loeschen.php", releaseLock);
    routes.postXml(kBase + "projekte_abschliessen_bestellung.php", submitOrder);
    routes.postXml(kBase + "projekte_kundenadressen_anzeigen.php", addressList);
    routes.postXml(kBase + "projekte_kundenadressen_anzeigen_detail.php", addressDetail);
}

} // namespace portal
