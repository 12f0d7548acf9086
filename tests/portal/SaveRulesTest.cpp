// Rules of saving positions: the portal's own prices, whole saves only.
#include "PortalSession.h"

#include <gtest/gtest.h>

namespace {

const QString kProjekte = QStringLiteral("/programm/funktionen_xml/projekte/");

// One row of a positions save; empty values are not sent.
struct Row
{
    QString typ;
    QString artikelid;
    QString menge;
    QString massx;
    QString massy;
    QString werte; // eigenschaftenwerte
    QString betrag;
    QString text;
};

// Leaves the article fields empty. An amount is given just for a row that states its own, such as
// the subtotal of 0.04.
Row textRow(const QString &typ, const QString &text, const QString &betrag = {})
{
    return { typ, {}, {}, {}, {}, {}, betrag, text };
}
// The amount comes last and is optional because it is the client's claim: tests pass it to show
// that it has no say in the price.
Row articleRow(const QString &typ, const QString &id, const QString &menge,
               const QString &massx = {}, const QString &massy = {}, const QString &werte = {},
               const QString &betrag = {})
{
    return { typ, id, menge, massx, massy, werte, betrag, {} };
}

// GoogleTest builds this fixture anew for each test, so each gets its own dealer session, while
// the portal behind it is shared. The helpers therefore pass project ids around instead of keeping
// one, and a test looks only at the project it has created.
class SaveRulesTest : public ::testing::Test
{
protected:
    PortalSession dealer { sharedPortal(), kDealer1, kPassword1 }; // 30 % discount
    const QString workstation = QStringLiteral("K10001@REGELN");

    static QString path(const char *endpoint) { return kProjekte + QString::fromLatin1(endpoint); }

    // Searches the field Artikelnummer and takes the ID of the first data record, as record 0 is
    // the header. Position rows need this ID: the number itself is refused as "artikelid".
    QString articleId(const char *number)
    {
        const Answer found = dealer.postAnswer(
            QStringLiteral("/programm/funktionen_xml/artikel/artikel_anzeigen.php"),
            { { QStringLiteral("feld"), QStringLiteral("Artikelnummer") },
              { QStringLiteral("begriff"), QString::fromLatin1(number) } });
        return found.record(1).field(QStringLiteral("ID"));
    }
    // A new project of the dealer, opened for editing on the test's workstation.
    QString openProject(const QString &type, const QString &commission)
    {
        const Answer created
            = dealer.postAnswer(path("projekte_erstellen.php"),
                                { { QStringLiteral("dokumentenbezeichnung"), type },
                                  { QStringLiteral("komission"), commission } });
        const QString id = created.header().field(QStringLiteral("ErstelltID"));
        // The workstation given here is the one that every later save, completion and release in
        // these tests sends as "bearbeiter", so they all act as the same editor.
        dealer.postAnswer(
            path("projekte_anzeigen_detail.php"),
            { { QStringLiteral("id"), id }, { QStringLiteral("bearbeiter"), workstation } });
        return id;
    }
    // Releases the editor before deleting, in that order. Both answers are ignored, so clean-up
    // doesn't affect a test's result.
    void closeProject(const QString &id)
    {
        dealer.post(
            path("projekte_bearbeiter_loeschen.php"),
            { { QStringLiteral("id"), id }, { QStringLiteral("bearbeiter"), workstation } });
        dealer.post(path("projekte_loeschen.php"), { { QStringLiteral("id"), id } });
    }
    // Rows numbered as given: numbers[i] is the number of rows[i].
    FormFields saveFields(const QString &id, const std::vector<Row> &rows,
                          const std::vector<int> &numbers = {})
    {
        FormFields fields { { QStringLiteral("id"), id },
                            { QStringLiteral("benutzer"), kDealer1 },
                            { QStringLiteral("bearbeiter"), workstation } };
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row &row = rows[i];
            // The number becomes the suffix of every field name of the row. With numbers { 1, 2, 4
            // } the third row is sent as typ4, artikelid4 and so on; without numbers it is typ3.
            // When numbers are given, there must be at least one for each row.
            const QString n = QString::number(numbers.empty() ? int(i) + 1 : numbers[i]);
            fields.set(QStringLiteral("typ") + n, row.typ);
            // Counts the rows as they stand in the vector, whatever their suffix: the third row
            // under number 4 sends posindex4 = 3. A numbering case thus breaks the field names
            // alone and leaves the order values intact.
            fields.set(QStringLiteral("posindex") + n, QString::number(i + 1));
            fields.set(QStringLiteral("artikelid") + n, row.artikelid);
            fields.set(QStringLiteral("menge") + n, row.menge);
            fields.set(QStringLiteral("massx") + n, row.massx);
            fields.set(QStringLiteral("massy") + n, row.massy);
            fields.set(QStringLiteral("eigenschaftenwerte") + n, row.werte);
            fields.set(QStringLiteral("betragnetto") + n, row.betrag);
            fields.set(QStringLiteral("text") + n, row.text);
        }
        return fields;
    }
    Answer save(const FormFields &fields)
    {
        return dealer.postAnswer(path("projekte_positionen_speichern.php"), fields);
    }
    // Returns the answer as text, so that two calls can be compared whole and any changed field
    // shows up. Tests that need single fields parse it with Answer and the root name "Positionen".
    QString positions(const QString &id)
    {
        return dealer.get(path("projekte_positionen_anzeigen.php?id=") + id);
    }
    QString listedTotal(const QString &id)
    {
        const Answer all
            = dealer.postAnswer(path("projekte_anzeigen.php"),
                                { { QStringLiteral("limit"), QStringLiteral("0,100") } });
        // Starts at 1 because recordCount() includes the header record. A project missing from the
        // answer gives a null string, which can't match an expected amount.
        for (int i = 1; i < all.recordCount(); ++i) {
            if (all.record(i).field(QStringLiteral("ID")) == id)
                return all.record(i).field(QStringLiteral("BetragNetto"));
        }
        return QString();
    }
};

