#pragma once

#include <QColor>
#include <QPalette>

// Colours of the grids taken from the palette's roles, so that they read on a light and a dark
// desktop alike; where the design or the portal gives a colour, the text beside it is chosen to
// contrast with it.
namespace CellColours {

// The contrast ratio of two colours as the accessibility guidelines (WCAG) measure it: 1 to 21.
double contrast(const QColor &a, const QColor &b);

// `preferred` where it reads on `background` (4.5:1); otherwise black or white, whichever reads
// better.
QColor readableOn(const QColor &background, const QColor &preferred);

// The face of greyed-out cells: a quarter of the way from the base towards the text, silver on
// white and mid grey on black.
QColor greyed(const QPalette &palette);

// Grid lines: a fifth of the way from the base towards the text, light grey on white and dark
// grey on black.
QColor gridLines(const QPalette &palette);

} // namespace CellColours
