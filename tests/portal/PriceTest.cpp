/*
 * Checks the portal's price calculation against prices worked out by hand, for articles priced per
 * piece, per metre, per square metre and by size class, and then the inputs it has to refuse.
 * Tables of cases are run through one request helper that turns an article number into an id. The
 * dealer's discount comes from the login, so the same article is also priced for a second dealer.
 */
#include "PortalSession.h"

#include <gtest/gtest.h>

namespace {

const QString kPreis
    = QStringLiteral("/programm/funktionen_xml/artikel/artikel_preisberechnen.php");

// One request with its expected answer, written as the portal formats it, with a decimal comma.
// The unit price leads to the piece price, and that times the quantity to the net price: three
// rails of 200 cm at 8,68 per metre cost 17,36 each and 52,08 together. For articles priced per
// piece or by size class, unit and piece price are the same.
struct PriceCase
{
    const char *name;
    const char *article;
    FormFields fields; // besides id
    const char *perPiece;
    const char *net;
    const char *perUnit;
    // Only a part of the description, which may contain further properties.
    const char *descriptionPart;
};

class PriceTest : public ::testing::Test
{
protected:
    PortalSession dealer { sharedPortal(), kDealer1, kPassword1 }; // 30 % discount

    QString articleId(const char *number) { return dealer.articleId(QString::fromLatin1(number)); }
    Answer price(const char *number, FormFields fields)
    {
        // The id comes from the article number, so the tables stay readable and do not depend on
        // how the catalogue numbers its articles. The fields of the case are added to it.
        FormFields request { { QStringLiteral("id"), articleId(number) } };
        for (const auto &[name, value] : fields.fields())
            request.set(name, value);
        return dealer.postAnswer(kPreis, request);
    }
};

TEST_F(PriceTest, EachPriceTypeWithAndWithoutSurcharges)
{
    const QString a = QStringLiteral("anzahl"), x = QStringLiteral("massx"),
                  y = QStringLiteral("massy");
    // Cases without "anzahl" expect the net price to equal the piece price, so a missing quantity
    // counts as one. Quantities and sizes are given with a comma as well as with a point ("3,0",
    // "200.00"), and both must be understood. A width of 390 is charged as class 400: (1725 + 395)
    // x 0.7 = 1484.
    const PriceCase cases[] = {
        // per piece: (29 + 1 x 2.50) x 0.7
        { "piece",
          "HS-1-B",
          { { a, QStringLiteral("2") } },
          "22,05",
          "44,10",
          "22,05",
          "Funk-Handsender 1-Kanal Basic" },
        // per piece with surcharge: (189 + 10 x 4.90 + 12) x 0.7
        { "piece, 868 MHz",
          "RM-60-10-F",
          { { a, QStringLiteral("1") },
            { QStringLiteral("funksystem"), QStringLiteral("868 MHz") } },
          "175,00",
          "175,00",
          "175,00",
          "Funksystem: 868 MHz" },
        // per metre: (8.40 + 20 x 0.20) x 0.7 = 8.68 per metre, 2 m
        { "metre",
          "FS-20-A",
          { { a, QStringLiteral("3") }, { x, QStringLiteral("200") } },
          "17,36",
          "52,08",
          "8,68",
          "Länge: 200 cm" },
        // per metre, anthrazit +1.90
        { "metre, anthrazit",
          "FS-20-A",
          { { x, QStringLiteral("200.00") },
            { QStringLiteral("farbe"), QStringLiteral("anthrazit") } },
          "20,02",
          "20,02",
          "10,01",
          "Farbe: anthrazit" },
        // per square metre: 41.90 x 0.7 = 29.33, 1.2 x 1.5 m
        { "square metre",
          "RP-39-PU",
          { { a, QStringLiteral("3,0") },
            { x, QStringLiteral("120") },
            { y, QStringLiteral("150") } },
          "52,79",
          "158,37",
          "29,33",
          "Breite: 120 cm, Höhe: 150 cm" },
        // per square metre, anthrazit +4.50 and Holzdekor not chosen: 46.40 x 0.7 = 32.48
        { "square metre, anthrazit",
          "RP-39-PU",
          { { x, QStringLiteral("120") },
            { y, QStringLiteral("150") },
            { QStringLiteral("farbe"), QStringLiteral("anthrazit") } },
          "58,46",
          "58,46",
          "32,48",
          "Farbe: anthrazit" },
        // by size class 400 x 250: 890 + 400 x 1.4 + 250 x 1.1 = 1725, x 0.7
        { "size class",
          "KM-Lum-250",
          { { x, QStringLiteral("400") }, { y, QStringLiteral("250") } },
          "1207,50",
          "1207,50",
          "1207,50",
          "Antrieb: Kurbel" },
        // by size class with radio motor +395
        { "size class, Funkmotor",
          "KM-Lum-250",
          { { x, QStringLiteral("390") },
            { y, QStringLiteral("250") },
            { QStringLiteral("antrieb"), QStringLiteral("Funkmotor") },
            { QStringLiteral("bemerkung"), QStringLiteral("Höhe <2,5 m> & \"Süd\"") } },
          "1484,00",
          "1484,00",
          "1484,00",
          "Bemerkung: Höhe &lt;2,5 m&gt; &amp; &quot;Süd&quot;" },
    };
    // The case name is added to each check, since the line number is the same for all cases.
    for (const PriceCase &c : cases) {
        const Answer answer = price(c.article, c.fields);
        const AnswerRecord header = answer.header();
        EXPECT_EQ(header.field(QStringLiteral("Fehler")), QStringLiteral("0")) << c.name;
        EXPECT_EQ(header.field(QStringLiteral("PreisVKStueck")), QString::fromUtf8(c.perPiece))
            << c.name;
        // Shows where rounding happens. 29.33 x 1.8 is 52.794, rounded to 52,79 per piece, and
        // three of them make 158,37. Multiplying before rounding would give 158,38.
        EXPECT_EQ(header.field(QStringLiteral("PreisVKNetto")), QString::fromUtf8(c.net)) << c.name;
        EXPECT_EQ(header.field(QStringLiteral("PreisVKEinheit")), QString::fromUtf8(c.perUnit))
            << c.name;
        // Properties that were not chosen appear with their default, such as "Antrieb: Kurbel".
        // Free text from the dealer must be escaped here, as the note with angle brackets,
        // ampersand and quotes shows.
        EXPECT_TRUE(header.field(QStringLiteral("Beschreibung"))
                        .contains(QString::fromUtf8(c.descriptionPart)))
            << c.name << ": " << header.field(QStringLiteral("Beschreibung")).toStdString();
    }
}

TEST_F(PriceTest, PricesThatCannotBeComputedAreRefused)
{
    // Each case has a single bad value. The RP-39-PU cases leave out one or both sizes, and the
    // message must still be about the value that was sent and not about the missing one.
    const struct
    {
        const char *article;
        FormFields fields;
        const char *message;
    } cases[] = {
        { "RP-39-PU",
          { { QStringLiteral("massx"), QStringLiteral("400") } },
          "Die Breite von 400 cm liegt außerhalb des lieferbaren Bereichs von 40 bis 350 cm." },
        { "RP-39-PU",
          { { QStringLiteral("massy"), QStringLiteral("20") } },
          "Die Höhe von 20 cm liegt außerhalb des lieferbaren Bereichs von 40 bis 300 cm." },
        { "KM-Lum-250",
          { { QStringLiteral("massx"), QStringLiteral("650") },
            { QStringLiteral("massy"), QStringLiteral("250") } },
          "Die Breite von 650 cm liegt außerhalb des lieferbaren Bereichs von 200 bis 600 cm." },
        { "RP-39-PU",
          { { QStringLiteral("farbe"), QStringLiteral("pink") } },
          "Der Wert \"pink\" ist für \"Farbe\" nicht lieferbar." },
        { "HS-1-B",
          { { QStringLiteral("anzahl"), QStringLiteral("zwei") } },
          "Die Anzahl \"zwei\" ist keine gültige positive Zahl." },
        { "HS-1-B",
          { { QStringLiteral("anzahl"), QStringLiteral("-1") } },
          "Die Anzahl \"-1\" ist keine gültige positive Zahl." },
    };
    for (const auto &c : cases) {
        const Answer answer = price(c.article, c.fields);
        EXPECT_EQ(answer.header().field(QStringLiteral("Fehler")), QStringLiteral("1"))
            << c.message;
        // The complete message is compared, including the permitted range or the rejected value,
        // because the text is what tells the dealer what to change.
        EXPECT_EQ(answer.header().field(QStringLiteral("Fehlermeldung")),
                  QString::fromUtf8(c.message));
    }
    // Sent without the price() helper, which starts from an article number, and there is none for
    // this id.
    const Answer missing
        = dealer.postAnswer(kPreis, { { QStringLiteral("id"), QStringLiteral("999999") } });
    EXPECT_EQ(missing.header().field(QStringLiteral("Fehlermeldung")),
              QStringLiteral("Der Artikel 999999 ist nicht vorhanden."));
    // Text rows are priced without an id: an empty answer leaves them alone.
    EXPECT_EQ(dealer.post(kPreis, { { QStringLiteral("anzahl"), QStringLiteral("1.00") } }),
              QString());
}

TEST_F(PriceTest, DiscountIsTheDealersOwn)
{
    PortalSession other(sharedPortal(), kDealer2, kPassword2); // 25 % discount
    // The id is looked up through the first dealer's session and used in the second one's: article
    // ids are common to both, and only the discount differs.
    const Answer answer
        = other.postAnswer(kPreis, { { QStringLiteral("id"), articleId("HS-1-B") } });
    // The exact result is 23.625, so this also fixes that half a cent is rounded up.
    EXPECT_EQ(answer.header().field(QStringLiteral("PreisVKStueck")),
              QStringLiteral("23,63")); // 31.50 x 0.75
}

} // namespace