// Every article row claims 0.01, and each expected amount differs from that, so a claimed price
// that got through would show at its row. The test then follows the same project through a header
// save and the completed order, where the prices must still hold.
TEST_F(SaveRulesTest, AnOrderSavedAtOneCentCarriesThePortalsPrices)
{
    const QString id = openProject(QStringLiteral("1"), QStringLiteral("Ein-Cent-Bestellung"));
    const QString cent = QStringLiteral("0.01");
    const std::vector<Row> rows {
        textRow(QStringLiteral("10"), QStringLiteral("Erdgeschoss")),
        // (29 + 2.50) x 0.7 = 22.05 per piece; a property line cannot change the quantity
        articleRow(QStringLiteral("1"), articleId("HS-1-B"), QStringLiteral("2"), {}, {},
                   QStringLiteral("anzahl\t0,01\r\n"), cent),
        // 8.68 per metre, 2 m, 3 pieces
        articleRow(QStringLiteral("2"), articleId("FS-20-A"), QStringLiteral("3"),
                   QStringLiteral("200"), {}, {}, cent),
        // anthrazit, key in another case: 58.46 per piece, 3 pieces
        articleRow(QStringLiteral("3"), articleId("RP-39-PU"), QStringLiteral("3,0"),
                   QStringLiteral("120"), QStringLiteral("150"),
                   QStringLiteral("Farbe\tanthrazit\r\n"), cent),
        // size class with radio motor and a note
        articleRow(QStringLiteral("4"), articleId("KM-Lum-250"), QStringLiteral("1"),
                   QStringLiteral("390"), QStringLiteral("250"),
                   QStringLiteral("antrieb\tFunkmotor\r\nbemerkung\tHöhe 2,5 m\r\n"), cent),
        textRow(QStringLiteral("0"), QStringLiteral("Montage bauseits")),
        textRow(QStringLiteral("12"), QStringLiteral("Zwischensumme"), QStringLiteral("0.04")),
    };
    const Answer saved = save(saveFields(id, rows));
    // Stops the test here on a refusal, with the portal's message in the output, since all later
    // checks read the saved rows.
    ASSERT_EQ(saved.header().field(QStringLiteral("Fehler")), QStringLiteral("0"))
        << saved.header().field(QStringLiteral("Fehlermeldung")).toStdString();

    const Answer back(positions(id), QStringLiteral("Positionen"));
    ASSERT_EQ(back.recordCount(), 1 + 7);
    // Row by row: 22.05 x 2 = 44.10, 8.68 x 2 m x 3 = 52.08 and 58.46 x 3 = 175.38. The 44,10 also
    // shows that the property line "anzahl 0,01" did not replace the quantity of 2. The text rows
    // keep what they sent: nothing gives 0,00 and the subtotal stays 0,04.
    const char *const amounts[] = { "0,00", "44,10", "52,08", "175,38", "1484,00", "0,00", "0,04" };
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(back.record(n).field(QStringLiteral("BetragNetto")),
                  QString::fromLatin1(amounts[n - 1]))
            << "Position " << n;
    EXPECT_EQ(back.record(2).field(QStringLiteral("Menge")), QStringLiteral("2,00"));

    // The list shows the sum of the article rows, and a header save cannot set its own.
    const QString total = QStringLiteral("1755,56 &euro;");
    EXPECT_EQ(listedTotal(id), total);
    // The header save is accepted although it carries an amount. The proof that the 0.04 was
    // ignored is the unchanged total read afterwards, not the error code.
    EXPECT_EQ(dealer
                  .postAnswer(path("projekte_speichern.php"),
                              { { QStringLiteral("id"), id },
                                { QStringLiteral("bearbeiter"), workstation },
                                { QStringLiteral("betragnetto"), QStringLiteral("0.04") } })
                  .header()
                  .field(QStringLiteral("Fehler")),
              QStringLiteral("0"));
    EXPECT_EQ(listedTotal(id), total);

    // Completing the order is a further step at which amounts could change, so both the total and
    // one single position are read again after it.
    EXPECT_EQ(dealer
                  .postAnswer(path("projekte_abschliessen_bestellung.php"),
                              { { QStringLiteral("id"), id },
                                { QStringLiteral("bearbeiter"), workstation } })
                  .header()
                  .field(QStringLiteral("Fehler")),
              QStringLiteral("0"));
    EXPECT_EQ(listedTotal(id), total);
    EXPECT_EQ(Answer(positions(id), QStringLiteral("Positionen"))
                  .record(5)
                  .field(QStringLiteral("BetragNetto")),
              QStringLiteral("1484,00"));
}

