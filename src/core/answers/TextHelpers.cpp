#include "core/answers/TextHelpers.h"

#include "core/answers/Errors.h"

#include <QRegularExpression>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

namespace {

using Step = std::pair<QStringView, QStringView>;

QString applySteps(QString text, std::initializer_list<Step> steps)
{
    // Most texts hold none of the marks; looking for a character is far cheaper than setting
    // up a search for the whole mark.
    for (const auto &[from, to] : steps)
        if (text.contains(from.front()))
            text.replace(from.constData(), from.size(), to.constData(), to.size());
    return text;
}

const QString kEuro = QStringLiteral("\u20AC");
const QString kLineBreak = QStringLiteral("\r\n");

int decimalsOf(const QString &pattern)
{
    const qsizetype point = pattern.indexOf(u'.');
    return point < 0 ? 0 : int(pattern.size() - point - 1);
}

// Up to three decimals of a number below 10^15 as the program's locale writes them, from the
// number's exact value in whole units of the last decimal: the general conversion of QLocale
// cost more than the recalculation of a project that writes thousands of amounts.
std::optional<QString> fixedDecimals(double value, int decimals)
{
    if constexpr (std::numeric_limits<long double>::digits < 64)
        return std::nullopt; // the product below would not be exact
    if (decimals < 0 || decimals > 3 || !(std::fabs(value) < 1e15))
        return std::nullopt;
    static constexpr std::array<long double, 4> kScales { 1, 10, 100, 1000 };
    // Exact: the 53 bits of a double times the 10 of 1000 fit the 64 of a long double. A half
    // unit rounds away from zero, as the locale rounds.
    const long double scaled = std::fabs(static_cast<long double>(value)) * kScales[decimals];
    auto units = static_cast<unsigned long long>(std::floor(scaled + 0.5L));
    std::array<char16_t, 24> text {};
    std::size_t start = text.size();
    for (int digit = 0; digit < decimals; ++digit, units /= 10)
        text[--start] = char16_t(u'0' + units % 10);
    if (decimals > 0)
        text[--start] = u',';
    do {
        text[--start] = char16_t(u'0' + units % 10);
        units /= 10;
    } while (units != 0);
    if (value < 0) // -0.0 has no sign, a negative amount that rounds to zero has one
        text[--start] = u'-';
    return QString(reinterpret_cast<const QChar *>(text.data() + start),
                   qsizetype(text.size() - start));
}

} // namespace

QString DecodeEntitiesLine(QString text)
{
    return applySteps(std::move(text),
                      { { u"\n", u" " },
                        { u"\r", u"" },
                        { u"<br>", u" " },
                        { u"&euro;", kEuro },
                        { u"&lt;br&gt;", u" " },
                        { u"&apos;", u"'" },
                        { u"&amp;", u"&" } });
}

QString DecodeEntities(QString text)
{
    return applySteps(std::move(text),
                      { { u"<br>", kLineBreak },
                        { u"&lt;br&gt;", kLineBreak },
                        { u"&euro;", kEuro },
                        { u"&quot;", u"\"" },
                        { u"&amp;", u"&" },
                        { u"&apos;", u"'" },
                        { u"&lt;", u"<" },
                        { u"&gt;", u">" },
                        { u"&#36;", u"$" } });
}

QString EncodeEntities(QString text)
{
    return applySteps(std::move(text),
                      { { u"&", u"&amp;" },
                        { kLineBreak, u"&lt;br&gt;" },
                        { kEuro, u"&euro;" },
                        { u"\"", u"&quot;" },
                        { u"'", u"&apos;" },
                        { u"<", u"&lt;" },
                        { u">", u"&gt;" } });
}

QLocale numberLocale()
{
    // Made once: finding a locale's data costs more than most of the readings it serves.
    static const QLocale locale = [] {
        QLocale german(QLocale::German, QLocale::Germany);
        german.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
        return german;
    }();
    return locale;
}

std::optional<PlainDecimal> plainDecimal(QStringView text)
{
    static constexpr double kPowersOfTen[]
        = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15 };
    constexpr qsizetype kMostDigits = 15;
    const bool negative = text.startsWith(u'-');
    const QStringView digits = negative ? text.mid(1) : text;
    qsizetype comma = -1;
    quint64 significand = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const char16_t c = digits[i].unicode();
        if (c == u',' && comma < 0 && i > 0 && i + 1 < digits.size())
            comma = i;
        else if (c >= u'0' && c <= u'9' && i - (comma >= 0) < kMostDigits)
            significand = significand * 10 + (c - u'0');
        else
            return std::nullopt;
    }
    if (digits.isEmpty())
        return std::nullopt;
    const qsizetype fractionDigits = comma < 0 ? 0 : digits.size() - comma - 1;
    const double magnitude = double(significand) / kPowersOfTen[fractionDigits];
    return PlainDecimal { negative ? -magnitude : magnitude, fractionDigits };
}

std::optional<double> readNumber(QStringView text, const QLocale &locale)
{
    if (locale.decimalPoint() == u',')
        if (const auto plain = plainDecimal(text))
            return plain->value;
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    return ok ? std::optional(value) : std::nullopt;
}

QString FormatNumber(const QString &pattern, double value, const QLocale &locale)
{
    // The program's own numbers are written by integer arithmetic, and a locale that already
    // omits the group separator is not copied: the recalculation of a project writes
    // thousands of amounts after every edit.
    if (locale == numberLocale())
        if (std::optional<QString> text = fixedDecimals(value, decimalsOf(pattern)))
            return *std::move(text);
    if (locale.numberOptions() & QLocale::OmitGroupSeparator)
        return locale.toString(value, 'f', decimalsOf(pattern));
    QLocale ungrouped = locale;
    ungrouped.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return ungrouped.toString(value, 'f', decimalsOf(pattern));
}

QString FormatNumberText(const QString &pattern, const QString &text, const QString &fallback,
                         const QLocale &locale)
{
    const std::optional<double> value = readNumber(text, locale);
    return value ? FormatNumber(pattern, *value, locale) : fallback;
}

QString FormatNumberTextDot(const QString &pattern, const QString &text, const QLocale &locale)
{
    const std::optional<double> value = readNumber(text, locale);
    if (!value)
        return QStringLiteral("0");
    return FormatNumber(pattern, *value, locale).replace(u',', u'.');
}

QString DateToServer(const QString &text)
{
    if (text.size() != 10)
        return QString();
    return text.mid(6, 4) + u'-' + text.mid(3, 2) + u'-' + text.mid(0, 2);
}

double RoundDigits(double value, int digits)
{
    if (digits < -20 || digits > 20)
        throw QuendraError(
            QStringLiteral("RoundDigits: Stellenzahl %1 liegt außerhalb von -20 bis 20.")
                .arg(digits));
    // long double carries the 64-bit mantissa; nearbyintl rounds ties to even in the default mode.
    const long double scaled = static_cast<long double>(value) * std::pow(10.0L, -digits);
    return static_cast<double>(std::nearbyint(scaled) * std::pow(10.0L, digits));
}

QString SafeFileName(QString text)
{
    text.replace(u':', u'_');
    text.replace(u'"', u'_');
    text.replace(u'/', u'_');
    return text;
}

QStringList splitLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
