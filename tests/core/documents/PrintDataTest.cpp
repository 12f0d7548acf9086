/*
 * Checks how a document snapshot is turned into the records a print template reads, and how the
 * template file itself is found. One record holds the document's head data and one is made per
 * printed position, all values being text already formatted for print, with decimal commas and
 * bold tags. The helpers build a position row and read a field by name, so a test fills rows,
 * converts the whole list at once and looks at the records by index. Input that cannot be printed
 * is expected either as an empty result or as an exception whose message quotes the value.
 */
#include "core/documents/PrintData.h"

#include "core/answers/Errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Row = DocumentSnapshot::Row;

// Only the type and the text are required; the other columns default to empty text, which differs
// from "0" in what prints. The arguments are positional, so an amount without a price needs the
// empty strings before it, as in the subtotal rows below.
Row row(const char *typ, const char *text, const char *menge = "", const char *massX = "",
        const char *massY = "", const char *preis = "", const char *netto = "")
{
    Row r;
    r.typ = QString::fromUtf8(typ);
    r.text = QString::fromUtf8(text);
    r.menge = QString::fromUtf8(menge);
    r.massX = QString::fromUtf8(massX);
    r.massY = QString::fromUtf8(massY);
    r.stueckPreis = QString::fromUtf8(preis);
    r.betragNetto = QString::fromUtf8(netto);
    return r;
}

// Field names are plain Latin-1, while the values compared with them may hold umlauts and are
// therefore UTF-8 in the tests.
QString field(const PrintRecord &record, const char *name)
{
    return record.value(QString::fromLatin1(name));
}

TEST(PrintDataTest, TheDocumentRecordAndItsAddresses)
{
    DocumentSnapshot snapshot;
    snapshot.dokumentenbezeichnung = QStringLiteral(" Angebot ");
    snapshot.datum = QStringLiteral("13.12.2026");
    snapshot.komission = QStringLiteral("  Neubau Berger ");
    snapshot.betragNetto = QStringLiteral("2291,55");
    snapshot.kundenanschrift = QStringLiteral("\r\nBauzentrum Weller\r\nIndustriestr. 4\r\n");
    snapshot.sachbearbeiter = QStringLiteral("Frau Kuhn ");
    snapshot.lieferart = QStringLiteral("Paketdienst");
    const PrintRecord record = PrintData::documentRecord(snapshot);

    // The line breaks before and after the address are dropped, and the CR LF between its lines
    // becomes a single CR.
    EXPECT_EQ(field(record, "RgAnschrift"), QStringLiteral("Bauzentrum Weller\rIndustriestr. 4"));
    // The snapshot sets nothing for this field, and it stays empty instead of repeating the
    // address above.
    EXPECT_TRUE(field(record, "AdAnschrift").isEmpty());
    EXPECT_EQ(field(record, "Dokumenttyp"), QStringLiteral("Angebot"));
    EXPECT_EQ(field(record, "Komission"), QStringLiteral("Neubau Berger"));
    EXPECT_EQ(field(record, "SummeEUR"), QStringLiteral("2291,55"));
    EXPECT_EQ(field(record, "Sachbearbeiter"), QStringLiteral("Frau Kuhn"));
    EXPECT_EQ(field(record, "Versand"), QStringLiteral("Paketdienst"));
    // Number and order of the fields are both pinned: 39, from RgAnschrift to EUUstID. The
    // assertion ends the test before first() and last() are called on a list of another size.
    ASSERT_EQ(record.fields().size(), 39);
    EXPECT_EQ(record.fields().first().first, QStringLiteral("RgAnschrift"));
    EXPECT_EQ(record.fields().last().first, QStringLiteral("EUUstID"));
}

