#pragma once

#include <QFont>
#include <QStringList>

// The main window's typeface in the given size: Tahoma where installed, else DejaVu Sans.
inline QFont tahoma(int points)
{
    QFont font;
    font.setFamilies({ QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans") });
    font.setPointSize(points);
    return font;
}
