/*
 * Fills form fields and encodes them, to show which fields are sent, in what order and with which
 * characters escaped.
 */
#include "core/connection/FormFields.h"

#include <gtest/gtest.h>

namespace {

TEST(FormFields, KeepsOrderAndDropsEmptyValues)
{
    FormFields fields;
    fields.set(QStringLiteral("benutzer"), QStringLiteral("K1"));
    fields.set(QStringLiteral("id"), QStringLiteral("5"));
    fields.set(QStringLiteral("limit"), QStringLiteral("0,20"));
    fields.set(QStringLiteral("id"), QString()); // an empty value removes the field
    fields.set(QStringLiteral("benutzer"), QStringLiteral("K2")); // keeps its place
    EXPECT_EQ(fields.encoded(), QByteArray("benutzer=K2&limit=0%2C20"));
}

TEST(FormFields, EncodesLikeAnHtmlForm)
{
    EXPECT_EQ(formEncode(QStringLiteral("Gr\u00E4fin M\u00FCller")),
              QByteArray("Gr%C3%A4fin+M%C3%BCller"));
    // The tilde is escaped, the other three are not. Since a blank becomes "+", a real plus sign
    // has to go out as %2B.
    EXPECT_EQ(formEncode(QStringLiteral("*-._~")), QByteArray("*-._%7E"));
    EXPECT_EQ(formEncode(QStringLiteral("a&b=c+d%")), QByteArray("a%26b%3Dc%2Bd%25"));
    EXPECT_EQ(formEncode(QStringLiteral("\u20AC/\r\n")), QByteArray("%E2%82%AC%2F%0D%0A"));
}

} // namespace
