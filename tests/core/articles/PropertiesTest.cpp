/*
 * Follows article properties from their definition lines to the stored values and into a price
 * request. parseCommaText splits one line, PropertyDefinitions makes rows of the lines, and
 * PropertySheet gives each named row a choice. PropertyValues reads and writes the stored text,
 * which apply and collect exchange with the sheet by key. Stored text and sheet are joined by that
 * key alone, not by position.
 */
#include "core/articles/PropertyDefinitions.h"
#include "core/articles/PropertyValues.h"
#include "core/connection/FormFields.h"

#include <gtest/gtest.h>

namespace {

using Kind = PropertyDefinition::Kind;

TEST(PropertiesTest, CommaTextRules)
{
    struct Case
    {
        const char *line;
        QStringList items;
    };
    const Case cases[] = {
        { "1,Farbe,\"FESTE LISTE\",weiss;grau;braun",
          { QStringLiteral("1"), QStringLiteral("Farbe"), QStringLiteral("FESTE LISTE"),
            QStringLiteral("weiss;grau;braun") } },
        // An unquoted blank ends the item; quoted, it belongs to it.
        { "1,Farbe Panzer,LISTE",
          { QStringLiteral("1"), QStringLiteral("Farbe"), QStringLiteral("Panzer"),
            QStringLiteral("LISTE") } },
        { "1,\"Farbe Panzer\",LISTE",
          { QStringLiteral("1"), QStringLiteral("Farbe Panzer"), QStringLiteral("LISTE") } },
        // Empty items keep their place; a comma at the end adds one.
        { "1,,TEXT,a",
          { QStringLiteral("1"), QString(), QStringLiteral("TEXT"), QStringLiteral("a") } },
        { "a,", { QStringLiteral("a"), QString() } },
        { "\"Ma\u00DF \"\"B\"\"\",x", { QStringLiteral("Ma\u00DF \"B\""), QStringLiteral("x") } },
        { " \t a , b ", { QStringLiteral("a"), QStringLiteral("b") } },
        { "\"a\"b", { QStringLiteral("a"), QStringLiteral("b") } },
        { "\"offen", { QStringLiteral("offen") } },
        { "", {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseCommaText(QString::fromUtf8(c.line)), c.items) << c.line;
    // A U+0000 (a number reference can bring one) ends the text, as it ends a C string.
    EXPECT_EQ(parseCommaText(QStringLiteral("a,b") + QChar(0) + QStringLiteral(" c,d")),
              (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
}

TEST(PropertiesTest, DefinitionsReadKindsValuesAndKeys)
{
    // Line ends are mixed on purpose: CR LF, CR alone and LF alone each end a row. The &quot;
    // references have to be decoded before a line is split, or "FESTE LISTE" would fall apart at
    // its blank.
    const PropertyDefinitions definitions = PropertyDefinitions::fromEncoded(
        QStringLiteral("1,Farbe,&quot;FESTE LISTE&quot;,&quot;weiss; grau ;&quot;\r\n"
                       "2,&quot;Farbe Panzer&quot;,liste,a;;b\r"
                       "3,\u00D6ffnung,text,links;rechts\n"
                       "4,Bemerkung,SONDER\n"
                       "5,Sechs,TEXT,x,e5,e6,e7,e8\n"));
    ASSERT_EQ(definitions.rows().size(), 5);
    const auto &rows = definitions.rows();
    EXPECT_EQ(rows[0].kind(), Kind::FixedList);
    // Values are trimmed, and the semicolon at the end adds none; the empty value between two
    // others, as in "a;;b" below, does count.
    EXPECT_EQ(rows[0].values(), (QStringList { QStringLiteral("weiss"), QStringLiteral("grau") }));
    // The key is the name in lower case, umlauts included, as the third row shows.
    EXPECT_EQ(rows[0].key(), QStringLiteral("farbe"));
    // The type is recognised in any case: the line says "liste".
    EXPECT_EQ(rows[1].kind(), Kind::List);
    EXPECT_EQ(rows[1].key(), QStringLiteral("farbe panzer"));
    EXPECT_EQ(rows[1].values(),
              (QStringList { QStringLiteral("a"), QString(), QStringLiteral("b") }));
    EXPECT_EQ(rows[2].kind(), Kind::Text);
    EXPECT_EQ(rows[2].key(), QStringLiteral("\u00F6ffnung"));
    EXPECT_EQ(rows[3].kind(), Kind::Unknown);
    EXPECT_TRUE(rows[3].values().isEmpty());
    EXPECT_EQ(rows[4].items[5], QStringLiteral("e6")); // items beyond the sixth are dropped
    EXPECT_FALSE(definitions.isEmpty());
    // The first row decides: without a name there, the definitions count as empty although the
    // second row has one.
    EXPECT_TRUE(
        PropertyDefinitions::fromDecoded(QStringLiteral("1,,TEXT\n2,Farbe,TEXT")).isEmpty());
    EXPECT_TRUE(PropertyDefinitions::fromDecoded(QString()).isEmpty());
}

TEST(PropertiesTest, ChoicesPairWithTheirOwnRowsAndKeepWhatWasStored)
{
    // An unnamed line between named ones must not shift values onto the wrong property.
    PropertySheet sheet(
        PropertyDefinitions::fromDecoded(QStringLiteral("1,Farbe,\"FESTE LISTE\",weiss;grau;braun\n"
                                                        "2,,TEXT,x\n"
                                                        "3,Montage,LISTE,innen;aussen\n"
                                                        "4,Bemerkung,TEXT\n"
                                                        "5,Sonder,ANDERS,a;b\n")));
    // Five lines give four choices, since the unnamed one gets none. From there on, the index of a
    // choice and the index of its row differ.
    ASSERT_EQ(sheet.choices().size(), 4);
    // Reads the sheet afresh at each call, so it shows the state before and after apply.
    const auto texts = [&] {
        QStringList list;
        for (const auto &choice : sheet.choices())
            list.append(choice.text);
        return list;
    };
    // The three known kinds start at their first value, any other type empty.
    EXPECT_EQ(
        texts(),
        (QStringList { QStringLiteral("weiss"), QStringLiteral("innen"), QString(), QString() }));

    // "Montage" therefore stays at its first value "innen", and the line without a TAB changes
    // nothing.
    sheet.apply(PropertyValues::parse(QStringLiteral(
        "farbe\tgrau\r\nMontage\taussen\r\n\tverloren\r\nohne Tab\r\nbemerkung\tA\tB\r\n"
        "sonder\tpink\r\n")));
    // Keys are lower case ("Montage" names nothing), a line without key is skipped, the text after
    // the first TAB is the value, and a value a list does not offer is kept as stored.
    EXPECT_EQ(texts(),
              (QStringList { QStringLiteral("grau"), QStringLiteral("innen"),
                             QStringLiteral("A\tB"), QStringLiteral("pink") }));

    // A changed choice is all that collect needs. The value with a TAB is written as it is, which
    // reads back unchanged because only the first TAB of a line separates.
    sheet.choices()[0].text = QStringLiteral("braun");
    EXPECT_EQ(PropertyValues::write(sheet.collect()),
              QStringLiteral("farbe\tbraun\r\nmontage\tinnen\r\nbemerkung\tA\tB\r\n"
                             "sonder\tpink\r\n"));
}

TEST(PropertiesTest, RequestFieldsReplaceFieldsOfTheSameNameAndLeaveOutEmptyValues)
{
    FormFields fields { { QStringLiteral("id"), QStringLiteral("17") },
                        { QStringLiteral("anzahl"), QStringLiteral("2") },
                        { QStringLiteral("massx"), QStringLiteral("120") } };
    PropertyValues::addToRequest(fields,
                                 { { QStringLiteral("farbe"), QStringLiteral("grau") },
                                   { QStringLiteral("Anzahl"), QStringLiteral("3") },
                                   { QStringLiteral("bemerkung"), QString() } });
    // "Anzahl" overwrites "anzahl" in its old place and spelling, "farbe" is appended, and the
    // empty "bemerkung" adds no field.
    EXPECT_EQ(fields.fields(),
              (QList<FormFields::Field> { { QStringLiteral("id"), QStringLiteral("17") },
                                          { QStringLiteral("anzahl"), QStringLiteral("3") },
                                          { QStringLiteral("massx"), QStringLiteral("120") },
                                          { QStringLiteral("farbe"), QStringLiteral("grau") } }));
}

TEST(PropertiesTest, OneHundredAndFiftyPropertiesRoundTrip)
{
    QString text;
    // arg replaces each "%1" of the line, so number 7 offers a7, b7 and c7.
    for (int n = 1; n <= 150; ++n)
        text += QStringLiteral("%1,\"Eigenschaft %1\",\"FESTE LISTE\",\"a%1;b%1;c%1\"\r\n").arg(n);
    PropertySheet sheet(PropertyDefinitions::fromDecoded(text));
    ASSERT_EQ(sheet.choices().size(), 150);
    // Takes the last value of each list. The first is what a new sheet starts with, so a value
    // lost on the way would go unnoticed if it were chosen here.
    for (int n = 0; n < 150; ++n)
        sheet.choices()[n].text = QStringLiteral("c%1").arg(n + 1);
    const QString stored = PropertyValues::write(sheet.collect());

    // Starts from the definitions alone; whatever differs from the first values must come from the
    // stored text.
    PropertySheet again(PropertyDefinitions::fromDecoded(text));
    again.apply(PropertyValues::parse(stored));
    EXPECT_EQ(again.collect(), sheet.collect());
    EXPECT_EQ(again.choices().last().text, QStringLiteral("c150"));
    EXPECT_EQ(again.collect().last().key, QStringLiteral("eigenschaft 150"));
}

} // namespace
