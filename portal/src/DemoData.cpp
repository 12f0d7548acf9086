#include "DemoData.h"

#include "DemoCatalogue.h"
#include "Fields.h"
#include "Passwords.h"
#include "PriceCalculator.h"
#include "PropertyDefinitions.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <map>
#include <string>
#include <vector>

namespace portal {
namespace {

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

void insertDirectories(SQLite::Database &db, const std::vector<Directory> &directories,
                       long long parent, std::map<std::string, long long> &ids)
{
    SQLite::Statement insert(
        db, "INSERT INTO verzeichnisse (oberliste_id, name, position) VALUES (?, ?, ?)");
    int position = 0;
    for (const Directory &directory : directories) {
        insert.bind(1, static_cast<int64_t>(parent));
        insert.bind(2, directory.name);
        insert.bind(3, ++position);
        insert.exec();
        insert.reset();
        const long long id = db.getLastInsertRowid();
        ids[directory.name] = id;
        insertDirectories(db, directory.children, id, ids);
    }
}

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
        article.bind(1, demo.number);
        article.bind(2, demo.orderNumber);
        article.bind(3, encodeEntities(demo.text));
        article.bind(4, encodeEntities(demo.html));
        article.bind(5, demo.picture);
        article.bind(6, static_cast<int64_t>(directories.at(demo.directory)));
        article.bind(7,
                     static_cast<int64_t>(
                         demo.secondDirectory.empty() ? 0 : directories.at(demo.secondDirectory)));
        article.bind(8, demo.priceType);
        article.bind(9, demo.listPrice);
        article.bind(10, demo.minWidth);
        article.bind(11, demo.maxWidth);
        article.bind(12, demo.minHeight);
        article.bind(13, demo.maxHeight);
        article.bind(14, demo.ownProduction ? 1 : 0);
        article.exec();
        article.reset();
        const long long id = db.getLastInsertRowid();
        articleIds[demo.number] = id;

        int position = 0;
        for (const DemoProperty &p : demo.properties) {
            property.bind(1, static_cast<int64_t>(id));
            property.bind(2, ++position);
            property.bind(3, p.name);
            property.bind(4, p.type);
            property.bind(5, p.values);
            property.exec();
            property.reset();
            for (const auto &[value, amount] : p.surcharges) {
                surcharge.bind(1, static_cast<int64_t>(id));
                surcharge.bind(2, p.name);
                surcharge.bind(3, value);
                surcharge.bind(4, amount);
                surcharge.exec();
                surcharge.reset();
            }
        }
        for (const DemoSizeClass &size : demo.sizeClasses) {
            sizeClass.bind(1, static_cast<int64_t>(id));
            sizeClass.bind(2, size.upToWidth);
            sizeClass.bind(3, size.upToHeight);
            sizeClass.bind(4, size.price);
            sizeClass.exec();
            sizeClass.reset();
        }
    }
}

void insertAccessories(SQLite::Database &db, const std::map<std::string, long long> &articleIds)
{
    SQLite::Statement insert(
        db, "INSERT OR IGNORE INTO zubehoer (artikel_id, zubehoer_id) VALUES (?, ?)");
    for (const auto &[article, accessory] : demoAccessories()) {
        insert.bind(1, static_cast<int64_t>(articleIds.at(article)));
        insert.bind(2, static_cast<int64_t>(articleIds.at(accessory)));
        insert.exec();
        insert.reset();
    }
}

void insertFiles(SQLite::Database &db, const std::map<std::string, long long> &articleIds)
{
    SQLite::Statement insert(
        db,
        "INSERT INTO dateien (id, artikel_id, art, titel, dateiname, erstellt, vorschau) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const DemoFile &file : demoArticleFiles()) {
        insert.bind(1, static_cast<int64_t>(file.id));
        insert.bind(2, static_cast<int64_t>(articleIds.at(file.article)));
        insert.bind(3, file.picture ? "bild" : "anlage");
        insert.bind(4, file.title);
        insert.bind(5, file.fileName);
        insert.bind(6, file.created);
        insert.bind(7, file.picture ? 1 : 0);
        insert.exec();
        insert.reset();
    }
}

