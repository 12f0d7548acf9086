/*
 * Prices grid rows through PositionPricing and checks the request that goes out, the cells that
 * come back and the amounts after rounding. PricePosition takes a row's article, quantity and size
 * from the grid, adds the properties and writes the description and net amount into the same row;
 * RecalculatePositions then rounds the amounts and sums them. The fixture has its own session
 * beside the tested portal connection, so expected prices come from the portal itself. The
 * half-cent test uses canned prices instead and reckons what it expects in whole cents.
 */
#include "core/editor/PositionPricing.h"

#include "CannedPortal.h"
#include "PortalSession.h"
#include "ProgramFolder.h"
#include "ScriptedPrompts.h"
#include "core/answers/Answer.h"
#include "core/answers/TextHelpers.h"
#include "core/articles/PropertyPrompt.h"
#include "core/common/StringGrid.h"
#include "core/connection/FormFields.h"
#include "core/connection/Portal.h"
#include "core/editor/PositionGrid.h"
#include "core/settings/TDatenModul.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using P = PositionGrid;
using Fields = QList<FormFields::Field>;

// Answers the properties dialog as a dealer who takes what it offers.
class OfferedProperties : public PropertyPrompt
{
public:
    // Returning true with the sheet untouched accepts the values it came with; the count shows
    // whether a later pricing asked again.
    bool askPositionProperties(PropertySheet &) override
    {
        ++asked;
        return true;
    }
    int asked = 0;
};

// Names are matched without regard to case: MassX keeps its place and spelling but takes the width
// 120,5, sent as 120.50, instead of its own 1. Those of the four not among the properties are
// appended. The empty property is left out, and "hoch", being no number, goes out as a plain 0.
TEST(PositionPricingTest, RequestFieldsPropertiesFirstTheFourReplacingByName)
{
    const Fields expected { { QStringLiteral("farbe"), QStringLiteral("grau") },
                            { QStringLiteral("MassX"), QStringLiteral("120.50") },
                            { QStringLiteral("id"), QStringLiteral("7") },
                            { QStringLiteral("anzahl"), QStringLiteral("2.00") },
                            { QStringLiteral("massy"), QStringLiteral("0") } };
    EXPECT_EQ(PositionPricing::priceFields({ { QStringLiteral("farbe"), QStringLiteral("grau") },
                                             { QStringLiteral("MassX"), QStringLiteral("1") },
                                             { QStringLiteral("leer"), QString() } },
                                           QStringLiteral("7"), QStringLiteral("2"),
                                           QStringLiteral("120,5"), QStringLiteral("hoch"))
                  .fields(),
              expected);
}

class PositionPricingAgainstThePortal : public ::testing::Test
{
protected:
    // The checks here are EXPECT because gtest's ASSERT macros return and cannot be used in a
    // constructor. The members are built before this body runs, so portal exists before the
    // webroot and dealer are set.
    PositionPricingAgainstThePortal()
    {
        EXPECT_TRUE(createInFolder(datenModul, home.path(), prompts));
        datenModul.Webroot = sharedPortal().webroot();
        datenModul.Benutzer = kDealer1;
        // One fixed row leaves rows 1 and 2 for positions. Row 2 stays empty, so the total is that
        // of row 1 alone.
        grid.setGridRowCount(3);
        grid.setFixedRows(1);
    }

    // The article as the editor asks for it when a position is added.
    void fillRow(int row, const char *number)
    {
        const Answer article = session.postAnswer(
            QStringLiteral(
                "/programm/funktionen_xml/projekte/projekte_positionen_anzeigen_detail.php"),
            { { QStringLiteral("id"), session.articleId(QString::fromLatin1(number)) } });
        positions.FillArticleRow(row, article.header(), false);
    }
    // Asks for a price past the code under test, to learn what the portal answers to the same
    // fields.
    Answer portalPrice(const FormFields &fields)
    {
        return session.postAnswer(
            QStringLiteral("/programm/funktionen_xml/artikel/artikel_preisberechnen.php"), fields);
    }
    // Needs a price request beforehand, since last() must not be called on an empty list.
    // portalPrice posts to the same script, but here it repeats the fields last sent, so the
    // result is the same after it.
    static FormFields lastPriceFields()
    {
        return sharedPortal().requests(QStringLiteral("artikel_preisberechnen.php")).last().fields;
    }

