/*
 * Checks how an address becomes memo text, and how delivery addresses and new quotes travel
 * between the program and a portal shared by the tests. The first test feeds XML straight into the
 * address formatting. The others use a fixture that joins program settings, a dealer's session and
 * scripted prompts to a Portal, then compare both the results and the form fields the portal
 * recorded. Those fields are looked up as the latest request to a path, so each check has to
 * follow its call directly.
 */
#include "PortalSession.h"
#include "ProgramFolder.h"
#include "ScriptedPrompts.h"
#include "core/answers/Answer.h"
#include "core/answers/Errors.h"
#include "core/common/StringGrid.h"
#include "core/connection/Portal.h"
#include "core/editor/DeliveryAddresses.h"
#include "core/editor/ProjectCreation.h"
#include "core/settings/TDatenModul.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Fields = QList<FormFields::Field>;

TEST(DeliveryAddressesTest, TheMemoLinesOfAnAddress)
{
    const auto text = [](const QString &fields) {
        const Answer answer(QStringLiteral("<a><k>%1</k></a>").arg(fields),
                            QStringLiteral("Adresse"));
        return DeliveryAddresses::addressText(answer.header());
    };
    const QString meier = QStringLiteral("<ID>3</ID><Name>Meier GmbH</Name><Strasse>Hauptstr. "
                                         "1</Strasse><PLZ>12345</PLZ><Ort>Musterstadt</Ort>");
    // The parts are name, street, an empty line, then postcode, city and district. Deutschland is
    // left out while another country gets a line of its own, and a district of blanks adds
    // nothing, not even its separating space.
    EXPECT_EQ(text(meier + QStringLiteral("<Ortsteil>Nord</Ortsteil><Land>Deutschland</Land>")),
              QStringLiteral("Meier GmbH\r\nHauptstr. 1\r\n\r\n12345 Musterstadt Nord"));
    EXPECT_EQ(text(meier + QStringLiteral("<Ortsteil>  </Ortsteil><Land>Österreich</Land>")),
              QStringLiteral("Meier GmbH\r\nHauptstr. 1\r\n\r\n12345 Musterstadt\r\nÖsterreich"));
    // The district is taken as sent, the city decoded.
    EXPECT_EQ(text(QStringLiteral(
                  "<ID>3</ID><Ort>A &amp;amp; B</Ort><Ortsteil>C &amp;amp; D</Ortsteil>")),
              QStringLiteral("\r\n\r\n\r\n A & B C &amp; D"));
    // Missing fields leave the frame standing: three line breaks and the space between postcode
    // and city. An address without content is therefore not an empty text.
    EXPECT_EQ(text(QStringLiteral("<ID>3</ID>")), QStringLiteral("\r\n\r\n\r\n "));
}

class AgainstThePortal : public ::testing::Test
{
protected:
    AgainstThePortal()
    {
        // An EXPECT, since the ASSERT macros return from the function and cannot be used in a
        // constructor. The members, portal included, are already built when this body fills in the
        // settings.
        EXPECT_TRUE(createInFolder(datenModul, home.path(), prompts));
        datenModul.Webroot = sharedPortal().webroot();
        datenModul.Benutzer = kDealer1;
    }
    static FormFields lastFields(const char *path)
    {
        // Needs at least one recorded request to the path, as last() must not be called on an
        // empty list.
        return sharedPortal().requests(QString::fromLatin1(path)).last().fields;
    }

    // Members are built in this order and destroyed in reverse. The folder therefore outlasts the
    // rest, and portal comes last because it is constructed from the others.
    QTemporaryDir home;
    ScriptedPrompts prompts;
    TDatenModul datenModul;
    PortalSession session { sharedPortal(), kDealer1, kPassword1 };
    Portal portal { datenModul, session.modul(), prompts };
};

TEST_F(AgainstThePortal, TheDealersDeliveryAddressesAreListedAndOneIsChosen)
{
    DeliveryAddresses addresses(portal);
    StringGrid grid(DeliveryAddresses::kColumns);
    addresses.load(grid);
    ASSERT_GE(grid.gridRowCount(), 3);
    EXPECT_EQ(grid.cell(1, 0), QStringLiteral("Name"));
    // Compared as an ordered list, so an extra, missing or reordered field fails as well.
    EXPECT_EQ(lastFields("projekte_kundenadressen_anzeigen.php").fields(),
              (Fields { { QStringLiteral("benutzer"), kDealer1 } }));

    // Row 0 holds the headings, so this is the first address.
    const QString id = grid.cell(DeliveryAddresses::ColumnId, 1);
    const DeliveryAddresses::Choice choice = addresses.choose(id, QStringLiteral("K10001@KASSE"));
    EXPECT_EQ(lastFields("projekte_kundenadressen_anzeigen_detail.php").fields(),
              (Fields { { QStringLiteral("id"), id },
                        { QStringLiteral("benutzer"), kDealer1 },
                        { QStringLiteral("bearbeiter"), QStringLiteral("K10001@KASSE") } }));
    EXPECT_EQ(QString::number(choice.id), id);
    EXPECT_TRUE(choice.text.startsWith(grid.cell(1, 1) + QStringLiteral("\r\n")));
    EXPECT_TRUE(choice.text.contains(grid.cell(2, 1)));

    // An address the portal does not know is refused before anything changes.
    EXPECT_THROW(addresses.choose(QStringLiteral("999999"), QStringLiteral("K10001@KASSE")),
                 AnswerError);
}

TEST_F(AgainstThePortal, AQuoteIsCreatedAndARefusalIsReported)
{
    ProjectCreation creation(portal);
    const auto id
        = creation.create({ 0, QStringLiteral("Neubau Süd"), QStringLiteral("Frau Roth"), 2 });
    ASSERT_TRUE(id);
    EXPECT_EQ(lastFields("projekte_erstellen.php").fields(),
              (Fields { { QStringLiteral("benutzer"), kDealer1 },
                        { QStringLiteral("dokumentenbezeichnung"), QStringLiteral("0") },
                        { QStringLiteral("komission"), QStringLiteral("Neubau Süd") },
                        { QStringLiteral("sachbearbeiter"), QStringLiteral("Frau Roth") },
                        { QStringLiteral("lieferart"), QStringLiteral("2") } }));
    // Read back through the session rather than from the creation's result, which shows that the
    // portal stored the quote.
    const Answer header = session.postAnswer(
        QStringLiteral("/programm/funktionen_xml/projekte/projekte_anzeigen_detail.php"),
        { { QStringLiteral("id"), QString::number(id->id) },
          { QStringLiteral("benutzer"), kDealer1 } });
    EXPECT_EQ(header.header().field("Komission"), QStringLiteral("Neubau Süd"));
    EXPECT_TRUE(prompts.messages.isEmpty());

    // Unlike an unknown address, a refused project throws nothing: the result is empty and the
    // reason arrives as one prompt message.
    EXPECT_FALSE(creation.create({ 7, QString(), QString(), 0 }));
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages.first().text.startsWith(
        QStringLiteral("Das Projekt wurde nicht erstellt: Die Projektart")));
}

} // namespace
