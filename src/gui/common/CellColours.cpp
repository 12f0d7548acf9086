/*
 * Measures the contrast of two colours from their luminance and picks or mixes grid colours by it
 * and by the palette.
 */
#include "gui/common/CellColours.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kReadable = 4.5;

double luminance(const QColor &colour)
{
    const auto linear = [](float channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
        + 0.0722 * linear(rgb.blueF());
}

// A colour part of the way from the palette's base to its text.
QColor towardsText(const QPalette &palette, float part)
{
    const QColor base = palette.color(QPalette::Base).toRgb();
    const QColor text = palette.color(QPalette::Text).toRgb();
    const auto mix = [part](float from, float to) { return from + (to - from) * part; };
    return QColor::fromRgbF(mix(base.redF(), text.redF()), mix(base.greenF(), text.greenF()),
                            mix(base.blueF(), text.blueF()));
}

} // namespace

double CellColours::contrast(const QColor &a, const QColor &b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    // The 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21, equal colours
    // give 1.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor CellColours::readableOn(const QColor &background, const QColor &preferred)
{
    if (contrast(background, preferred) >= kReadable)
        return preferred;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // Black wins from a background luminance of about 0.18 up; at that turning point both still
    // reach about 4.58, so the fallback meets kReadable on every background.
    return contrast(background, black) >= contrast(background, white) ? black : white;
}

QColor CellColours::greyed(const QPalette &palette)
{
    // White base and black text give 0.75 per channel, about 191 of 255; swapped, they give 0.25,
    // about 64.
    return towardsText(palette, 0.25f);
}

QColor CellColours::gridLines(const QPalette &palette)
{
    return towardsText(palette, 0.17f);
}