    // Members are built in this order; portal, pricing and positions are made from members above
    // them.
    QTemporaryDir home;
    ScriptedPrompts prompts;
    TDatenModul datenModul;
    PortalSession session { sharedPortal(), kDealer1, kPassword1 };
    Portal portal { datenModul, session.modul(), prompts };
    OfferedProperties properties;
    PositionPricing pricing { portal, properties };
    StringGrid grid { P::kColumns };
    PositionGrid positions { grid };
};

TEST_F(PositionPricingAgainstThePortal, TheFirstPricingAsksForPropertiesLaterOnesReuseThem)
{
    fillRow(1, "RP-39-PU");
    const QString articleId = grid.cell(P::ArtikelID, 1);
    ASSERT_FALSE(articleId.isEmpty());
    EXPECT_EQ(grid.cell(P::Typ, 1), QStringLiteral("3"));

    ASSERT_TRUE(pricing.PricePosition(positions, 1));
    EXPECT_EQ(properties.asked, 1);
    const Fields first { { QStringLiteral("farbe"), QStringLiteral("weiß") },
                         { QStringLiteral("endleiste"), QStringLiteral("Standard") },
                         { QStringLiteral("id"), articleId },
                         { QStringLiteral("anzahl"), QStringLiteral("1.00") },
                         { QStringLiteral("massx"), QStringLiteral("100.00") },
                         { QStringLiteral("massy"), QStringLiteral("100.00") } };
    EXPECT_EQ(lastPriceFields().fields(), first);
    // Each chosen property is kept as name, tab, value and CRLF. The next pricing takes its values
    // from the row instead of asking.
    EXPECT_EQ(grid.cell(P::EigenschaftenWerte, 1),
              QStringLiteral("farbe\tweiß\r\nendleiste\tStandard\r\n"));
    const Answer price = portalPrice(lastPriceFields());
    EXPECT_EQ(grid.cell(P::Text, 1), DecodeEntities(price.header().field("Beschreibung")));
    // At a quantity of 1 the amount is the price per piece just as the portal wrote it, so the
    // texts can be compared.
    EXPECT_EQ(grid.cell(P::BetragNetto, 1), price.header().field("PreisVKStueck"));

    // 2,5 pieces: the values chosen are sent again, no question.
    grid.setCell(P::Menge, 1, QStringLiteral("2,5"));
    ASSERT_TRUE(pricing.PricePosition(positions, 1));
    EXPECT_EQ(properties.asked, 1);
    EXPECT_EQ(lastPriceFields().value(QStringLiteral("anzahl")), QStringLiteral("2.50"));
    EXPECT_EQ(lastPriceFields().value(QStringLiteral("farbe")), QStringLiteral("weiß"));
    const double perPiece
        = numberLocale().toDouble(portalPrice(lastPriceFields()).header().field("PreisVKStueck"));
    // Until the recalculation the cell holds the unrounded product: 49,27 a piece would stand as
    // 123,175.
    EXPECT_DOUBLE_EQ(numberLocale().toDouble(grid.cell(P::BetragNetto, 1)), perPiece * 2.5);
    // The amount in cents, half a cent rounded up as a dealer reckons; the total is that amount.
    const double total = positions.RecalculatePositions();
    // 2.5 is taken as 25 tenths, and the 5 added before dividing by 10 rounds half a cent up: 4927
    // cents give 123175, then 123180 / 10 = 12318, or 123,18.
    const qint64 cents = (qRound64(perPiece * 100) * 25 + 5) / 10;
    EXPECT_EQ(grid.cell(P::BetragNetto, 1),
              FormatNumber(QStringLiteral("0.00"), cents / 100.0, numberLocale()));
    EXPECT_DOUBLE_EQ(total, numberLocale().toDouble(grid.cell(P::BetragNetto, 1)));

    // A width the article is not made in: the portal refuses, the row stays as it was.
    const QString text = grid.cell(P::Text, 1);
    const QString amount = grid.cell(P::BetragNetto, 1);
    grid.setCell(P::MassX, 1, QStringLiteral("99999"));
    EXPECT_FALSE(pricing.PricePosition(positions, 1));
    EXPECT_EQ(prompts.answerErrors.size(), 1);
    EXPECT_EQ(grid.cell(P::Text, 1), text);
    EXPECT_EQ(grid.cell(P::BetragNetto, 1), amount);
}

