#include "gui/common/OpenCellEditor.h"

#include <QAbstractItemView>

void commitOpenCellEditor(QAbstractItemView &view)
{
    const QModelIndex current = view.currentIndex();
    QWidget *editor = view.indexWidget(current);
    QAbstractItemDelegate *delegate = view.itemDelegateForIndex(current);
    if (!editor || !delegate)
        return;
    // What the delegate itself sends when its editor loses the focus.
    Q_EMIT delegate->commitData(editor);
    Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}
