/*
 * Selects an entry by exact, case-sensitive comparison.
 */
#include "gui/common/SelectComboText.h"

#include <QComboBox>

void SelectComboText(QComboBox &comboBox, const QString &text)
{
    for (int i = 0; i < comboBox.count(); ++i) {
        if (comboBox.itemText(i) == text) {
            comboBox.setCurrentIndex(i);
            return;
        }
    }
    // Comes before setEditText(), since changing the index rewrites the edit field.
    comboBox.setCurrentIndex(-1);
    if (comboBox.isEditable())
        comboBox.setEditText(text);
}