// Amounts of a half cent, as a quantity with decimals makes them: each position's amount, the
// total and the save carry the cents a calculator gives, reckoned here in whole numbers.
TEST(PositionPricingHalfCentsTest, AmountsAreTheCentsACalculatorGives)
{
    // Both values are whole numbers in hundredths: { 250, 4927 } is 2,50 pieces at 49,27.
    struct Case
    {
        int quantityHundredths;
        int priceCents;
    };
    // These four products end in exactly half a cent, such as 0,25 × 10,42 = 2,605; the loops add
    // 64 more combinations.
    std::vector<Case> cases { { 250, 4927 }, { 25, 1042 }, { 150, 67 }, { 50, 1 } };
    for (const int quantity : { 50, 150, 250, 25, 75, 125, 350, 1050 })
        for (const int price : { 1, 3, 67, 1001, 1042, 4927, 9999, 123457 })
            cases.push_back({ quantity, price });

    CannedPortal canned;
    OfferedProperties properties;
    PositionPricing pricing { *canned.portal, properties };
    StringGrid grid { P::kColumns };
    PositionGrid positions { grid };
    grid.setGridRowCount(int(cases.size()) + 1);
    grid.setFixedRows(1);
    const QLocale locale = numberLocale();
    // The sign is written apart from the digits, since -5 / 100 is 0 and would lose it. The
    // remainder is padded to two digits, so 5 becomes 0,05.
    const auto writtenCents = [](qint64 cents) {
        return QStringLiteral("%1%2,%3")
            .arg(cents < 0 ? QStringLiteral("-") : QString())
            .arg(std::abs(cents) / 100)
            .arg(std::abs(cents) % 100, 2, 10, QLatin1Char('0'));
    };
    // The product is in hundredths of a cent, and adding 50 before dividing by 100 rounds half up:
    // 25 × 1042 = 26050 becomes 26100 / 100 = 261, or 2,61. This suits amounts that are not
    // negative, as here.
    const auto centsOf
        = [](const Case &c) { return (qint64(c.quantityHundredths) * c.priceCents + 50) / 100; };
    for (int i = 0; i < int(cases.size()); ++i) {
        const Case &c = cases[std::size_t(i)];
        const int row = i + 1;
        grid.setCell(P::Typ, row, QStringLiteral("1"));
        grid.setCell(P::ArtikelID, row, QStringLiteral("7"));
        grid.setCell(P::Menge, row, writtenCents(c.quantityHundredths));
        canned.answer(Portal::path(Portal::Endpoint::PriceCalculation).mid(1).toStdString(),
                      "<p><k><Fehler>0</Fehler><Beschreibung>Artikel</Beschreibung><PreisVKStueck>"
                          + writtenCents(c.priceCents).toStdString() + "</PreisVKStueck></k></p>");
        ASSERT_TRUE(pricing.PricePosition(positions, row));
    }
    // The total adds the rounded amounts: two rows of 0,005 count as 0,01 each and make 0,02,
    // where rounding their sum would give 0,01.
    const double total = positions.RecalculatePositions();
    const FormFields saved = positions.saveFields(1, QStringLiteral("K10001"));
    qint64 totalCents = 0;
    for (int i = 0; i < int(cases.size()); ++i) {
        const Case &c = cases[std::size_t(i)];
        totalCents += centsOf(c);
        EXPECT_EQ(grid.cell(P::BetragNetto, i + 1), writtenCents(centsOf(c)))
            << c.quantityHundredths << " × " << c.priceCents;
        // The saved fields are numbered from 1 like the grid rows and carry a decimal point
        // instead of the comma.
        EXPECT_EQ(saved.value(QStringLiteral("betragnetto%1").arg(i + 1)),
                  writtenCents(centsOf(c)).replace(u',', u'.'));
    }
    EXPECT_EQ(FormatNumber(QStringLiteral("0.00"), total, locale), writtenCents(totalCents));
}

} // namespace
