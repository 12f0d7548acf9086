#pragma once

#include <QString>

// A number as the report designer works with it: a double carries 15 significant decimal
// digits, so 12,50 + 3,35 + 7,20 + 99,99 is 123,04 and 100,5 × 0,19 is 19,095, not the binary
// neighbours 123,03999999999999 and 19,094999999999998. Rounding then goes half away from
// zero on those digits, as a calculator and a commercial quote do.
class PrintedNumber
{
public:
    // value: finite
    explicit PrintedNumber(double value);

    // Rounded half away from zero to `decimals` places: the digits of the whole part (at least
    // "0") and exactly `decimals` digits after the point. Negative only when something other
    // than zero is left, so -0,004 prints as "0,00".
    struct Fixed
    {
        bool negative = false;
        QString whole;
        QString fraction;
    };
    Fixed fixed(int decimals) const;

    // The 15 digits as a double: 0,29 × 100 is 29, not 28,999999999999996.
    double decimalValue() const;

    // The value rounded half away from zero to `decimals` places, as a double.
    double rounded(int decimals) const;

    // As short as the 15 digits allow ("123,04", "3,3", "-0,5"); beyond 15 whole digits and
    // below 0,0001 with an exponent ("1,5E20"), as the designer prints a number without a format.
    QString shortest(const QString &decimalSeparator) const;

private:
    bool m_negative = false;
    QString m_digits; // 15 significant digits, or "0"
    int m_exponent = 0; // of the first digit: 123,04 has 2
};

// Digits of a whole number with a separator between each group of three, in one pass.
QString groupThousands(const QString &digits, const QString &separator);
