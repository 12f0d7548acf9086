/*
 * Texts pass through ordered tables of replacements, each run over the result of the one before,
 * so the order of the steps is part of each codec. Numbers are read by a locale into an optional
 * and written by a pattern of which the count of decimals matters; the text variants chain the two
 * and differ in what they give for unreadable input. Writing takes a quick binary path where the
 * rounding is beyond doubt and falls back to PrintedNumber near a half. None of the functions
 * keeps state between calls beyond constants built once.
 */
#include "core/answers/TextHelpers.h"

#include "core/answers/Errors.h"
#include "core/answers/PrintedNumber.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

using Step = std::pair<QStringView, QStringView>;

// Each mark must hold at least one character, since front() is taken of it. A later step also sees
// what an earlier one inserted.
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

// Everything after the first point counts: "0.00" has size 4 and its point at 1, which gives 2;
// "0" gives 0.
int decimalsOf(const QString &pattern)
{
    const qsizetype point = pattern.indexOf(u'.');
    return point < 0 ? 0 : int(pattern.size() - point - 1);
}

} // namespace

QString DecodeEntitiesLine(QString text)
{
    // The line feed becomes the blank and the carriage return vanishes, so CR LF leaves one blank,
    // not two. "&amp;" comes last: "&amp;euro;" ends as the text "&euro;", not as the euro sign.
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
    // The escaped break must be replaced as a whole before "&lt;" and "&gt;"; otherwise it would
    // turn into a literal "<br>" after the step for that mark has already run.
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
    // The ampersand goes first, or the ampersands of the marks inserted later would be escaped
    // again: a < b would end as "a &amp;lt; b".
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
    // Omitting affects writing, rejecting affects reading: "1.234" is then no number instead of
    // silently becoming 1234.
    static const QLocale locale = [] {
        QLocale german(QLocale::German, QLocale::Germany);
        german.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
        return german;
    }();
    return locale;
}

std::optional<double> readNumber(QStringView text, const QLocale &locale)
{
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    return ok ? std::optional(value) : std::nullopt;
}

QString withoutThousandsDots(const QString &text)
{
    // At least one full group of three is required, so "1.234" becomes "1234" while "1.5" and
    // "1234.567" stay untouched.
    static const QRegularExpression grouped(
        QStringLiteral("^\\s*[-+]?\\d{1,3}(\\.\\d{3})+(,\\d*)?\\s*$"));
    return grouped.match(text).hasMatch() ? QString(text).remove(u'.').trimmed() : text;
}

std::optional<double> readNumberInEitherNotation(QStringView text)
{
    text = text.trimmed();
    // The comma decides: "1.234,56" is read as German, 1234.56, but "1.234" without a comma is
    // just above one.
    const std::optional<double> value
        = readNumber(text, text.contains(u',') ? QLocale(QLocale::German) : QLocale::c());
    return value && std::isfinite(*value) ? value : std::nullopt;
}

QString FormatNumber(const QString &pattern, double value, const QLocale &locale)
{
    // The scaling and PrintedNumber below need a finite value.
    if (!std::isfinite(value))
        return locale.toString(value);
    const int decimals = decimalsOf(pattern);
    const QString point = locale.decimalPoint();
    const QString minus = locale.negativeSign();
    // The decimal value a calculator shows, rounded half away from zero: 2,5 × 49,27 is
    // 123,175 and so 123,18, though its binary neighbour lies below the half cent. A value
    // nowhere near such a half rounds alike in binary, and that is the recalculation's usual
    // case: written at once.
    static constexpr double kPowers[] { 1, 10, 100, 1000, 10000 };
    const double scaled = std::abs(value)
        * (decimals < int(std::size(kPowers)) ? kPowers[decimals] : std::pow(10.0, decimals));
    const double fraction = scaled - std::floor(scaled);
    // The tolerance grows with the scaled value, as the binary error does. 123.175 with two
    // decimals scales to about 12317.5 and counts as near; from 5e8 on the tolerance reaches 0.5,
    // so every value goes to PrintedNumber.
    const bool nearAHalf = std::abs(fraction - 0.5) <= 1e-9 * std::max(1.0, scaled);
    // The quick path swaps the marks in place, one byte for one, so both must be single ASCII
    // characters. A locale with a typographic minus is written below.
    const bool plainMarks = point.size() == 1 && point[0].unicode() < 0x80 && minus.size() == 1
        && minus[0].unicode() < 0x80;
    char digits[64];
    if (!nearAHalf && scaled < 1e15 && plainMarks) {
        // A pattern with more decimals than the buffer holds yields an error here, and the text is
        // then built by PrintedNumber.
        const auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), value,
                                                std::chars_format::fixed, decimals);
        if (error == std::errc()) {
            char *start = digits;
            const bool zero
                = std::all_of(digits, end, [](char c) { return c == '-' || c == '.' || c == '0'; });
            if (zero && *start == '-')
                ++start; // -0,004 is 0,00
            for (char *c = start; c != end; ++c) {
                if (*c == '.')
                    *c = char(point[0].unicode());
                else if (*c == '-')
                    *c = char(minus[0].unicode());
            }
            return QString::fromLatin1(start, end - start);
        }
    }
    const PrintedNumber::Fixed rounded = PrintedNumber(value).fixed(decimals);
    QString text;
    if (rounded.negative)
        text += minus;
    text += rounded.whole;
    if (!rounded.fraction.isEmpty())
        text += point + rounded.fraction;
    return text;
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
    // FormatNumber groups no digits, so a comma in its result can be only the decimal separator.
    return FormatNumber(pattern, *value, locale).replace(u',', u'.');
}

QString DateToServer(const QString &text)
{
    // The length is the sole check: the pieces are cut by position, and the characters at 2 and 5
    // are dropped whatever they are.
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
    // With digits 2, 250 scales to 2.5, goes to the even 2 and returns as 200. FormatNumber
    // differs on ties: it writes 2.5 without decimals as "3".
    return static_cast<double>(std::nearbyint(scaled) * std::pow(10.0L, digits));
}

QString SafeFileName(QString text)
{
    // One character replaces one, so the length stays, but different names can meet: "a:b" and
    // "a/b" both give "a_b".
    text.replace(u':', u'_');
    text.replace(u'"', u'_');
    text.replace(u'/', u'_');
    return text;
}

QStringList splitLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    // CR LF stands first in the alternation; otherwise its two characters would count as two
    // breaks with an empty line between.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    // Just one empty end is dropped: "a", break, break gives "a" and one empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
