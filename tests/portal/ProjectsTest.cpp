/*
 * Tests the projects of a dealer, which are quotes and orders, through their life on the portal:
 * listing, opening, locking, saving the header and positions, submission and deletion. Two
 * sessions for different dealers show that neither reaches the other's data. Opening a project
 * through header() also takes its lock for a workstation, and saving works only for the holder, so
 * the order of calls matters in nearly every test. Changes stay on the portal, so tests release
 * locks and delete what they create where the rules allow it.
 */
#include "PortalSession.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

const QString kProjekte = QStringLiteral("/programm/funktionen_xml/projekte/");

// Both sessions exist in every test, so a test can switch dealers in the middle and check one
// dealer's action from the other's side.
class ProjectsTest : public ::testing::Test
{
protected:
    PortalSession dealer { sharedPortal(), kDealer1, kPassword1 };
    PortalSession other { sharedPortal(), kDealer2, kPassword2 };

    static QString path(const char *endpoint) { return kProjekte + QString::fromLatin1(endpoint); }

    Answer list(PortalSession &session, const QString &limit)
    {
        // The second sort part brings its own leading comma, so that both together read "Datum
        // DESC,ID DESC". The id settles the order of projects with the same date, which keeps the
        // pages stable.
        return session.postAnswer(path("projekte_anzeigen.php"),
                                  { { QStringLiteral("limit"), limit },
                                    { QStringLiteral("order1"), QStringLiteral("Datum DESC") },
                                    { QStringLiteral("order2"), QStringLiteral(",ID DESC") } });
    }
    // The dealer's projects by commission, from the whole list.
    QString projectId(PortalSession &session, const QString &commission)
    {
        // Looks through at most 100 projects and takes the first match, so the commissions used in
        // the tests have to be unique.
        const Answer all = list(session, QStringLiteral("0,100"));
        for (int i = 1; i < all.recordCount(); ++i) {
            if (all.record(i).field(QStringLiteral("Komission")) == commission)
                return all.record(i).field(QStringLiteral("ID"));
        }
        // An empty id means that there is no such project. Some tests use this as a check that a
        // project is gone.
        return QString();
    }
    // More than a read: if the project is free, the call locks it for this workstation.
    // "Bearbeiter" in the answer names the holder, which is another workstation if the project was
    // already locked. Whoever calls this must therefore release the lock again.
    Answer header(PortalSession &session, const QString &id, const QString &workstation,
                  const QString &user = kDealer1)
    {
        return session.postAnswer(path("projekte_anzeigen_detail.php"),
                                  { { QStringLiteral("id"), id },
                                    { QStringLiteral("benutzer"), user },
                                    { QStringLiteral("bearbeiter"), workstation } });
    }
    Answer positions(PortalSession &session, const QString &id)
    {
        return Answer(session.get(path("projekte_positionen_anzeigen.php?id=") + id),
                      QStringLiteral("Positionen"));
    }
    // Type "0" makes a quote and "1" an order. The id is returned even if the check fails, because
    // ASSERT cannot be used in a function with a return value. A caller that wants to save must
    // open the project with header() first.
    QString createProject(const QString &type, const QString &commission)
    {
        const Answer created = dealer.postAnswer(
            path("projekte_erstellen.php"),
            { { QStringLiteral("benutzer"), kDealer1 },
              { QStringLiteral("dokumentenbezeichnung"), type },
              { QStringLiteral("komission"), commission },
              { QStringLiteral("sachbearbeiter"), QStringLiteral("Frau Jäger") },
              { QStringLiteral("lieferart"), QStringLiteral("2") } });
        EXPECT_EQ(created.header().field(QStringLiteral("Erstellt")), QStringLiteral("1"));
        return created.header().field(QStringLiteral("ErstelltID"));
    }
    // Takes the raw text of a request and returns its error flag: 1 for a refusal, 0 for success.
    static int fehler(const QString &answer)
    {
        return Answer(answer, QStringLiteral("x")).header().integerField(QStringLiteral("Fehler"));
    }
};

