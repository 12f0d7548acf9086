#include "core/answers/TextHelpers.h"

#include "core/answers/Errors.h"

#include <QList>
#include <QLocale>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <iomanip>
#include <limits>
#include <random>

namespace {

struct CodecCase
{
    const char16_t *input;
    const char16_t *expected;
};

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
    EXPECT_THROW(RoundDigits(1.0, 21), QuendraError);
    EXPECT_THROW(RoundDigits(1.0, -21), QuendraError);
}

TEST(NumberHelpers, FormatNumberTextDotIgnoresTheDesktopLocale)
{
    // The program passes its own number locale; an English desktop locale must change nothing.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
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
    EXPECT_EQ(FormatNumber(QStringLiteral("0.00"), 1234.5, german), QStringLiteral("1234,50"));

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(FormatNumberTextDot(QStringLiteral("0.00"), QStringLiteral("1.5"), english),
              QStringLiteral("1.50"));
    QLocale::setDefault(QLocale::system());
}

// The program's own numbers are written without the locale's general conversion; they must read
// exactly as the locale writes them: the sign of an amount that rounds to zero, halves that lie
// exactly between two cents, the largest amounts, every count of decimals a pattern has.
TEST(NumberHelpers, FormatNumberWritesAsTheLocaleDoes)
{
    const QLocale german = numberLocale();
    QList<double> values { 0.0,           -0.0,
                           -0.001,        -0.005,
                           0.005,         0.125,
                           -0.125,        1.005,
                           2.675,         0.0625,
                           1e-300,        -1e-300,
                           22.05,         44.1,
                           1e15,          -1e15,
                           9.99e14,       9999999999.995,
                           123456789.125, 1e16,
                           std::nan(""),  -std::numeric_limits<double>::infinity() };
    std::mt19937_64 random(20261213);
    for (int i = 0; i < 20000; ++i) {
        const double magnitude = std::pow(10.0, std::uniform_int_distribution(-4, 14)(random));
        const double cents
            = std::round(std::uniform_real_distribution(-1.0, 1.0)(random) * magnitude * 1000)
            / 1000; // many halves of a cent
        values.append({ cents, std::nextafter(cents, 0.0), std::nextafter(cents, 1e300) });
    }
    for (const char *pattern : { "0", "0.0", "0.00", "0.000", "0.0000" })
        for (const double value : values) {
            const int decimals = int(std::strlen(pattern)) - (pattern[1] == '.' ? 2 : 1);
            ASSERT_EQ(FormatNumber(QString::fromLatin1(pattern), value, german),
                      german.toString(value, 'f', decimals))
                << pattern << " " << std::setprecision(17) << value;
        }
}

TEST(NumberHelpers, FormatNumberTextFallsBackForNonNumbers)
{
    const QLocale german = numberLocale();
    EXPECT_EQ(
        FormatNumberText(QStringLiteral("0.00"), QStringLiteral("2"), QStringLiteral("1"), german),
        QStringLiteral("2,00"));
    EXPECT_EQ(FormatNumberText(QStringLiteral("0.00"), QStringLiteral("zwei"), QStringLiteral("1"),
                               german),
              QStringLiteral("1"));
    EXPECT_EQ(FormatNumberText(QStringLiteral("0.00"), QString(), QStringLiteral("100"), german),
              QStringLiteral("100"));
}

// The plain numbers are read without the locale; every text must still read as the locale reads
// it, plain or not.
TEST(NumberHelpers, ReadNumberReadsAsTheLocaleDoes)
{
    const char16_t *texts[] = {
        u"0",
        u"7",
        u"007",
        u"-3",
        u"12,5",
        u"-0,05",
        u"1234,56",
        u"0012,50",
        u"999999999999999",
        u"1234567890123,45",
        u"12345678901234567",
        u"",
        u"-",
        u",5",
        u"5,",
        u"1,2,3",
        u"1.234,5",
        u"1234.5",
        u" 3 ",
        u"+4",
        u"1e3",
        u"--1",
        u"2,5-",
        u"zwei",
        u"٣",
    };
    for (const QLocale &locale : { numberLocale(), QLocale(QLocale::English) }) {
        for (const char16_t *text : texts) {
            const QString number = QString::fromUtf16(text);
            bool ok = false;
            const double expected = locale.toDouble(number, &ok);
            const std::optional<double> read = readNumber(number, locale);
            ASSERT_EQ(read.has_value(), ok) << number.toStdString();
            if (ok) {
                EXPECT_EQ(*read, expected) << number.toStdString();
            }
        }
    }
}

TEST(TextHelpers, DateToServerAndSafeFileName)
{
    EXPECT_EQ(DateToServer(QStringLiteral("24.12.2023")), QStringLiteral("2023-12-24"));
    EXPECT_EQ(DateToServer(QStringLiteral("24/12/2023")), QStringLiteral("2023-12-24"));
    EXPECT_EQ(DateToServer(QStringLiteral("1.2.2024")), QString());
    EXPECT_EQ(DateToServer(QString()), QString());
    EXPECT_EQ(SafeFileName(QStringLiteral("A:B\"C/D\\E")), QStringLiteral("A_B_C_D\\E"));
}

} // namespace
