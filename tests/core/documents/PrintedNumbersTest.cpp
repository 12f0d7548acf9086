// Numbers a printed quote shows, against what a calculator gives for the same amounts.

#include "core/documents/DisplayFormats.h"
#include "core/documents/ExpressionEvaluator.h"
#include "core/documents/ReportExpressions.h"
#include "core/documents/ReportTemplate.h"

#include <gtest/gtest.h>

namespace {

// One position record with nothing but the amount, as the German text a print record holds, for
// example "12,50".
PrintRecord amount(const QString &value)
{
    PrintRecord record;
    record.set(QStringLiteral("GP"), value);
    return record;
}

// Each test gets a new fixture, so amounts set in one do not reach another. The context refers to
// the data member by address, which is why both live side by side here and the amounts can be
// changed after construction.
class PrintedNumbersTest : public ::testing::Test
{
protected:
    PrintedNumbersTest()
    {
        context.data = &data;
        // The clock is set by hand: Date is 15.12.2026 in every expression, which the expected
        // dates below count from.
        context.now = QDateTime(QDate(2026, 12, 15), QTime(9, 0));
        // The lookup keys are in lower case, while the data set's own name keeps its spelling.
        // MasterData1 in an expression thus leads to masterdata1 and from there to the rows of
        // Positionen.
        context.walkedDataSets = { QStringLiteral("positionen") };
        context.lastWalkedDataSet = QStringLiteral("Positionen");
        context.bandDataSets = { { QStringLiteral("masterdata1"), QStringLiteral("Positionen") } };
    }

    void setAmounts(const QStringList &amounts)
    {
        QList<PrintRecord> rows;
        for (const QString &value : amounts)
            rows.append(amount(value));
        // Setting the same name again replaces the earlier rows. The test that calls this three
        // times relies on it: its last sum is 0,3 and not the total of all three lists.
        data.addDataSet(QStringLiteral("Positionen"), rows);
    }

    QString evaluate(const QString &expression) const
    {
        // An expression that cannot be evaluated yields no value, and the marker keeps that apart
        // from one that yields an empty text.
        return evaluateExpression(expression, context).value_or(QStringLiteral("<leer>"));
    }

    // Each expression against what it must print.
    template<std::size_t N>
    void expectPrinted(const std::pair<const char *, const char *> (&cases)[N]) const
    {
        for (const auto &[expression, expected] : cases)
            EXPECT_EQ(evaluate(QString::fromUtf8(expression)), QString::fromUtf8(expected))
                << expression;
    }

