/*
 * Checks which form fields a price request carries, then sends real requests to the test portal.
 * The first test needs no connection and compares the fields that requestFields builds from the
 * article ID, the inputs and the properties. The fixture puts a PriceCalculation on a logged-in
 * session, so that calculate can be followed to a price or to a refusal.
 */
#include "core/articles/PriceCalculation.h"

#include "PortalSession.h"
#include "ProgramFolder.h"
#include "ScriptedPrompts.h"
#include "core/connection/FormFields.h"
#include "core/connection/Portal.h"
#include "core/settings/TDatenModul.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Fields = QList<FormFields::Field>;

TEST(PriceCalculationTest, FieldsInTheirOrderWithoutEmptyOnesAndPropertiesReplacingByName)
{
    // In this order: quantity, width field massx, height field massy.
    const PriceInputs standard { QStringLiteral("1"), QStringLiteral("100"),
                                 QStringLiteral("100") };
    struct Case
    {
        const char *name;
        PriceInputs inputs;
        QList<PropertyValue> properties;
        Fields expected;
    };
    const Case cases[] = {
        { "no properties",
          standard,
          {},
          { { QStringLiteral("id"), QStringLiteral("17") },
            { QStringLiteral("anzahl"), QStringLiteral("1") },
            { QStringLiteral("massx"), QStringLiteral("100") },
            { QStringLiteral("massy"), QStringLiteral("100") } } },
        { "an empty quantity is not sent",
          { QString(), QStringLiteral("120,5"), QStringLiteral("80") },
          {},
          { { QStringLiteral("id"), QStringLiteral("17") },
            { QStringLiteral("massx"), QStringLiteral("120,5") },
            { QStringLiteral("massy"), QStringLiteral("80") } } },
        { "properties follow; one named like a field replaces it",
          standard,
          { { QStringLiteral("farbe"), QStringLiteral("grau") },
            { QStringLiteral("MassX"), QStringLiteral("250") },
            { QStringLiteral("bemerkung"), QString() } },
          { { QStringLiteral("id"), QStringLiteral("17") },
            { QStringLiteral("anzahl"), QStringLiteral("1") },
            { QStringLiteral("massx"), QStringLiteral("250") },
            { QStringLiteral("massy"), QStringLiteral("100") },
            { QStringLiteral("farbe"), QStringLiteral("grau") } } },
    };
    // In the last case "MassX" finds "massx" whatever its case, so 250 takes the place of 100 and
    // the field keeps its position and spelling. "farbe" is new and goes to the end; "bemerkung"
    // is empty and left out.
    for (const Case &c : cases)
        EXPECT_EQ(PriceCalculation::requestFields(17, c.inputs, c.properties).fields(), c.expected)
            << c.name;
}

class PriceCalculationAgainstThePortal : public ::testing::Test
{
protected:
    // The body runs after the members below are built, so portal already exists when Webroot is
    // set here.
    PriceCalculationAgainstThePortal()
    {
        createInFolder(datenModul, home.path(), prompts);
        datenModul.Webroot = sharedPortal().webroot();
    }

    // The order of these members matters: each is built from ones above it, portal from
    // datenModul, session and prompts, calculation from portal.
    QTemporaryDir home;
    ScriptedPrompts prompts;
    TDatenModul datenModul;
    PortalSession session { sharedPortal(), kDealer1, kPassword1 };
    Portal portal { datenModul, session.modul(), prompts };
    PriceCalculation calculation { portal };
};

TEST_F(PriceCalculationAgainstThePortal, APriceAndAnErrorAnswer)
{
    // The ID is looked up by article number; text that is no number becomes 0 and stops the test
    // at the next line.
    const qlonglong id = session.articleId(QStringLiteral("HS-1-B")).toLongLong();
    ASSERT_GT(id, 0);
    // 31,50 list price less the dealer's 30 %, twice.
    const PriceAnswer price = calculation.calculate(
        id, { QStringLiteral("2"), QStringLiteral("100"), QStringLiteral("100") }, {});
    ASSERT_TRUE(price.ok);
    // 31,50 less 9,45 is 22,05 for one piece, and 44,10 for two.
    EXPECT_EQ(price.preisVKStueck, QStringLiteral("22,05"));
    EXPECT_EQ(price.preisVKNetto, QStringLiteral("44,10"));
    EXPECT_FALSE(price.beschreibung.isEmpty());
    // The description must arrive with its entities decoded.
    EXPECT_FALSE(price.beschreibung.contains(QStringLiteral("&lt;")));
    EXPECT_TRUE(prompts.answerErrors.isEmpty());

    // The portal's message goes to the error window; the answer stays for the memo.
    const PriceAnswer refused = calculation.calculate(
        id, { QStringLiteral("zwei"), QStringLiteral("100"), QStringLiteral("100") }, {});
    // A refusal is no exception: calculate returns normally, with ok false and the prices empty.
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.answerText.contains(QStringLiteral("<Fehler>1</Fehler>")));
    ASSERT_EQ(prompts.answerErrors.size(), 1);
    EXPECT_TRUE(prompts.answerErrors[0].contains(QStringLiteral("zwei")));
    EXPECT_TRUE(refused.preisVKNetto.isEmpty());
}

} // namespace
