/*
 * Pins down the conversions between typed text, server text and displayed numbers: entities,
 * rounding, number formats, dates and file names. The codec tests run tables of input and expected
 * text, the others compare single calls. The tests do not build on each other; the one thing
 * changed outside a test is the default locale, which is set back at the end.
 */
#include "core/answers/TextHelpers.h"

#include "core/answers/Errors.h"

#include <QList>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

struct CodecCase
{
    const char16_t *input;
    const char16_t *expected;
};

// A "\r\n" pair, a plain "<br>" and an escaped one each become a single space.
TEST(EntityCodecs, DecodeEntitiesLineMakesOneLine)
{
    const CodecCase cases[] = {
        { u"Rollladen&lt;br&gt;Aluminium", u"Rollladen Aluminium" },
        { u"Zeile1\r\nZeile2<br>Zeile3", u"Zeile1 Zeile2 Zeile3" },
        { u"12 &euro; &amp; &apos;Rabatt&apos;", u"12 \u20AC & 'Rabatt'" },
        // Entities outside the one-line table stay as they are.
        { u"&quot;Motor&quot; &lt;M&gt; &#36;", u"&quot;Motor&quot; &lt;M&gt; &#36;" },
        // "&amp;lt;br&amp;gt;" becomes "&lt;br&gt;" only in the last step, so it stays text.
        { u"a&amp;lt;br&amp;gt;b", u"a&lt;br&gt;b" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeEntitiesLine(QString::fromUtf16(c.input)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.input).toStdString();
}

// Unlike the one-line variant, this one turns breaks into "\r\n" and also decodes "&quot;",
// "&lt;", "&gt;" and "&#36;".
TEST(EntityCodecs, DecodeEntitiesFollowsItsStepOrder)
{
    const CodecCase cases[] = {
        { u"Zeile1&lt;br&gt;Zeile2<br>Zeile3", u"Zeile1\r\nZeile2\r\nZeile3" },
        { u"&quot;x&quot; &apos;y&apos; &lt;z&gt; &#36; &euro;", u"\"x\" 'y' <z> $ \u20AC" },
        // "&amp;" turns into "&" before "&lt;" is looked at, so the escaped entity ends as "<".
        { u"&amp;lt;", u"<" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeEntities(QString::fromUtf16(c.input)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.input).toStdString();
}

TEST(EntityCodecs, EncodeThenDecodeGivesTheTextBack)
{
    // The sample holds quotes, an ampersand, angle brackets, the euro sign and a line break. The
    // break is encoded as an escaped "<br>", which keeps the encoded text on one line, while "ß"
    // passes through unchanged.
    const QString typed
        = QStringLiteral("Markise \"Ultra\" & <Sonder> 1.299 \u20AC\r\nMa\u00DF 'B'");
    const QString encoded = EncodeEntities(typed);
    EXPECT_EQ(encoded,
              QStringLiteral("Markise &quot;Ultra&quot; &amp; &lt;Sonder&gt; 1.299 "
                             "&euro;&lt;br&gt;Ma\u00DF &apos;B&apos;"));
    EXPECT_FALSE(encoded.contains(u'\n'));
    EXPECT_EQ(DecodeEntities(encoded), typed);
}

TEST(NumberHelpers, RoundDigitsTiesGoToEven)
{
    EXPECT_DOUBLE_EQ(RoundDigits(0.125, -2), 0.12);
    EXPECT_DOUBLE_EQ(RoundDigits(0.135, -2), 0.14);
    EXPECT_DOUBLE_EQ(RoundDigits(2.5, 0), 2.0);
    EXPECT_DOUBLE_EQ(RoundDigits(3.5, 0), 4.0);
    EXPECT_DOUBLE_EQ(RoundDigits(1234.0, 2), 1200.0);
    EXPECT_DOUBLE_EQ(RoundDigits(-0.125, -2), -0.12);
    // An exponent of 21 in either direction is refused with an exception.
    EXPECT_THROW(RoundDigits(1.0, 21), QuendraError);
    EXPECT_THROW(RoundDigits(1.0, -21), QuendraError);
}

TEST(NumberHelpers, FormatNumberTextDotIgnoresTheDesktopLocale)
{
    // The program passes its own number locale; an English desktop locale must change nothing.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The locale governs only how the input is read: "1,5" has a decimal comma, yet the result
    // carries a dot. Text that is no number gives a bare "0", without the decimals of the pattern.
    const QLocale german = numberLocale();
    EXPECT_EQ(FormatNumberTextDot(QStringLiteral("0.00"), QStringLiteral("1,5"), german),
              QStringLiteral("1.50"));
    EXPECT_EQ(FormatNumberTextDot(QStringLiteral("0.0000"), QStringLiteral("1234,56789"), german),
              QStringLiteral("1234.5679"));
    EXPECT_EQ(FormatNumberTextDot(QStringLiteral("0.00"), QStringLiteral("abc"), german),
              QStringLiteral("0"));
    // Grouping is refused, as a dealer's "1.500" is no number in a cell.
    EXPECT_EQ(FormatNumberTextDot(QStringLiteral("0.00"), QStringLiteral("1.500,5"), german),
              QStringLiteral("0"));
    // FormatNumber, by contrast, writes the separator of the locale.
    EXPECT_EQ(FormatNumber(QStringLiteral("0.00"), 1234.5, german), QStringLiteral("1234,50"));

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(FormatNumberTextDot(QStringLiteral("0.00"), QStringLiteral("1.5"), english),
              QStringLiteral("1.50"));
    // Later tests in the same process would otherwise inherit the English default. A failed EXPECT
    // does not leave the test, so this line is still reached.
    QLocale::setDefault(QLocale::system());
}

TEST(NumberHelpers, FormatNumberTextFallsBackForNonNumbers)
{
    const QLocale german = numberLocale();
    EXPECT_EQ(
        FormatNumberText(QStringLiteral("0.00"), QStringLiteral("2"), QStringLiteral("1"), german),
        QStringLiteral("2,00"));
    // The fallback is returned as given, "1" and not "1,00". Empty text counts as no number too.
    EXPECT_EQ(FormatNumberText(QStringLiteral("0.00"), QStringLiteral("zwei"), QStringLiteral("1"),
                               german),
              QStringLiteral("1"));
    EXPECT_EQ(FormatNumberText(QStringLiteral("0.00"), QString(), QStringLiteral("100"), german),
              QStringLiteral("100"));
}

TEST(TextHelpers, DateToServerAndSafeFileName)
{
    EXPECT_EQ(DateToServer(QStringLiteral("24.12.2023")), QStringLiteral("2023-12-24"));
    EXPECT_EQ(DateToServer(QStringLiteral("24/12/2023")), QStringLiteral("2023-12-24"));
    // A day or month of one digit is not padded but gives an empty string, as empty input does.
    EXPECT_EQ(DateToServer(QStringLiteral("1.2.2024")), QString());
    EXPECT_EQ(DateToServer(QString()), QString());
    // Colon, quote and slash each become an underscore, while the backslash stays.
    EXPECT_EQ(SafeFileName(QStringLiteral("A:B\"C/D\\E")), QStringLiteral("A_B_C_D\\E"));
}

} // namespace