    ReportData data;
    ExpressionContext context;
};

// Without a format the designer prints at most 15 significant digits.
TEST_F(PrintedNumbersTest, UnformattedNumbersHaveTheDigitsACalculatorShows)
{
    // The four amounts add up to 123,04, where a plain binary sum would show 123,03999999999999.
    setAmounts({ QStringLiteral("12,50"), QStringLiteral("3,35"), QStringLiteral("7,20"),
                 QStringLiteral("99,99") });
    // The exponent form begins where 15 digits no longer suffice: 1E15 has 16 digits,
    // 100000000000000 has 15. Small numbers turn to it as well, 0,000015 as 1,5E-5, while 0,0001
    // is still written out.
    const std::pair<const char *, const char *> cases[] = {
        { "SUM(<Positionen.\"GP\">, MasterData1)", "123,04" },
        { "1.1 + 2.2", "3,3" },
        { "3 * 0.1", "0,3" },
        { "'1,10' * '3'", "3,3" },
        { "0.1 + 0.7", "0,8" },
        { "-0.5", "-0,5" },
        { "0 - 0.1 - 0.2", "-0,3" },
        { "1 / 3", "0,333333333333333" },
        { "FloatToStr(2 / 3)", "0,666666666666667" },
        { "123456789012.34 + 0.01", "123456789012,35" },
        { "1000000 * 1000000 * 1000", "1E15" },
        { "1000000 * 1000000 * 100", "100000000000000" },
        { "1.5 / 100000", "1,5E-5" },
        { "0.0001", "0,0001" },
        { "0.1 - 0.1", "0" },
    };
    expectPrinted(cases);

    // A thousand cents add up to ten euros, not to 9,999999999999831.
    setAmounts(QStringList(1000, QStringLiteral("0,01")));
    EXPECT_EQ(evaluate(QStringLiteral("SUM(<Positionen.\"GP\">, MasterData1)")), u"10");
    setAmounts(QStringList(3, QStringLiteral("0,10")));
    EXPECT_EQ(evaluate(QStringLiteral("SUM(<Positionen.\"GP\">, MasterData1)")), u"0,3");
}

// Every amount ending in half a cent, from 0,005 to 0,995 and beyond a thousand euros, rounds up
// as a calculator does, in FormatFloat, both kinds of printf format and Round.
TEST_F(PrintedNumbersTest, HalfCentsRoundAwayFromZeroInEveryFormat)
{
    const DisplayFormat fixed { DisplayFormat::Kind::Numeric, QStringLiteral("%2.2f"),
                                QStringLiteral(","), QStringLiteral(".") };
    const DisplayFormat grouped { DisplayFormat::Kind::Numeric, QStringLiteral("%2.2n"),
                                  QStringLiteral(","), QStringLiteral(".") };
    for (const int euros : { 0, 1, 19, 1234 }) {
        // Runs through 5, 15, 25 up to 995 thousandths, so the third decimal is a 5 each time.
        // Padding to three digits makes 5 into "0.005" rather than "0.5".
        for (int tenthCents = 5; tenthCents < 1000; tenthCents += 10) {
            const QString value
                = QStringLiteral("%1.%2").arg(euros).arg(tenthCents, 3, 10, QLatin1Char('0'));
            // Whole-number arithmetic gives the expected cents without any binary fraction. With 1
            // euro and 995 thousandths it is 100 + 1000 / 10 = 200, so the carry into the euros is
            // covered as well.
            const int cents = euros * 100 + (tenthCents + 5) / 10;
            const QString expected = QStringLiteral("%1,%2")
                                         .arg(cents / 100)
                                         .arg(cents % 100, 2, 10, QLatin1Char('0'));
            EXPECT_EQ(evaluate(QStringLiteral("FormatFloat('0.00', %1)").arg(value)), expected)
                << value.toStdString();
            EXPECT_EQ(evaluate(QStringLiteral("FormatFloat('0.00', -%1)").arg(value)),
                      u'-' + expected)
                << value.toStdString();
            // Without a format trailing zeros are not printed, so they are taken off the expected
            // text too: "1,10" becomes "1,1" and "2,00" becomes "2".
            EXPECT_EQ(evaluate(QStringLiteral("Round(%1 * 100) / 100").arg(value)),
                      QString(expected).remove(QRegularExpression(QStringLiteral(",?0+$"))))
                << value.toStdString();
            // Expressions write numbers with a point, but a display format is applied to printed
            // text, which has a comma.
            QString german = value;
            german.replace(u'.', u',');
            EXPECT_EQ(applyDisplayFormat(fixed, german), expected) << value.toStdString();
            // From a thousand on the grouped format adds a separator, 1.234,01 against 1234,01,
            // and the ungrouped expectation no longer applies.
            if (euros < 1000) {
                EXPECT_EQ(applyDisplayFormat(grouped, german), expected) << value.toStdString();
            }
        }
    }

    // VAT of every net amount up to 1.000 euros whose 19 % ends in half a cent, worked out as
    // the templates do, against the calculator's cents.
    int halfCentCases = 0;
    // For 0,50 euros the tax is 9,5 cents and (50 * 19 + 50) / 100 gives 10. Only net amounts
    // ending in 50 cents meet the condition below.
    for (int netCents = 1; netCents <= 100000; ++netCents) {
        if (netCents * 19 % 100 != 50)
            continue;
        ++halfCentCases;
        const int vatCents = (netCents * 19 + 50) / 100;
        const QString net = QStringLiteral("%1.%2")
                                .arg(netCents / 100)
                                .arg(netCents % 100, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(evaluate(QStringLiteral("FormatFloat('#,##0.00', %1 * 0.19)").arg(net)),
                  QStringLiteral("%1,%2")
                      .arg(vatCents / 100)
                      .arg(vatCents % 100, 2, 10, QLatin1Char('0')))
            << net.toStdString();
    }
    // These are 50, 150 and so on up to 99950 cents. The count makes sure that the loop did not
    // pass by skipping everything.
    EXPECT_EQ(halfCentCases, 1000);
}

TEST_F(PrintedNumbersTest, SignsSectionsAndThousands)
{
    // Rounding comes before the choice of the section: -0.004 becomes zero and loses its sign or
    // brackets, while -0.005 becomes -0,01 and keeps them. The product 100.5 * 0.19 is 19,095 and
    // has to print as 19,10.
    const std::pair<const char *, const char *> cases[] = {
        { "FormatFloat('0.00', 100.5 * 0.19)", "19,10" },
        { "FormatFloat('0.00', 2.50 * 0.19)", "0,48" },
        { "FormatFloat('0.00', 1.005)", "1,01" },
        // A negative amount that rounds to zero is zero, in the zero section where there is one.
        { "FormatFloat('0.00', -0.004)", "0,00" },
        { "FormatFloat('0.00;(0.00)', -0.004)", "0,00" },
        { "FormatFloat('0.00;(0.00);''null''', -0.004)", "null" },
        { "FormatFloat('0.00;(0.00)', -0.005)", "(0,01)" },
        { "FormatFloat('#,##0.00', 1234567.895)", "1.234.567,90" },
        { "FormatFloat('#,##0.00', -9999999.995)", "-10.000.000,00" },
        { "FormatFloat('#,##0', 999.5)", "1.000" },
        { "FormatFloat('0.##', 2.675)", "2,68" },
        { "IntToStr(Round(-0.5))", "-1" },
        { "IntToStr(1234567890123456)", "1234567890123456" }, // an article number stays whole
        { "Round(-0.4)", "0" },
    };
    expectPrinted(cases);

    struct FormatCase
    {
        const char *pattern;
        const char *value;
        const char *printed;
    };
    // The same rules hold for display formats, whose input is German text. "%g" clears the binary
    // remainder of a sum, and "%d" rounds the half away from zero, -2,5 to -3.
    const FormatCase formats[] = {
        { "%2.2n", "-0,004", "0,00" },
        { "%2.2n", "1234567,895", "1.234.567,90" },
        { "%2.2m", "1234,5", "1.234,50 €" },
        { "%2.2m", "-0,5", "-0,50 €" },
        { "%g", "123,03999999999999", "123,04" },
        { "%d", "-2,5", "-3" },
        { "#,##0.00 €", "-0,001", "0,00 €" },
    };
    for (const FormatCase &c : formats) {
        const DisplayFormat format { DisplayFormat::Kind::Numeric, QString::fromUtf8(c.pattern),
                                     QStringLiteral(","), QStringLiteral(".") };
        EXPECT_EQ(applyDisplayFormat(format, QString::fromUtf8(c.value)),
                  QString::fromUtf8(c.printed))
            << c.pattern << " " << c.value;
    }
}

// Validity dates: a date plus or minus days, two-digit years in this century.
TEST_F(PrintedNumbersTest, DatesWithDaysAndTwoDigitYears)
{
    const std::pair<const char *, const char *> cases[] = {
        { "Date + 30", "14.01.2027" },
        { "30 + Date", "14.01.2027" },
        { "DateToStr(Date - 15)", "30.11.2026" },
        { "FormatDateTime('dd.mm.yyyy', StrToDate('01.03.26') + 30)", "31.03.2026" },
        { "StrToDate('28.03.26') + 2", "30.03.2026" }, // over the change to summer time
        { "StrToDate('24.12.26') - StrToDate('14.12.26')", "10" },
        { "FormatDateTime('yyyy', StrToDate('1.1.80'))", "1980" },
        // A text beside a date is joined to it, unless it is a number of days.
        { "'Stand: ' + Date", "Stand: 15.12.2026" },
        { "Date + ' Uhr'", "15.12.2026 Uhr" },
        { "'5' + Date", "20.12.2026" },
        { "FormatDateTime('yyyy', StrToDate('29.2.00'))", "2000" },
        // A field holding a date, beside a number of days, is a date.
        { "'13.12.2026' + 30", "12.01.2027" },
        { "30 + '13.12.2026'", "12.01.2027" },
        { "'13.12.2026' - 3", "10.12.2026" },
        { "'13.12.26' + 1", "14.12.2026" },
        { "'13.12.2026' + '30'", "13.12.202630" }, // two texts are joined
    };
    expectPrinted(cases);
    EXPECT_EQ(readDate(QStringLiteral("5.6.75"), QDate(2026, 1, 1))->date(), QDate(2075, 6, 5));
    EXPECT_EQ(readDate(QStringLiteral("5.6.76"), QDate(2026, 1, 1))->date(), QDate(1976, 6, 5));
}

// The whole and the fraction of a number, Format with a printf pattern and numbers written with
// an exponent, on the designer's 15 digits like every other number.
TEST_F(PrintedNumbersTest, TruncIntFracFormatAndExponents)
{
    setAmounts({ QStringLiteral("1.234,5") });
    const std::pair<const char *, const char *> cases[] = {
        { "Trunc(2.9)", "2" },
        { "Trunc(-2.9)", "-2" },
        { "Trunc(0.29 * 100)", "29" },
        { "Int(0.29 * 100)", "29" },
        { "Int(7)", "7" },
        { "Frac(12.75)", "0,75" },
        { "Frac(-1.5)", "-0,5" },
        { "Frac(0.29 * 100)", "0" },
        { "Format('%2.2m', [1234.5])", "1.234,50 €" },
        { "Format('%2.2m', [<Positionen.\"GP\">])", "1.234,50 €" },
        { "Format('%.2f', [2.675])", "2,68" },
        { "Format('%.2f', [-0.004])", "0,00" },
        { "Format('Summe: %2.2n', [1000])", "Summe: 1.000,00" },
        { "Format('%d', [2.5])", "3" },
        { "1E3 + 1", "1001" },
        { "2.5e-2 * 100", "2,5" },
        { "1.5E+2", "150" },
        // Not in the language: listed, printed as nothing.
        { "Format('%s', ['x'])", "<leer>" },
        { "Format('%.2f', 1)", "<leer>" },
        { "Trunc('Text')", "<leer>" },
    };
    expectPrinted(cases);
}

} // namespace