TEST_F(ProjectsTest, ListIsPagedSortedAndColouredPerDealer)
{
    const Answer first = list(dealer, QStringLiteral("0,5"));
    EXPECT_EQ(first.header().integerField(QStringLiteral("DatensaetzeGefiltert")), 12);
    EXPECT_EQ(first.recordCount(), 1 + 5);
    // Of 12 projects, only 12 - 10 = 2 are left behind offset 10, although five are asked for.
    const Answer rest = list(dealer, QStringLiteral("10,5"));
    EXPECT_EQ(rest.recordCount(), 1 + 2);

    QStringList dates;
    const Answer all = list(dealer, QStringLiteral("0,30"));
    for (int i = 1; i < all.recordCount(); ++i) {
        const QString date = all.record(i).field(QStringLiteral("Datum"));
        // Turns the date around so that comparing texts compares dates: 24.12.2026 becomes
        // 20261224.
        dates.append(date.mid(6, 4) + date.mid(3, 2) + date.mid(0, 2));
        const QString designation = all.record(i).field(QStringLiteral("Dokumentenbezeichnung"));
        const QString background = all.record(i).field(QStringLiteral("FarbeHintergrund"));
        EXPECT_TRUE(designation == QStringLiteral("Angebot")
                    || designation == QStringLiteral("Bestellung"));
        // The submitted order has to be tested first. It is also a "Bestellung" and would
        // otherwise be expected in the colour of the open orders. A colour is one decimal number
        // with eight bits per channel, so the quotes' 16777215 is 255 in all three, which is
        // white.
        if (all.record(i).field(QStringLiteral("Komission"))
            == QStringLiteral("Büro Dr. Weiß & Partner"))
            EXPECT_EQ(background,
                      QString::number(220 * 65536 + 245 * 256 + 220)); // the submitted order
        else if (designation == QStringLiteral("Angebot"))
            EXPECT_EQ(background, QStringLiteral("16777215"));
        else
            EXPECT_EQ(background, QString::number(205 * 65536 + 250 * 256 + 255));
        // The currency sign is still an entity after parsing, and it has a blank before it.
        EXPECT_TRUE(
            all.record(i).field(QStringLiteral("BetragNetto")).endsWith(QStringLiteral(" &euro;")));
    }
    // Sorting a copy and comparing allows equal dates next to each other, which a strict
    // comparison of neighbours would reject.
    QStringList sorted = dates;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    EXPECT_EQ(dates, sorted);

    EXPECT_EQ(list(other, QStringLiteral("0,30"))
                  .header()
                  .integerField(QStringLiteral("DatensaetzeGefiltert")),
              12);
    // Both dealers have 12 projects, so equal counts alone could mean that they see the same list.
    // The ids of the newest ones tell the lists apart.
    EXPECT_NE(list(other, QStringLiteral("0,1")).record(1).field(QStringLiteral("ID")),
              list(dealer, QStringLiteral("0,1")).record(1).field(QStringLiteral("ID")));

    // Covers letters, a missing second number, text after a valid window, a negative offset and a
    // window of no rows. The whole value must have the form offset, count.
    for (const QString &limit :
         { QStringLiteral("a,b"), QStringLiteral("0"), QStringLiteral("0,5; DROP TABLE projekte"),
           QStringLiteral("-1,5"), QStringLiteral("0,0") })
        EXPECT_EQ(fehler(dealer.post(path("projekte_anzeigen.php"),
                                     { { QStringLiteral("limit"), limit } })),
                  1)
            << limit.toStdString();
    // The sort field is refused if it is anything but a permitted order; a subquery would be valid
    // SQL in that place.
    EXPECT_EQ(fehler(dealer.post(path("projekte_anzeigen.php"),
                                 { { QStringLiteral("order1"),
                                     QStringLiteral("(SELECT kundennummer FROM haendler)") } })),
              1);
    // After the refused requests, the 12 projects and the header record are still there.
    EXPECT_EQ(list(dealer, QStringLiteral("0,30")).recordCount(), 13);
}