long long insertDealer(SQLite::Database &db, const DemoDealer &dealer)
{
    SQLite::Statement insert(
        db,
        "INSERT INTO haendler (kundennummer, passwort_hash, firma, anschrift, rabatt) "
        "VALUES (?, ?, ?, ?, ?)");
    insert.bind(1, dealer.customerNumber);
    insert.bind(2, hashPassword(dealer.password));
    insert.bind(3, dealer.company);
    insert.bind(4, encodeEntities(dealer.address));
    insert.bind(5, dealer.discountPercent);
    insert.exec();
    const long long id = db.getLastInsertRowid();

    SQLite::Statement address(db,
                              "INSERT INTO lieferadressen (haendler_id, name, strasse, plz, ort, "
                              "ortsteil, land, telefon) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (const DemoAddress &a : dealer.deliveryAddresses) {
        address.bind(1, static_cast<int64_t>(id));
        address.bind(2, encodeEntities(a.name));
        address.bind(3, a.street);
        address.bind(4, a.postcode);
        address.bind(5, a.city);
        address.bind(6, a.district);
        address.bind(7, a.country);
        address.bind(8, a.phone);
        address.exec();
        address.reset();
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
    SQLite::Statement total(db, "UPDATE projekte SET betrag_netto = ? WHERE id = ?");

    for (const DemoProject &demo : dealer.projects) {
        project.bind(1, static_cast<int64_t>(dealerId));
        project.bind(2, demo.order ? "Bestellung" : "Angebot");
        project.bind(3, demo.date);
        project.bind(4, demo.commission);
        project.bind(5, demo.clerk);
        project.bind(6, demo.delivery);
        project.bind(7, encodeEntities(dealer.address));
        project.bind(8, demo.submitted ? 1 : 0);
        project.bind(9, demo.submitted ? 1 : 0);
        project.bind(10, demo.lockedBy);
        project.exec();
        project.reset();
        const long long projectId = db.getLastInsertRowid();

        double net = 0, subtotal = 0;
        int index = 0, number = 0;
        for (const DemoPosition &row : demo.positions) {
            position.bind(1, static_cast<int64_t>(projectId));
            position.bind(2, ++index);
            position.bind(3, row.type);
            double amount = 0;
            std::string text = encodeEntities(row.text);
            if (!row.article.empty()) {
                const long long articleId = articleIds.at(row.article);
                PriceRequest request { articleId,
                                       { { "anzahl", germanNumber(row.quantity) },
                                         { "massx", germanNumber(row.width) },
                                         { "massy", germanNumber(row.height) } } };
                std::string values;
                for (const auto &[key, value] : row.properties) {
                    request.fields[key] = value;
                    values += key + "\t" + value + "\r\n";
                }
                const PriceResult price = calculatePrice(db, request, dealer.discountPercent);
                SQLite::Statement type(db, "SELECT preisart FROM artikel WHERE id = ?");
                type.bind(1, static_cast<int64_t>(articleId));
                type.executeStep();
                position.bind(3, type.getColumn(0).getString());
                position.bind(4, listenCode(loadProperties(db, articleId)));
                position.bind(5, std::to_string(articleId));
                position.bind(6, values);
                char nummer[16];
                std::snprintf(nummer, sizeof nummer, "%03d", ++number);
                position.bind(7, nummer);
                position.bind(8, row.article);
                text = price.beschreibung;
                amount = price.netTotal;
                net += amount;
                subtotal += amount;
            } else {
                if (row.type == "12" || row.type == "13") {
                    amount = row.type == "12" ? subtotal : net;
                    subtotal = 0;
                }
                position.bind(4, "");
                position.bind(5, "");
                position.bind(6, "");
                position.bind(7, "");
                position.bind(8, "");
            }
            position.bind(9, text);
            const bool isArticle = !row.article.empty();
            position.bind(10, isArticle ? row.quantity : 0.0);
            position.bind(11, isArticle ? row.width : 0.0);
            position.bind(12, isArticle ? row.height : 0.0);
            position.bind(13, amount);
            position.exec();
            position.reset();
        }
        total.bind(1, net);
        total.bind(2, static_cast<int64_t>(projectId));
        total.exec();
        total.reset();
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
        series.bind(1, ++position);
        series.bind(2, s.code);
        series.bind(3, s.title);
        series.exec();
        series.reset();
        for (const DemoDocument &d : s.documents) {
            document.bind(1, s.code);
            document.bind(2, d.kind);
            document.bind(3, d.number);
            document.bind(4, d.title);
            document.bind(5, d.pdfPath);
            document.bind(6, d.coverPath);
            document.exec();
            document.reset();
        }
    }
    SQLite::Statement news(db, "INSERT INTO neuigkeiten (datum, text) VALUES (?, ?)");
    for (const auto &[date, text] : demoNews()) {
        news.bind(1, date);
        news.bind(2, text);
        news.exec();
        news.reset();
    }
    db.exec("INSERT INTO einstellungen (schluessel, wert) VALUES ('Version', '1')");
}

} // namespace

void seedDemoData(SQLite::Database &db)
{
    SQLite::Transaction transaction(db);
    std::map<std::string, long long> directories;
    insertDirectories(db, kDirectories, 0, directories);
    std::map<std::string, long long> articleIds;
    insertArticles(db, directories, articleIds);
    insertAccessories(db, articleIds);
    insertFiles(db, articleIds);
    for (const DemoDealer &dealer : demoDealers())
        insertProjects(db, insertDealer(db, dealer), dealer, articleIds);
    insertLibrary(db);
    transaction.commit();
}

} // namespace portal