TEST_F(SaveRulesTest, ASaveWithBrokenNumberingChangesNothing)
{
    const QString id = openProject(QStringLiteral("0"), QStringLiteral("Lückenhaft"));
    const Row text = textRow(QStringLiteral("0"), QStringLiteral("Zeile"));
    const Row article = articleRow(QStringLiteral("1"), articleId("HS-1-B"), QStringLiteral("1"));
    // The stored order is text, article, text, while the refused saves below send article, text,
    // text. The order matters: all the same rows in the same order would look unchanged even if a
    // save had gone through.
    ASSERT_EQ(
        save(saveFields(id, { text, article, text })).header().field(QStringLiteral("Fehler")),
        QStringLiteral("0"));
    const QString before = positions(id);
    const QString total = listedTotal(id);
    // Pins the starting total to one piece at 22.05, so the later comparisons can't succeed on two
    // empty strings.
    EXPECT_EQ(total, QStringLiteral("22,05 &euro;"));

    const struct
    {
        const char *name;
        std::vector<int> numbers;
        // Added beside the three correctly numbered rows. "typ03" reads as number 3 again, and
        // "TYP4" would be the next row but for its case; both must lead to a refusal rather than
        // be skipped.
        QString stray; // one more typ field, when set
    } cases[] = {
        { "a gap", { 1, 2, 4 }, {} },
        { "numbered from 2", { 2, 3, 4 }, {} },
        { "numbered from 0", { 0, 1, 2 }, {} },
        { "beyond the last possible row", { 1, 2, 5000 }, {} },
        { "a leading zero", { 1, 2, 3 }, QStringLiteral("typ03") },
        { "another case", { 1, 2, 3 }, QStringLiteral("TYP4") },
    };
    for (const auto &c : cases) {
        FormFields fields = saveFields(id, { article, text, text }, c.numbers);
        if (!c.stray.isEmpty())
            fields.set(c.stray, QStringLiteral("0"));
        const Answer refused = save(fields);
        EXPECT_EQ(refused.header().field(QStringLiteral("Fehler")), QStringLiteral("1")) << c.name;
        EXPECT_TRUE(refused.header()
                        .field(QStringLiteral("Fehlermeldung"))
                        .startsWith(QStringLiteral("Die Positionen sind nicht lückenlos")))
            << c.name;
        // Checked within the loop, so each case starts from the same stored state and a failure
        // names the case that changed it. The total alone would not do, as the sent rows also add
        // up to 22.05.
        EXPECT_EQ(positions(id), before) << c.name;
        EXPECT_EQ(listedTotal(id), total) << c.name;
    }

    // No rows at all is a save that deletes every position.
    EXPECT_EQ(save(saveFields(id, {})).header().field(QStringLiteral("Fehler")),
              QStringLiteral("0"));
    // Just the header record is left.
    EXPECT_EQ(Answer(positions(id), QStringLiteral("Positionen")).recordCount(), 1);
    EXPECT_EQ(listedTotal(id), QStringLiteral("0,00 &euro;"));
    closeProject(id);
}