TEST_F(ProjectsTest, ADealerCannotTouchAnotherDealersProject)
{
    // The id is looked up by its owner, since the other dealer's list does not contain it.
    const QString foreign = projectId(dealer, QStringLiteral("Praxis Öztürk"));
    ASSERT_FALSE(foreign.isEmpty());
    // The message says that the project does not exist and not that it belongs to someone else, so
    // it does not reveal that the id is in use.
    const QString refused = QStringLiteral("Das Projekt %1 ist nicht vorhanden.").arg(foreign);
    const FormFields byId { { QStringLiteral("id"), foreign },
                            { QStringLiteral("bearbeiter"), QStringLiteral("K10002@PC") } };
    // All six endpoints get the same fields, among them those that save, delete or submit. Each
    // must check the owner before anything else, or its message would differ from the expected
    // one.
    for (const char *endpoint :
         { "projekte_anzeigen_detail.php", "projekte_speichern.php",
           "projekte_positionen_speichern.php", "projekte_loeschen.php",
           "projekte_bearbeiter_loeschen.php", "projekte_abschliessen_bestellung.php" }) {
        const Answer answer(other.post(path(endpoint), byId), QString::fromLatin1(endpoint));
        EXPECT_EQ(answer.header().field(QStringLiteral("Fehlermeldung")), refused) << endpoint;
    }
    EXPECT_EQ(Answer(other.get(path("projekte_positionen_anzeigen.php?id=") + foreign),
                     QStringLiteral("x"))
                  .header()
                  .field(QStringLiteral("Fehlermeldung")),
              refused);
    // This request names no project. It releases locks, and the other dealer's call must not
    // disturb the owner's projects.
    other.get(path("projekte_freigeben.php"));

    // Still there, unlocked, with its positions.
    const Answer mine = header(dealer, foreign, QStringLiteral("K10001@PRUEF"));
    // The owner gets the lock at once. If one of the refused requests had locked the project for
    // K10002@PC, that name would stand here.
    EXPECT_EQ(mine.header().field(QStringLiteral("Bearbeiter")), QStringLiteral("K10001@PRUEF"));
    EXPECT_EQ(positions(dealer, foreign).recordCount(), 1 + 12);
    // Gives the project back unlocked, so that other tests can open or delete it.
    dealer.post(path("projekte_bearbeiter_loeschen.php"),
                { { QStringLiteral("id"), foreign },
                  { QStringLiteral("bearbeiter"), QStringLiteral("K10001@PRUEF") } });
}

