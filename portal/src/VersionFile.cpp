/*
 * Builds an INI text with CR LF line ends from three queries: the data version, the numbered list
 * of series, and then one section per document.
 */
#include "VersionFile.h"

#include <SQLiteCpp/Statement.h>

namespace portal {

std::string versionFile(SQLite::Database &db)
{
    const std::string eol = "\r\n";
    // Without a stored version the file says 1.
    SQLite::Statement version(db, "SELECT wert FROM einstellungen WHERE schluessel = 'Version'");
    std::string text = "[Einstellungen]" + eol
        + "Version=" + (version.executeStep() ? version.getColumn(0).getString() : "1") + eol + eol
        + "[BUECHER]" + eol;

    SQLite::Statement series(db, "SELECT code, titel FROM serien ORDER BY position");
    // The number is counted here and not stored, so it shifts when a series is put before others.
    // The first series gives BUCH1 with its code and BUCH1TITEL with its title.
    for (int n = 1; series.executeStep(); ++n) {
        const std::string number = std::to_string(n);
        text.append("BUCH").append(number).append("=").append(series.getColumn(0).getString());
        text.append(eol);
        text.append("BUCH").append(number).append("TITEL=").append(series.getColumn(1).getString());
        text.append(eol);
    }

    // The join brings in the order of the series and leaves out documents whose series does not
    // exist. A section's name is d.art, d.serie and d.nummer run together.
    SQLite::Statement documents(
        db,
        "SELECT d.art, d.serie, d.nummer, d.version, d.url, d.bild FROM dokumente d "
        "JOIN serien s ON s.code = d.serie ORDER BY s.position, d.art, d.nummer");
    while (documents.executeStep()) {
        text.append(eol).append("[").append(documents.getColumn(0).getString());
        text.append(documents.getColumn(1).getString()).append(documents.getColumn(2).getString());
        text.append("]").append(eol);
        text += "VERSION=" + documents.getColumn(3).getString() + eol;
        text += "URL=" + documents.getColumn(4).getString() + eol;
        text += "BILD=" + documents.getColumn(5).getString() + eol;
    }
    return text;
}

} // namespace portal
