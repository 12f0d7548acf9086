/*
 * Seeds the demo rows inside one transaction, with each table group written by its own helper. Ids
 * flow forward through two maps: directory names lead to row ids for the articles, and article
 * numbers lead to row ids for accessories, files and project positions, so directories must come
 * first and articles before whatever refers to them. Lookups use map::at, so a catalogue entry
 * naming an unknown directory or article throws and the transaction rolls back. Project positions
 * are priced from the database itself, which is why they follow the articles and their surcharges.
 */
#include "DemoData.h"

#include "DemoCatalogue.h"
#include "Fields.h"
#include "Passwords.h"
#include "PriceCalculator.h"
#include "PropertyDefinitions.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <SQLiteCpp/VariadicBind.h>
#include <map>
#include <string>
#include <vector>

namespace portal {
namespace {

// Runs a prepared statement once with these values and makes it ready for the next row.
template<typename... Values> void insertRow(SQLite::Statement &statement, const Values &...values)
{
    // Values go to the placeholders by position, starting at 1, so the argument order at a call
    // must match the column list of its statement. A surplus value throws; a placeholder without a
    // value is stored as NULL.
    SQLite::bind(statement, values...);
    statement.exec();
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so the next
    // row would fail without this.
    statement.reset();
}

// A node of the directory tree; an empty child list ends a branch. Names must be unique across the
// whole tree, because articles find their directory by name alone.
struct Directory
{
    const char *name;
    std::vector<Directory> children;
};

// Three levels: area, group, kind.
const std::vector<Directory> kDirectories {
    { "Rollläden",
      { { "Rollladenpanzer", { { "Aluminium-Profile", {} }, { "Kunststoff-Profile", {} } } },
        { "Führungsschienen", {} },
        { "Rollladenkästen", {} },
        { "Gurte und Gurtwickler", { { "Gurte", {} }, { "Gurtwickler", {} } } } } },
    { "Antriebe und Steuerungen",
      { { "Rohrmotoren", { { "Mechanische Endlage", {} }, { "Funkmotoren", {} } } },
        { "Steuerungen", { { "Handsender", {} }, { "Zeitschaltuhren", {} } } } } },
    { "Sonnenschutz",
      { { "Markisen", { { "Kassettenmarkisen", {} }, { "Gelenkarmmarkisen", {} } } },
        { "Markisentücher", {} },
        { "Raffstoren und Jalousien", {} } } },
    { "Insektenschutz",
      { { "Spannrahmen", {} },
        { "Drehrahmen und Pendeltüren", {} },
        { "Insektenschutzrollos", {} } } },
    { "Zubehör",
      { { "Lager und Adapter", {} }, { "Endleisten und Stopfen", {} }, { "Kleinteile", {} } } },
};

// Writes one level of siblings and descends into each node before going on to the next. A parent
// row is stored before its children because they need its id; parent 0 marks the top level.
void insertDirectories(SQLite::Database &db, const std::vector<Directory> &directories,
                       long long parent, std::map<std::string, long long> &ids)
{
    SQLite::Statement insert(
        db, "INSERT INTO verzeichnisse (oberliste_id, name, position) VALUES (?, ?, ?)");
    // Positions restart at 1 below each parent: "Antriebe und Steuerungen" is 2 at the top level,
    // while its child "Rohrmotoren" is 1 again.
    int position = 0;
    for (const Directory &directory : directories) {
        insertRow(insert, static_cast<int64_t>(parent), directory.name, ++position);
        // Must be read before the recursion, whose inserts change the last row id.
        const long long id = db.getLastInsertRowid();
        ids[directory.name] = id;
        insertDirectories(db, directory.children, id, ids);
    }
}

// Stores each article with its properties, surcharges and size classes, and fills articleIds for
// the later steps. The directory map has to be complete by then.
void insertArticles(SQLite::Database &db, const std::map<std::string, long long> &directories,
                    std::map<std::string, long long> &articleIds)
{
    SQLite::Statement article(
        db,
        "INSERT INTO artikel (artikelnummer, bestellnummer, beschreibung, webshop_beschreibung, "
        "webshop_bild, verzeichnis1, verzeichnis2, preisart, grundpreis, min_breite, max_breite, "
        "min_hoehe, max_hoehe, eigenproduktion) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    SQLite::Statement property(db,
                               "INSERT INTO eigenschaften (artikel_id, position, name, typ, werte) "
                               "VALUES (?, ?, ?, ?, ?)");
    SQLite::Statement surcharge(
        db, "INSERT INTO aufpreise (artikel_id, eigenschaft, wert, betrag) VALUES (?, ?, ?, ?)");
    SQLite::Statement sizeClass(db,
                                "INSERT INTO groessenklassen (artikel_id, bis_breite, bis_hoehe, "
                                "preis) VALUES (?, ?, ?, ?)");

    for (const DemoArticle &demo : demoArticles()) {
        // No second directory is stored as 0, whereas a misspelt name throws.
        const long long secondDirectory
            = demo.secondDirectory.empty() ? 0 : directories.at(demo.secondDirectory);
        insertRow(article, demo.number, demo.orderNumber, encodeEntities(demo.text),
                  encodeEntities(demo.html), demo.picture,
                  static_cast<int64_t>(directories.at(demo.directory)),
                  static_cast<int64_t>(secondDirectory), demo.priceType, demo.listPrice,
                  demo.minWidth, demo.maxWidth, demo.minHeight, demo.maxHeight,
                  demo.ownProduction ? 1 : 0);
        // Taken right after the article row, since the property and surcharge rows below move the
        // last row id on.
        const long long id = db.getLastInsertRowid();
        articleIds[demo.number] = id;

        int position = 0;
        for (const DemoProperty &p : demo.properties) {
            insertRow(property, static_cast<int64_t>(id), ++position, p.name, p.type, p.values);
            for (const auto &[value, amount] : p.surcharges) {
                // A surcharge is tied to its property by article id and property name, not by the
                // property's row id, so renaming a property has to change both tables.
                insertRow(surcharge, static_cast<int64_t>(id), p.name, value, amount);
            }
        }
        // There is no position column here, so the catalogue order survives only as insertion
        // order.
        for (const DemoSizeClass &size : demo.sizeClasses) {
            insertRow(sizeClass, static_cast<int64_t>(id), size.upToWidth, size.upToHeight,
                      size.price);
        }
    }
}

// Runs after the whole range is stored, because an accessory may stand later in the catalogue than
// the article it belongs to.
void insertAccessories(SQLite::Database &db, const std::map<std::string, long long> &articleIds)
{
    // OR IGNORE skips a pair that breaks a uniqueness constraint instead of throwing and undoing
    // the whole seeding.
    SQLite::Statement insert(
        db, "INSERT OR IGNORE INTO zubehoer (artikel_id, zubehoer_id) VALUES (?, ?)");
    for (const auto &[article, accessory] : demoAccessories()) {
        insertRow(insert, static_cast<int64_t>(articleIds.at(article)),
                  static_cast<int64_t>(articleIds.at(accessory)));
    }
}

// The ids come from the catalogue rather than from SQLite because DemoFiles builds the file names
// on disk from the same ids.
void insertFiles(SQLite::Database &db, const std::map<std::string, long long> &articleIds)
{
    SQLite::Statement insert(
        db,
        "INSERT INTO dateien (id, artikel_id, art, titel, dateiname, erstellt, vorschau) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const DemoFile &file : demoArticleFiles()) {
        // DemoFile::preview defaults to true even for attachments, so it counts only together with
        // picture.
        insertRow(insert, static_cast<int64_t>(file.id),
                  static_cast<int64_t>(articleIds.at(file.article)),
                  file.picture ? "bild" : "anlage", file.title, file.fileName, file.created,
                  file.picture && file.preview ? 1 : 0);
    }
}

// Stores the dealer with the delivery addresses and returns the new row id, which insertProjects
// needs as the owner of the projects.
long long insertDealer(SQLite::Database &db, const DemoDealer &dealer)
{
    SQLite::Statement insert(
        db,
        "INSERT INTO haendler (kundennummer, passwort_hash, firma, anschrift, rabatt) "
        "VALUES (?, ?, ?, ?, ?)");
    // The plain password from the catalogue is hashed here and does not reach the table.
    insertRow(insert, dealer.customerNumber, hashPassword(dealer.password), dealer.company,
              encodeEntities(dealer.address), dealer.discountPercent);
    // Read before the address rows are inserted, as they would replace the last row id.
    const long long id = db.getLastInsertRowid();

    SQLite::Statement address(db,
                              "INSERT INTO lieferadressen (haendler_id, name, strasse, plz, ort, "
                              "ortsteil, land, telefon) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (const DemoAddress &a : dealer.deliveryAddresses) {
        insertRow(address, static_cast<int64_t>(id), encodeEntities(a.name), a.street, a.postcode,
                  a.city, a.district, a.country, a.phone);
    }
    return id;
}

// Priced with the same calculation the portal answers with, so that the demo projects agree
// with what the client computes when it reprices a position.
void insertProjects(SQLite::Database &db, long long dealerId, const DemoDealer &dealer,
                    const std::map<std::string, long long> &articleIds)
{
    SQLite::Statement project(
        db,
        "INSERT INTO projekte (haendler_id, dokumentenbezeichnung, datum, komission, "
        "sachbearbeiter, lieferart, kundenanschrift, abgeschlossen, bestellt, bearbeiter) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    SQLite::Statement position(
        db,
        "INSERT INTO positionen (projekt_id, posindex, typ, eigenschaften, artikel_id, "
        "eigenschaftenwerte, nummer, matchcode, text, menge, massx, massy, betrag_netto) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The project row is written before its positions, which need its id, so the net total can
    // only be added afterwards.
    SQLite::Statement total(db, "UPDATE projekte SET betrag_netto = ? WHERE id = ?");

    for (const DemoProject &demo : dealer.projects) {
        // One flag, submitted, sets both abgeschlossen and bestellt; the demo data has no project
        // where the two differ.
        insertRow(project, static_cast<int64_t>(dealerId), demo.order ? "Bestellung" : "Angebot",
                  demo.date, demo.commission, demo.clerk, demo.delivery,
                  encodeEntities(dealer.address), demo.submitted ? 1 : 0, demo.submitted ? 1 : 0,
                  demo.lockedBy);
        const long long projectId = db.getLastInsertRowid();

        // net runs over the whole project, subtotal only since the last sum row.
        double net = 0, subtotal = 0;
        // index counts every row, articleRows only those with an article, so text and sum rows
        // leave no gap in the visible numbering.
        int index = 0, articleRows = 0;
        for (const DemoPosition &row : demo.positions) {
            // Text rows and server rows carry only their text and, for subtotals, an amount.
            std::string type = row.type, definitions, articleId, values, nummer, matchcode;
            std::string text = encodeEntities(row.text);
            double quantity = 0, width = 0, height = 0, amount = 0;
            // The article number decides the branch, not the type: with an article set, the row's
            // own type and text are replaced below.
            if (!row.article.empty()) {
                const long long id = articleIds.at(row.article);
                PriceRequest request { id,
                                       { { "anzahl", germanNumber(row.quantity) },
                                         { "massx", germanNumber(row.width) },
                                         { "massy", germanNumber(row.height) } } };
                // Properties join the quantity and the two sizes in the same fields, so a property
                // with the key "massx" would overwrite the width. The same pairs are stored as
                // text, key and value parted by a tab and each pair closed by CR LF.
                for (const auto &[key, value] : row.properties) {
                    request.fields[key] = value;
                    values.append(key).append("\t").append(value).append("\r\n");
                }
                const PriceResult price = calculatePrice(db, request, dealer.discountPercent);
                // The position type of an article row is the article's price type, read back as
                // text. The row exists because its id came from insertArticles.
                SQLite::Statement priceType(db, "SELECT preisart FROM artikel WHERE id = ?");
                priceType.bind(1, static_cast<int64_t>(id));
                priceType.executeStep();
                type = priceType.getColumn(0).getString();
                definitions = listenCode(loadProperties(db, id));
                articleId = std::to_string(id);
                char number[16];
                // Gives "001" for the first article row and "012" for the twelfth; from 1000 on
                // the number simply grows wider.
                std::snprintf(number, sizeof number, "%03d", ++articleRows);
                nummer = number;
                matchcode = row.article;
                text = price.beschreibung;
                quantity = row.quantity;
                width = row.width;
                height = row.height;
                amount = price.netTotal;
                net += amount;
                subtotal += amount;
            } else if (row.type == "12" || row.type == "13") {
                // Articles of 100 and 50, a "12", an article of 30 and a "13" give 150 for the
                // subtotal and 180 for the project subtotal. Both kinds restart the subtotal,
                // while net runs on.
                amount = row.type == "12" ? subtotal : net;
                subtotal = 0;
            }
            insertRow(position, static_cast<int64_t>(projectId), ++index, type, definitions,
                      articleId, values, nummer, matchcode, text, quantity, width, height, amount);
        }
        // Sum rows did not add to net, so their amounts are not counted twice.
        insertRow(total, net, static_cast<int64_t>(projectId));
    }
}

void insertLibrary(SQLite::Database &db)
{
    SQLite::Statement series(db, "INSERT INTO serien (position, code, titel) VALUES (?, ?, ?)");
    SQLite::Statement document(
        db,
        "INSERT INTO dokumente (serie, art, nummer, version, titel, url, bild) "
        "VALUES (?, ?, ?, 1, ?, ?, ?)");
    int position = 0;
    for (const DemoSeries &s : demoSeries()) {
        insertRow(series, ++position, s.code, s.title);
        for (const DemoDocument &d : s.documents) {
            // Documents point to their series by its code, not by row id, so the codes must be
            // distinct.
            insertRow(document, s.code, d.kind, d.number, d.title, d.pdfPath, d.coverPath);
        }
    }
    SQLite::Statement news(db, "INSERT INTO neuigkeiten (datum, text) VALUES (?, ?)");
    for (const auto &[date, text] : demoNews()) {
        insertRow(news, date, text);
    }
    db.exec("INSERT INTO einstellungen (schluessel, wert) VALUES ('Version', '1')");
}

} // namespace

void seedDemoData(SQLite::Database &db)
{
    // Rolls back in its destructor unless commit was reached, so an exception in any step leaves
    // no half-filled database.
    SQLite::Transaction transaction(db);
    std::map<std::string, long long> directories;
    insertDirectories(db, kDirectories, 0, directories);
    std::map<std::string, long long> articleIds;
    insertArticles(db, directories, articleIds);
    insertAccessories(db, articleIds);
    insertFiles(db, articleIds);
    // insertDealer runs first, as its result is an argument, so the dealer row exists before the
    // projects that refer to it.
    for (const DemoDealer &dealer : demoDealers())
        insertProjects(db, insertDealer(db, dealer), dealer, articleIds);
    insertLibrary(db);
    transaction.commit();
}

} // namespace portal