TEST_F(ProjectsTest, TheLockBelongsToOneWorkstation)
{
    const QString id = projectId(dealer, QStringLiteral("Fam. Bäumer Terrasse"));
    // The first workstation to open the free project becomes its holder.
    EXPECT_EQ(header(dealer, id, QStringLiteral("K10001@PC1"))
                  .header()
                  .field(QStringLiteral("Bearbeiter")),
              QStringLiteral("K10001@PC1"));
    // The second workstation gets an answer and no error, but with the first one as the holder. A
    // client has to compare the name with its own to know whether it may save.
    EXPECT_EQ(header(dealer, id, QStringLiteral("K10001@PC2"))
                  .header()
                  .field(QStringLiteral("Bearbeiter")),
              QStringLiteral("K10001@PC1"));

    // The answer is not looked at, because a release that changes nothing is not reported here.
    // Its effect shows in the next header() call, which takes the lock if it is free.
    const auto release = [&](const QString &workstation) {
        dealer.post(path("projekte_bearbeiter_loeschen.php"),
                    { { QStringLiteral("id"), id },
                      { QStringLiteral("benutzer"), kDealer1 },
                      { QStringLiteral("bearbeiter"), workstation } });
    };
    release(QStringLiteral("K10001@PC2")); // not the holder: nothing happens
    // A third workstation asks. Had the release by PC2 worked, PC3 would now be the holder.
    EXPECT_EQ(header(dealer, id, QStringLiteral("K10001@PC3"))
                  .header()
                  .field(QStringLiteral("Bearbeiter")),
              QStringLiteral("K10001@PC1"));
    release(QStringLiteral("k10001@pc1")); // the holder, in other case
    // The release in lower case worked, so workstation names are compared without regard to case,
    // and PC2 is now the holder.
    EXPECT_EQ(header(dealer, id, QStringLiteral("K10001@PC2"))
                  .header()
                  .field(QStringLiteral("Bearbeiter")),
              QStringLiteral("K10001@PC2"));

    // Saving needs the lock; the demo project locked by another workstation stays locked.
    const FormFields save { { QStringLiteral("id"), id },
                            { QStringLiteral("bearbeiter"), QStringLiteral("K10001@PC1") },
                            { QStringLiteral("komission"), QStringLiteral("geändert") } };
    // PC1 held the lock earlier but has released it, so its save must be refused.
    EXPECT_EQ(fehler(dealer.post(path("projekte_speichern.php"), save)), 1);
    const QString locked = projectId(dealer, QStringLiteral("Kita Sonnenschein"));
    // The demo data contains this lock, and opening the project from elsewhere neither takes it
    // over nor fails.
    EXPECT_EQ(header(dealer, locked, QStringLiteral("K10001@PC1"))
                  .header()
                  .field(QStringLiteral("Bearbeiter")),
              QStringLiteral("K10001@WERKSTATT-PC"));

    // A project open elsewhere is not deleted under the editor's feet.
    const Answer refused(
        dealer.post(path("projekte_loeschen.php"), { { QStringLiteral("id"), locked } }),
        QStringLiteral("x"));
    EXPECT_EQ(
        refused.header().field(QStringLiteral("Fehlermeldung")),
        QStringLiteral("Das Projekt wird gerade von K10001@WERKSTATT-PC bearbeitet und kann nicht "
                       "gelöscht werden."));

    // Sent without an id or a workstation, this ends even a lock held by another workstation of
    // the same dealer. The next call proves it, as PC1 now gets the project.
    dealer.get(path("projekte_freigeben.php"));
    EXPECT_EQ(header(dealer, locked, QStringLiteral("K10001@PC1"))
                  .header()
                  .field(QStringLiteral("Bearbeiter")),
              QStringLiteral("K10001@PC1"));
    // The check above has just taken the lock for PC1, so it is released once more. The lock from
    // the demo data is not restored.
    dealer.get(path("projekte_freigeben.php"));
}

