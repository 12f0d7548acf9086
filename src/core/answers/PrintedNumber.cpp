/*
 * Turns a double into 15 significant decimal digits, a sign and a power of ten, and makes all
 * printing and rounding work on those digits instead of the binary value. The constructor fills
 * these three; fixed() lays the digits out around the point and rounds them, and both rounded()
 * and shortest() build on it. groupThousands() stands apart and works on plain digit text.
 */
#include "core/answers/PrintedNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// More than any pattern asks for and any double has: a hostile "%.2000000000f" stays small.
constexpr int kMostDecimals = 40;

} // namespace

PrintedNumber::PrintedNumber(double value)
    : m_negative(std::signbit(value))
{
    if (value == 0 || !std::isfinite(value)) {
        m_negative = false;
        m_digits = QStringLiteral("0");
        return;
    }
    // "d.dddddddddddddde±x": 15 significant digits, correctly rounded from the binary value.
    char text[32];
    // Precision 14 counts the digits after the point, so with the leading one there are 15.
    const auto [end, error] = std::to_chars(std::begin(text), std::end(text), std::abs(value),
                                            std::chars_format::scientific, 14);
    const std::string_view written(text, error == std::errc() ? end - text : 0);
    const std::size_t e = written.find('e');
    if (e == std::string_view::npos) {
        m_digits = QStringLiteral("0");
        m_negative = false;
        return;
    }
    for (const char c : written.substr(0, e)) {
        if (c != '.')
            m_digits.append(QLatin1Char(c));
    }
    // atoi accepts the plus sign that to_chars writes in "e+01"; from_chars would reject it.
    m_exponent = std::atoi(std::string(written.substr(e + 1)).c_str());
}

PrintedNumber::Fixed PrintedNumber::fixed(int decimals) const
{
    decimals = std::clamp(decimals, 0, kMostDecimals);
    // All digits in place: whole part, then the fraction down to the last significant digit.
    QString whole;
    QString fraction;
    if (m_exponent >= 0) {
        // 12.5 has exponent 1, so two digits form the whole part; 0.00125 has exponent -3 and gets
        // two zeros before its digits.
        whole = m_digits.left(m_exponent + 1).leftJustified(m_exponent + 1, u'0');
        fraction = m_digits.mid(m_exponent + 1);
    } else {
        whole = QStringLiteral("0");
        fraction = QString(-m_exponent - 1, u'0') + m_digits;
    }
    // Half rounds away from zero, judged on the decimal digits: 1.005 to two decimals gives 1.01,
    // though the binary value lies slightly below 1.005.
    const bool roundUp = fraction.size() > decimals && fraction[decimals] >= u'5';
    fraction = fraction.left(decimals).leftJustified(decimals, u'0');
    if (roundUp) {
        // Carry from the last kept digit to the left, through the point if need be.
        QString all = whole + fraction;
        qsizetype at = all.size() - 1;
        // 9.996 to two decimals: "999" becomes "000", then "1000", which splits into "10" and
        // "00".
        while (at >= 0 && all[at] == u'9')
            all[at--] = u'0';
        if (at < 0)
            all.prepend(u'1');
        else
            all[at] = QChar(all[at].unicode() + 1);
        whole = all.left(all.size() - decimals);
        fraction = all.right(decimals);
    }
    while (whole.size() > 1 && whole.front() == u'0')
        whole.remove(0, 1);
    // A negative value that rounds to nothing loses its sign: -0.004 to two decimals is "0.00".
    const bool zero = whole == u"0"
        && std::all_of(fraction.cbegin(), fraction.cend(), [](QChar c) { return c == u'0'; });
    return { m_negative && !zero, whole, fraction };
}

double PrintedNumber::decimalValue() const
{
    // The digits are read as one integer, so the exponent shrinks to match: 12.5 becomes
    // 125000000000000e-13.
    const double value = QStringLiteral("%1e%2")
                             .arg(m_digits)
                             .arg(m_exponent - int(m_digits.size()) + 1)
                             .toDouble();
    return m_negative ? -value : value;
}

double PrintedNumber::rounded(int decimals) const
{
    const Fixed digits = fixed(decimals);
    const QString text
        = digits.fraction.isEmpty() ? digits.whole : digits.whole + u'.' + digits.fraction;
    const double value = text.toDouble();
    return digits.negative ? -value : value;
}

QString PrintedNumber::shortest(const QString &decimalSeparator) const
{
    QString digits = m_digits;
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    const QString sign = m_negative ? QStringLiteral("-") : QString();
    if (m_exponent >= 15 || m_exponent < -4) {
        const QString mantissa
            = digits.size() > 1 ? digits.left(1) + decimalSeparator + digits.mid(1) : digits;
        return sign + mantissa + u'E' + QString::number(m_exponent);
    }
    // Just enough decimals for the remaining digits, so nothing is rounded here: "125" with
    // exponent 1 needs one, "12" with exponent 3 none.
    const Fixed all = fixed(int(std::max<qsizetype>(0, digits.size() - 1 - m_exponent)));
    return sign + all.whole
        + (all.fraction.isEmpty() ? QString() : decimalSeparator + all.fraction);
}

QString groupThousands(const QString &digits, const QString &separator)
{
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3 * separator.size());
    for (qsizetype at = 0; at < digits.size(); ++at) {
        // Counts from the right, so 1234567 splits before the 2 and the 5. A sign would count as a
        // digit; pass the whole part alone.
        if (at > 0 && (digits.size() - at) % 3 == 0)
            grouped += separator;
        grouped += digits[at];
    }
    return grouped;
}
