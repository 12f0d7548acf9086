#include "gui/articles/DirectoryTreeView.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTimer>
#include <utility>

namespace {

// The node's text as the tree keeps it: the directory with eight digits, "|", the name.
constexpr int kNodeTextRole = Qt::UserRole;

} // namespace

DirectoryTreeView::DirectoryTreeView(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setAccessibleName(QStringLiteral("Artikelverzeichnis"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setUniformRowHeights(true);
    // The keyboard chooses a node by moving to it; the mouse by letting go of it, which also
    // loads the node that is selected already. The node the view makes current when it first
    // gets the focus is no choice of the dealer's.
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
                if (TreeLoading || !current)
                    return;
                if (QApplication::mouseButtons() != Qt::NoButton)
                    m_chosenByMouse = true;
                else if (previous)
                    choose(current);
            });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        m_chosenByMouse = false;
        if (!TreeLoading && item)
            choose(item);
    });
}

void DirectoryTreeView::fill(const QList<DirectoryTree::Node> &nodes)
{
    TreeLoading = true;
    const auto done = qScopeGuard([this] { TreeLoading = false; });
    clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(nodes.size());
    for (const DirectoryTree::Node &node : nodes) {
        auto *item
            = node.parent < 0 ? new QTreeWidgetItem(this) : new QTreeWidgetItem(items[node.parent]);
        item->setText(0, node.name);
        item->setToolTip(0, node.name);
        item->setData(0, kNodeTextRole, node.text());
        items.append(item);
    }
}

void DirectoryTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeWidget::mouseReleaseEvent(event);
    // Pressed on one node and let go on another: no click, but a node was chosen.
    QTimer::singleShot(0, this, [this] {
        if (std::exchange(m_chosenByMouse, false) && !TreeLoading && currentItem())
            choose(currentItem());
    });
}

void DirectoryTreeView::choose(const QTreeWidgetItem *item)
{
    Q_EMIT nodeChosen(item->data(0, kNodeTextRole).toString());
}