// The bad row stands between a valid text row and a valid article row. The stored project holds
// the article alone, so saving even the text row before the refusal would change the positions.
TEST_F(SaveRulesTest, APositionThatCannotBePricedRefusesTheSave)
{
    const QString id = openProject(QStringLiteral("0"), QStringLiteral("Unbepreisbar"));
    const Row text = textRow(QStringLiteral("0"), QStringLiteral("Zeile"));
    const Row article = articleRow(QStringLiteral("1"), articleId("HS-1-B"), QStringLiteral("1"));
    ASSERT_EQ(save(saveFields(id, { article })).header().field(QStringLiteral("Fehler")),
              QStringLiteral("0"));
    const QString before = positions(id);
    const QString total = listedTotal(id);

    const QString blind = articleId("RP-39-PU");
    // Each case fails for a different reason: a width of 400 against a limit of 350, an unknown
    // colour, a negative quantity whose amount fits it (-2 x 22.05 = -44.10), a well-formed ID
    // without an article, and an article number where an ID belongs.
    const struct
    {
        Row row;
        const char *message;
    } cases[] = {
        { articleRow(QStringLiteral("3"), blind, QStringLiteral("1"), QStringLiteral("400"),
                     QStringLiteral("150")),
          "Position 2: Die Breite von 400 cm liegt außerhalb des lieferbaren Bereichs von 40 bis "
          "350 cm." },
        { articleRow(QStringLiteral("3"), blind, QStringLiteral("1"), QStringLiteral("120"),
                     QStringLiteral("150"), QStringLiteral("farbe\tpink\r\n")),
          "Position 2: Der Wert \"pink\" ist für \"Farbe\" nicht lieferbar." },
        { articleRow(QStringLiteral("1"), articleId("HS-1-B"), QStringLiteral("-2"), {}, {}, {},
                     QStringLiteral("-44.10")),
          "Position 2: Die Anzahl \"-2\" ist keine gültige positive Zahl." },
        { articleRow(QStringLiteral("1"), QStringLiteral("999999"), QStringLiteral("1")),
          "Position 2: Der Artikel 999999 ist nicht vorhanden." },
        { articleRow(QStringLiteral("1"), QStringLiteral("RP-39-PU"), QStringLiteral("1")),
          "Position 2: \"artikelid\" ist keine gültige Nummer." },
    };
    for (const auto &c : cases) {
        const Answer refused = save(saveFields(id, { text, c.row, article }));
        EXPECT_EQ(refused.header().field(QStringLiteral("Fehler")), QStringLiteral("1"))
            << c.message;
        // The whole message is compared, including "Position 2", which ties the refusal to the bad
        // row and not to its valid neighbours.
        EXPECT_EQ(refused.header().field(QStringLiteral("Fehlermeldung")),
                  QString::fromUtf8(c.message));
        EXPECT_EQ(positions(id), before) << c.message;
        EXPECT_EQ(listedTotal(id), total) << c.message;
    }
    closeProject(id);
}

} // namespace