TEST_F(ProjectsTest, NineHundredNinetyNinePositionsSurviveARoundTrip)
{
    const QString id = createProject(QStringLiteral("0"), QStringLiteral("Großauftrag 999"));
    const QString workstation = QStringLiteral("K10001@LAST");
    // Called only for the lock, without which the positions could not be saved.
    header(dealer, id, workstation);

    // Keeps each row as it was sent, for the comparison afterwards. Rows are initialised by
    // position, so the order of these members must match the initialiser in the loop.
    struct Row
    {
        QString typ, format, textoriginal, massartikel, eigenschaften, artikelid, werte, lager,
            nummer, matchcode, text;
        QString menge, massx, massy, betrag;
    };
    // Article rows are of an article priced per piece; the portal stores its own price for them,
    // which its price calculation tells for each quantity used.
    const QString article = dealer.articleId(QStringLiteral("HS-1-B"));
    // Remembers the price for each quantity. The rows use only seven different quantities, 1.50 to
    // 7.50, so seven price requests serve 900 article rows.
    QHash<QString, QString> prices;
    const auto portalPrice = [&](const QString &quantity) {
        if (const auto known = prices.constFind(quantity); known != prices.constEnd())
            return *known;
        return prices[quantity]
            = dealer
                  .postAnswer(
                      QStringLiteral("/programm/funktionen_xml/artikel/artikel_preisberechnen.php"),
                      { { QStringLiteral("id"), article }, { QStringLiteral("anzahl"), quantity } })
                  .header()
                  .field(QStringLiteral("PreisVKNetto"));
    };
    std::vector<Row> rows;
    FormFields fields { { QStringLiteral("id"), id },
                        { QStringLiteral("benutzer"), kDealer1 },
                        { QStringLiteral("bearbeiter"), workstation } };
    for (int n = 1; n <= 999; ++n) {
        // Every tenth row is a text row of type 0 without article or properties, which makes 99 of
        // them. The others run through the types 1 to 4.
        const bool isText = n % 10 == 0;
        // The texts mix umlauts, typographic quotes, entities and an escaped line break, and the
        // property values contain tabs and CR LF, so a fault in encoding or escaping on the way in
        // or out shows up as a difference.
        Row row { isText ? QStringLiteral("0") : QString::number(1 + n % 4),
                  QString::number(n % 3),
                  QStringLiteral("Original %1 &amp; mehr").arg(n),
                  QStringLiteral("0"),
                  isText ? QString()
                         : QStringLiteral(
                             "1,&quot;Farbe&quot;,&quot;FESTE LISTE&quot;,&quot;weiß;grau&quot;,,"),
                  isText ? QString() : article,
                  isText ? QString() : QStringLiteral("farbe\tgrau\r\nbemerkung\tÄ%1\r\n").arg(n),
                  QString(),
                  QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')),
                  QStringLiteral("M-%1").arg(n),
                  QStringLiteral("Zeile %1 &lt;br&gt;Straße „Süd“ &euro;").arg(n),
                  QStringLiteral("%1.50").arg(n % 7 + 1),
                  QStringLiteral("%1.00").arg(100 + n),
                  QStringLiteral("%1.25").arg(50 + n % 9),
                  QStringLiteral("%1.99").arg(n * 3) };
        // The row number is appended to each field name, such as menge17. With 16 fields per row
        // this makes 999 x 16 = 15984 fields, plus the three for the project, in one request.
        const QString s = QString::number(n);
        fields.set(QStringLiteral("typ") + s, row.typ);
        fields.set(QStringLiteral("format") + s, row.format);
        fields.set(QStringLiteral("posindex") + s, s);
        fields.set(QStringLiteral("textoriginal") + s, row.textoriginal);
        fields.set(QStringLiteral("massartikel") + s, row.massartikel);
        fields.set(QStringLiteral("eigenschaften") + s, row.eigenschaften);
        fields.set(QStringLiteral("artikelid") + s, row.artikelid);
        fields.set(QStringLiteral("eigenschaftenwerte") + s, row.werte);
        fields.set(QStringLiteral("lagerbuchungen") + s, row.lager);
        fields.set(QStringLiteral("nummer") + s, row.nummer);
        fields.set(QStringLiteral("matchcode") + s, row.matchcode);
        fields.set(QStringLiteral("text") + s, row.text);
        fields.set(QStringLiteral("menge") + s, row.menge);
        fields.set(QStringLiteral("massx") + s, row.massx);
        fields.set(QStringLiteral("massy") + s, row.massy);
        // The amount is sent for all rows, but the portal keeps it only for text rows.
        fields.set(QStringLiteral("betragnetto") + s, row.betrag);
        rows.push_back(row);
    }
    EXPECT_EQ(fehler(dealer.post(path("projekte_positionen_speichern.php"), fields)), 0);

    const Answer saved = positions(dealer, id);
    // Must stop the test if it fails, because the loop below reads every record up to 999.
    ASSERT_EQ(saved.recordCount(), 1 + 999);
    // Numbers are sent with a point and come back with a comma. The parameter is a copy, since
    // replace() changes the string in place.
    const auto comma = [](QString number) { return number.replace(u'.', u','); };
    for (int n = 1; n <= 999; ++n) {
        // The rows are counted from 0, while data records start at 1 behind the header record.
        const Row &row = rows[size_t(n - 1)];
        const AnswerRecord record = saved.record(n);
        const bool isText = row.typ == u"0";
        // Row 10 is a text row and gets its own 30.99 back as 30,99. Row 1 sent 3.99 but must show
        // the portal's price for a quantity of 2.50. Line ends in the property values are reduced
        // to LF here and in the actual value, so either kind passes.
        const std::pair<const char *, QString> expected[] = {
            { "Typ", row.typ },
            { "Format", row.format },
            { "PosIndex", QString::number(n) },
            { "TextOriginal", row.textoriginal },
            { "MassArtikel", row.massartikel },
            { "Eigenschaften", row.eigenschaften },
            { "ArtikelID", row.artikelid },
            { "EigenschaftenWerte",
              QString(row.werte).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) },
            { "Lagerbuchungen", row.lager },
            { "Nummer", row.nummer },
            { "Matchcode", row.matchcode },
            { "Text", row.text },
            { "Menge", comma(row.menge) },
            { "MassX", comma(row.massx) },
            { "MassY", comma(row.massy) },
            { "BetragNetto", isText ? comma(row.betrag) : portalPrice(row.menge) },
        };
        for (const auto &[name, value] : expected) {
            const QString actual = record.field(QString::fromLatin1(name))
                                       .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            // Stops at the first difference. One systematic error would otherwise be reported up
            // to 999 times for each field.
            ASSERT_EQ(actual, value) << "Position " << n << ", " << name;
        }
    }

    // A thousandth position is refused, and the 999 stay as they were.
    fields.set(QStringLiteral("typ1000"), QStringLiteral("0"));
    fields.set(QStringLiteral("posindex1000"), QStringLiteral("1000"));
    // The request still contains the 999 valid rows, so the additional one is the only thing that
    // can be wrong with it.
    EXPECT_EQ(fehler(dealer.post(path("projekte_positionen_speichern.php"), fields)), 1);
    // A bad number in the last row refuses the whole save.
    fields.set(QStringLiteral("typ1000"), QString());
    // The type of row 1000 was emptied just before, which leaves the unreadable quantity as the
    // thing under test. It stands in the last row, so a save that stored rows while still checking
    // them would already have changed the others.
    fields.set(QStringLiteral("menge999"), QStringLiteral("viel"));
    EXPECT_EQ(fehler(dealer.post(path("projekte_positionen_speichern.php"), fields)), 1);
    EXPECT_EQ(positions(dealer, id).recordCount(), 1 + 999);
    // Row 999 keeps its first quantity: 999 % 7 is 5, which makes 6.50, shown as 6,50. Nothing of
    // the refused save may remain.
    EXPECT_EQ(positions(dealer, id).record(999).field(QStringLiteral("Menge")),
              comma(rows[998].menge));

    // The lock is released first, because a project that is being edited cannot be deleted. The
    // deletion brings the dealer's list back to its former length.
    dealer.post(path("projekte_bearbeiter_loeschen.php"),
                { { QStringLiteral("id"), id }, { QStringLiteral("bearbeiter"), workstation } });
    dealer.post(path("projekte_loeschen.php"), { { QStringLiteral("id"), id } });
}

