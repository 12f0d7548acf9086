#pragma once

class QComboBox;
class QString;

// Selects the first entry equal to the text; when none is, the list shows the text itself.
void SelectComboText(QComboBox &comboBox, const QString &text);
