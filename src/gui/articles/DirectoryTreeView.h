#pragma once

#include "core/articles/DirectoryTree.h"

#include <QTreeWidget>

// The article directory as a tree: its nodes as the portal sends them, and the node the dealer
// chooses, by the keyboard moving to it or by the mouse letting go of it.
class DirectoryTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit DirectoryTreeView(QWidget *parent = nullptr);

    // The tree anew from these nodes, each after its parent.
    void fill(const QList<DirectoryTree::Node> &nodes);

    bool TreeLoading = false; // being filled: no node is chosen meanwhile

Q_SIGNALS:
    // The dealer chose the node; its text as the tree keeps it (DirectoryTree::Node::text()).
    void nodeChosen(const QString &nodeText);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void choose(const QTreeWidgetItem *item);

    bool m_chosenByMouse = false; // the current node changed under a pressed button
};