TEST_F(ProjectsTest, HeaderSaveOrderSubmissionAndDeletionRules)
{
    const QString id = createProject(QStringLiteral("1"), QStringLiteral("Bestellung Test"));
    const QString workstation = QStringLiteral("K10001@ORDER");
    // Opens the new order and takes the lock that the save below needs.
    const Answer opened = header(dealer, id, workstation);
    EXPECT_EQ(opened.header().field(QStringLiteral("Dokumentenbezeichnung")),
              QStringLiteral("Bestellung"));
    EXPECT_EQ(opened.header().field(QStringLiteral("Lieferart")), QStringLiteral("2"));
    // The lines of the address are joined by escaped br tags. The two in a row are an empty
    // address line, which is kept and not dropped.
    EXPECT_EQ(opened.header().field(QStringLiteral("Kundenanschrift")),
              QStringLiteral("Fensterbau Maier GmbH&lt;br&gt;Industriestraße "
                             "12&lt;br&gt;&lt;br&gt;72764 Reutlingen"));

    const Answer addresses = dealer.postAnswer(path("projekte_kundenadressen_anzeigen.php"),
                                               { { QStringLiteral("benutzer"), kDealer1 } });
    ASSERT_EQ(addresses.recordCount(), 1 + 3);
    const QString addressId = addresses.record(1).field(QStringLiteral("ID"));
    const Answer address = dealer.postAnswer(path("projekte_kundenadressen_anzeigen_detail.php"),
                                             { { QStringLiteral("id"), addressId } });
    EXPECT_EQ(address.header().field(QStringLiteral("ID")), addressId);
    // Another dealer's address is no address for this one.
    const Answer otherAddresses
        = other.postAnswer(path("projekte_kundenadressen_anzeigen.php"), {});
    // The id is a real one from the other dealer's own list, so the refusal is about the owner and
    // not about an unknown number.
    EXPECT_EQ(fehler(dealer.post(path("projekte_kundenadressen_anzeigen_detail.php"),
                                 { { QStringLiteral("id"),
                                     otherAddresses.record(1).field(QStringLiteral("ID")) } })),
              1);

    // Every field that should keep its value has to be in the request. The clerk is left out on
    // purpose, for the check below.
    EXPECT_EQ(
        fehler(dealer.post(
            path("projekte_speichern.php"),
            { { QStringLiteral("id"), id },
              { QStringLiteral("bearbeiter"), workstation },
              { QStringLiteral("adressid"), addressId },
              { QStringLiteral("komission"), QStringLiteral("Müller & Söhne") },
              { QStringLiteral("datum"), QStringLiteral("2026-12-24") },
              { QStringLiteral("lieferart"), QStringLiteral("1") },
              { QStringLiteral("adressanschrift"), QStringLiteral("Lager&lt;br&gt;Gewerbepark 4") },
              { QStringLiteral("betragnetto"), QStringLiteral("1234.50") } })),
        0);
    const Answer saved = header(dealer, id, workstation);
    EXPECT_EQ(saved.header().field(QStringLiteral("Komission")), QStringLiteral("Müller & Söhne"));
    // Dates are sent as year-month-day and come back as day.month.year.
    EXPECT_EQ(saved.header().field(QStringLiteral("Datum")), QStringLiteral("24.12.2026"));
    EXPECT_EQ(saved.header().field(QStringLiteral("AdressID")), addressId);
    // createProject() had entered "Frau Jäger".
    EXPECT_EQ(saved.header().field(QStringLiteral("Sachbearbeiter")),
              QString()); // absent means emptied

    // Submits the order. What follows depends on this step, as the same project could be saved
    // until now.
    dealer.post(path("projekte_abschliessen_bestellung.php"), { { QStringLiteral("id"), id } });
    const Answer closed = header(dealer, id, workstation);
    EXPECT_EQ(closed.header().field(QStringLiteral("IstAbgeschlossen")), QStringLiteral("1"));
    // The workstation is the one that saved successfully before, so the refusal comes from the
    // submission.
    EXPECT_EQ(fehler(dealer.post(
                  path("projekte_speichern.php"),
                  { { QStringLiteral("id"), id }, { QStringLiteral("bearbeiter"), workstation } })),
              1);
    const QString refusal
        = dealer.post(path("projekte_loeschen.php"), { { QStringLiteral("id"), id } });
    // The project has just been opened again by a workstation, yet the message must give the
    // submission as the reason and not the editing.
    EXPECT_EQ(
        Answer(refusal, QStringLiteral("x")).header().field(QStringLiteral("Fehlermeldung")),
        QStringLiteral("Bestellungen, die abgeschickt worden sind, können nicht gelöscht werden."));
    // The order stays in the dealer's list for good, since it cannot be deleted any more. Checks
    // that count this dealer's projects on the same portal have to run before this test.
    EXPECT_FALSE(projectId(dealer, QStringLiteral("Müller & Söhne")).isEmpty());

    // A quote is deleted, positions and all; a quote cannot be ordered.
    const QString quote = createProject(QStringLiteral("0"), QStringLiteral("Angebot zum Löschen"));
    EXPECT_EQ(fehler(dealer.post(path("projekte_abschliessen_bestellung.php"),
                                 { { QStringLiteral("id"), quote } })),
              1);
    // Works without a release, because the quote was never opened. It also shows that the refused
    // submission did not mark it as submitted, which would have blocked the deletion.
    EXPECT_EQ(
        fehler(dealer.post(path("projekte_loeschen.php"), { { QStringLiteral("id"), quote } })), 0);
    EXPECT_TRUE(projectId(dealer, QStringLiteral("Angebot zum Löschen")).isEmpty());
    // Only known document types are accepted; 7 is neither a quote nor an order.
    EXPECT_EQ(
        fehler(dealer.post(path("projekte_erstellen.php"),
                           { { QStringLiteral("dokumentenbezeichnung"), QStringLiteral("7") } })),
        1);
}

} // namespace
