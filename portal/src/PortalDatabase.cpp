#include "PortalDatabase.h"

#include <QString>
#include <sqlite3.h>

namespace portal {
namespace {

// Runs only while haendler is missing, so a table or column added here does not reach an existing
// database. Deleting a project removes its positionen by cascade; the other references have no
// cascade, so a dealer or article that is still referred to cannot be deleted. The links in
// verzeichnisse and artikel to a directory, adress_id in projekte and artikel_id in positionen are
// not declared as references, so SQLite does not check them.
const char *const kSchema = R"sql(
CREATE TABLE haendler (
    id INTEGER PRIMARY KEY,
    kundennummer TEXT NOT NULL UNIQUE,
    passwort_hash TEXT NOT NULL,
    firma TEXT NOT NULL,
    anschrift TEXT NOT NULL,          -- entity-encoded, lines joined by "&lt;br&gt;"
    rabatt REAL NOT NULL DEFAULT 0     -- percent off the list price
);
CREATE TABLE lieferadressen (
    id INTEGER PRIMARY KEY,
    haendler_id INTEGER NOT NULL REFERENCES haendler(id),
    name TEXT NOT NULL, strasse TEXT NOT NULL, plz TEXT NOT NULL, ort TEXT NOT NULL,
    ortsteil TEXT NOT NULL DEFAULT '', land TEXT NOT NULL DEFAULT 'Deutschland',
    telefon TEXT NOT NULL DEFAULT ''
);
CREATE TABLE verzeichnisse (
    id INTEGER PRIMARY KEY,
    oberliste_id INTEGER NOT NULL,    -- 0 at the top
    name TEXT NOT NULL,
    position INTEGER NOT NULL
);
CREATE TABLE artikel (
    id INTEGER PRIMARY KEY,
    artikelnummer TEXT NOT NULL UNIQUE,
    bestellnummer TEXT NOT NULL,
    beschreibung TEXT NOT NULL,       -- entity-encoded
    webshop_beschreibung TEXT NOT NULL,
    webshop_bild TEXT NOT NULL DEFAULT '',
    verzeichnis1 INTEGER NOT NULL, verzeichnis2 INTEGER NOT NULL DEFAULT 0,
    verzeichnis3 INTEGER NOT NULL DEFAULT 0,
    preisart INTEGER NOT NULL CHECK (preisart BETWEEN 1 AND 4),
    grundpreis REAL NOT NULL,         -- per piece, per metre or per square metre
    min_breite REAL NOT NULL DEFAULT 0, max_breite REAL NOT NULL DEFAULT 0,
    min_hoehe REAL NOT NULL DEFAULT 0, max_hoehe REAL NOT NULL DEFAULT 0,
    eigenproduktion INTEGER NOT NULL DEFAULT 0,
    gesperrt INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE groessenklassen (         -- price type 4: the first class that fits
    artikel_id INTEGER NOT NULL REFERENCES artikel(id),
    bis_breite REAL NOT NULL, bis_hoehe REAL NOT NULL, preis REAL NOT NULL
);
CREATE TABLE eigenschaften (
    artikel_id INTEGER NOT NULL REFERENCES artikel(id),
    position INTEGER NOT NULL,
    name TEXT NOT NULL,
    typ TEXT NOT NULL CHECK (typ IN ('FESTE LISTE', 'LISTE', 'TEXT')),
    werte TEXT NOT NULL,              -- values separated by ';'
    PRIMARY KEY (artikel_id, position)
);
CREATE TABLE aufpreise (               -- surcharge per price unit for one property value
    artikel_id INTEGER NOT NULL REFERENCES artikel(id),
    eigenschaft TEXT NOT NULL, wert TEXT NOT NULL, betrag REAL NOT NULL,
    PRIMARY KEY (artikel_id, eigenschaft, wert)
);
CREATE TABLE zubehoer (
    artikel_id INTEGER NOT NULL REFERENCES artikel(id),
    zubehoer_id INTEGER NOT NULL REFERENCES artikel(id),
    PRIMARY KEY (artikel_id, zubehoer_id)
);
CREATE TABLE favoriten (
    haendler_id INTEGER NOT NULL REFERENCES haendler(id),
    artikel_id INTEGER NOT NULL REFERENCES artikel(id),
    PRIMARY KEY (haendler_id, artikel_id)
);
CREATE TABLE dateien (                 -- product pictures and attachments
    id INTEGER PRIMARY KEY,
    artikel_id INTEGER NOT NULL REFERENCES artikel(id),
    art TEXT NOT NULL CHECK (art IN ('bild', 'anlage')),
    titel TEXT NOT NULL, dateiname TEXT NOT NULL, erstellt TEXT NOT NULL,
    vorschau INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE projekte (
    id INTEGER PRIMARY KEY,
    haendler_id INTEGER NOT NULL REFERENCES haendler(id),
    dokumentenbezeichnung TEXT NOT NULL CHECK (dokumentenbezeichnung IN ('Angebot', 'Bestellung')),
    datum TEXT NOT NULL,              -- YYYY-MM-DD
    komission TEXT NOT NULL DEFAULT '', sachbearbeiter TEXT NOT NULL DEFAULT '',
    lieferart INTEGER NOT NULL DEFAULT 0,
    kundenanschrift TEXT NOT NULL DEFAULT '',
    adress_id INTEGER NOT NULL DEFAULT 0, adressanschrift TEXT NOT NULL DEFAULT '',
    betrag_netto REAL NOT NULL DEFAULT 0,
    abgeschlossen INTEGER NOT NULL DEFAULT 0,
    bestellt INTEGER NOT NULL DEFAULT 0,
    bearbeiter TEXT NOT NULL DEFAULT ''   -- lock: customer number "@" computer name
);
CREATE TABLE positionen (
    id INTEGER PRIMARY KEY,
    projekt_id INTEGER NOT NULL REFERENCES projekte(id) ON DELETE CASCADE,
    posindex INTEGER NOT NULL,
    typ TEXT NOT NULL, format TEXT NOT NULL DEFAULT '', textoriginal TEXT NOT NULL DEFAULT '',
    massartikel TEXT NOT NULL DEFAULT '0', eigenschaften TEXT NOT NULL DEFAULT '',
    artikel_id TEXT NOT NULL DEFAULT '', eigenschaftenwerte TEXT NOT NULL DEFAULT '',
    lagerbuchungen TEXT NOT NULL DEFAULT '', nummer TEXT NOT NULL DEFAULT '',
    matchcode TEXT NOT NULL DEFAULT '', text TEXT NOT NULL DEFAULT '',
    menge REAL NOT NULL DEFAULT 0, massx REAL NOT NULL DEFAULT 0, massy REAL NOT NULL DEFAULT 0,
    betrag_netto REAL NOT NULL DEFAULT 0
);
CREATE INDEX positionen_projekt ON positionen(projekt_id, posindex);
CREATE TABLE serien (
    position INTEGER PRIMARY KEY,
    code TEXT NOT NULL UNIQUE, titel TEXT NOT NULL
);
CREATE TABLE dokumente (              -- catalogues and brochures of the version file
    serie TEXT NOT NULL REFERENCES serien(code),
    art TEXT NOT NULL CHECK (art IN ('KATALOG', 'PROSPEKT')),
    nummer INTEGER NOT NULL, version INTEGER NOT NULL DEFAULT 1,
    titel TEXT NOT NULL, url TEXT NOT NULL, bild TEXT NOT NULL,
    PRIMARY KEY (serie, art, nummer)
);
CREATE TABLE neuigkeiten (id INTEGER PRIMARY KEY, datum TEXT NOT NULL, text TEXT NOT NULL);
CREATE TABLE einstellungen (schluessel TEXT PRIMARY KEY, wert TEXT NOT NULL);
)sql";

// Implements fold(x) for SQL. The unnamed parameter is the argument count, which the registration
// fixes at one, so values[0] exists.
void foldFunction(sqlite3_context *context, int, sqlite3_value **values)
{
    // SQLite converts numbers to text here and keeps ownership of the buffer, so it must not be
    // freed or kept.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(values[0]));
    // NULL stays NULL, as with SQLite's own text functions, instead of turning into an empty
    // string.
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    const std::string folded = foldCase(text);
    // SQLITE_TRANSIENT makes SQLite copy the text at once; the local string is gone when this
    // function returns.
    sqlite3_result_text(context, folded.c_str(), int(folded.size()), SQLITE_TRANSIENT);
}

} // namespace

std::string foldCase(const std::string &text)
{
    // Takes and returns UTF-8: "TÜR" becomes "tür". Both sides of a comparison must be folded, or
    // upper case on one side prevents a match.
    return QString::fromStdString(text).toCaseFolded().toStdString();
}

// Creates the file if it does not exist. FULLMUTEX makes SQLite guard single calls on the
// connection; keeping several statements together is the job of the lock in locked().
PortalDatabase::PortalDatabase(const std::string &path)
    : m_db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_FULLMUTEX)
{
    m_db.exec("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA busy_timeout = 5000;");
    // The fourth parameter, true, declares the function deterministic, so SQLite may reuse a
    // result for equal input. foldFunction() must therefore depend on nothing but its argument.
    m_db.createFunction("fold", 1, true, nullptr, &foldFunction);
    // This one table stands for the whole schema.
    if (!m_db.tableExists("haendler")) {
        // If a statement throws, the destructor rolls everything back. Otherwise a half-built
        // schema could already contain haendler and pass for complete on the next start.
        SQLite::Transaction transaction(m_db);
        m_db.exec(kSchema);
        transaction.commit();
        // Set only after the commit, so a failed creation is never reported as a new database.
        m_isNew = true;
    }
}

} // namespace portal
