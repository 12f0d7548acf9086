#pragma once

class QAbstractItemView;

// Takes what is typed into the view's open cell editor, as leaving the cell would, and closes
// the editor. A button's shortcut or the window's close box takes the focus from no one, so
// without this the typing would be lost.
void commitOpenCellEditor(QAbstractItemView &view);