TEST(PrintDataTest, EachKindOfPositionAsItPrints)
{
    // With massArtikel at "1" the dimensions take the place of the text: "Schiene" with 120 prints
    // as "Maß : 120,00 cm", and the missing second dimension leaves out the "x" part.
    Row dimensioned = row("2", "Schiene", "1", "120", "", "0", "0");
    dimensioned.massArtikel = QStringLiteral("1");
    // massArtikel is "0" here, yet the dimensions print, because the text itself asks for them:
    // 100 and 50,5 go in where {PosAbmessungen} stands, each with two decimals.
    Row placeholder
        = row("3", "Panzer {PosAbmessungen}, anthrazit", "2", "100", "50,5", "58,46", "116,92");
    placeholder.massArtikel = QStringLiteral("0");
    placeholder.nummer = QStringLiteral("002");
    placeholder.artikelnummer = QStringLiteral("RP-39-PU");
    const QList<Row> rows { row("0", "Erdgeschoss"),
                            dimensioned,
                            placeholder,
                            row("10", "Terrasse"),
                            row("11", "Summe Terrasse", "", "", "", "", "1484"),
                            row("12", "", "", "", "", "", "0"),
                            row("13", "", "", "", "", "", "2291,55"),
                            row("", "übersprungen"),
                            row("1", "Handsender", "0", "100", "100", "22,05", "0") };
    const QList<PrintRecord> records = PrintData::positionRecords(rows);
    // Nine rows go in and the one with the empty type is left out, so from there on a record's
    // index is one less than its row's: records[7] comes from rows[8].
    ASSERT_EQ(records.size(), 8); // rows after an empty one still print

    EXPECT_EQ(field(records[0], "Bezeichnung"), QStringLiteral("Erdgeschoss"));
    EXPECT_TRUE(field(records[0], "Pos").isEmpty());
    EXPECT_EQ(field(records[1], "Bezeichnung"), QStringLiteral("Maß : 120,00 cm"));
    EXPECT_TRUE(field(records[1], "EP").isEmpty()); // zero prints as nothing
    EXPECT_EQ(field(records[2], "Bezeichnung"),
              QStringLiteral("Panzer Maß : 100,00 x 50,50 cm, anthrazit"));
    EXPECT_EQ(field(records[2], "Pos"), QStringLiteral("002"));
    EXPECT_EQ(field(records[2], "Menge"), QStringLiteral("2,00"));
    EXPECT_EQ(field(records[2], "EP"), QStringLiteral("58,46"));
    EXPECT_EQ(field(records[2], "GP"), QStringLiteral("116,92"));
    EXPECT_EQ(field(records[2], "Artikelnummer"), QStringLiteral("<b>RP-39-PU</b>\n"));
    EXPECT_EQ(field(records[3], "Bezeichnung"), QStringLiteral("<b>Terrasse</b>"));
    EXPECT_EQ(field(records[4], "GP"), QStringLiteral("<b>1484,00</b>"));
    EXPECT_EQ(field(records[5], "Bezeichnung"), QStringLiteral("<b>Zwischensumme</b>"));
    // The zero amount is blanked like any other, but the bold tags of a subtotal row stay around
    // the empty text.
    EXPECT_EQ(field(records[5], "GP"), QStringLiteral("<b></b>"));
    EXPECT_EQ(field(records[6], "Bezeichnung"), QStringLiteral("<b>Projekt-Zwischensumme</b>"));
    EXPECT_EQ(field(records[7], "Menge"), QStringLiteral("0,00")); // a zero quantity prints
    EXPECT_TRUE(field(records[7], "GP").isEmpty());
    EXPECT_TRUE(field(records[7], "Artikelnummer").isEmpty());
}

TEST(PrintDataTest, NoPositionsWithoutAFirstOneAndNoNumberStopsTheDocument)
{
    // An empty type in the first row ends the whole list, whereas the same row further down is
    // merely skipped.
    EXPECT_TRUE(PrintData::positionRecords({ row("", ""), row("1", "später") }).isEmpty());
    // The exception is caught by hand because its message matters: it has to quote the text that
    // could not be read as a number.
    try {
        PrintData::positionRecords({ row("1", "Motor", "zwei") });
        ADD_FAILURE() << "a quantity that is no number printed";
    } catch (const QuendraError &error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("„zwei“")));
    }
    // A type that is not known is an error, unlike an empty one.
    EXPECT_THROW(PrintData::positionRecords({ row("x", "?") }), QuendraError);
}

TEST(PrintDataTest, TheTemplateIsFoundWhateverItsCase)
{
    // The folder and its files are removed when this object goes out of scope. The files are
    // empty, since the search goes by name alone.
    QTemporaryDir folder;
    for (const char *name : { "angebot.fr3", "Bestellung.FR3" }) {
        QFile file(QDir(folder.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The name found keeps the case it has on disk, not the case that was asked for.
    EXPECT_EQ(
        QFileInfo(PrintData::templateFile(folder.path(), QStringLiteral("Angebot"))).fileName(),
        QStringLiteral("angebot.fr3"));
    EXPECT_EQ(
        QFileInfo(PrintData::templateFile(folder.path(), QStringLiteral("bestellung"))).fileName(),
        QStringLiteral("Bestellung.FR3"));
    // No match gives an empty path rather than an exception, and so does a name that carries a
    // path.
    EXPECT_TRUE(PrintData::templateFile(folder.path(), QStringLiteral("Rechnung")).isEmpty());
    EXPECT_TRUE(PrintData::templateFile(folder.path(), QStringLiteral("../angebot")).isEmpty());
}

} // namespace
