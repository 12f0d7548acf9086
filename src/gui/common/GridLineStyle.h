#pragma once

class QTableView;

// Draws the view's grid lines in its palette's colours (CellColours::gridLines), on a light and
// a dark desktop alike. A style sheet could say it too, but it would make the viewport
// transparent, and every changed cell would repaint the whole window beneath it.
void drawGridLinesInPaletteColours(QTableView &view);
