#pragma once

#include <QList>
#include <QString>

class Answer;
class Portal;

// The article directory as a tree: the two fixed nodes first, then the portal's directories,
// each below its parent list, children in the order the portal sent them.
class DirectoryTree
{
public:
    struct Node
    {
        int parent = -1; // index of the parent node, -1 at the top
        qlonglong listId = 0; // ListenID: the list of this directory's sub-directories
        qlonglong id = 0; // the directory
        QString name;

        // "00000042|Markisen": the id with at least eight digits, then the name.
        QString text() const;
    };

    // The two fixed nodes alone, "[HAUPTVERZEICHNIS]" and "[FAVORITEN]".
    DirectoryTree();

    // From the answer of the tree request, after the two fixed nodes. Built in one pass over an
    // index of children per parent; a directory whose parent is missing, or that would be its own
    // ancestor, is left out.
    static DirectoryTree fromAnswer(const Answer &answer);
    // The portal's tree, fetched and read as fromAnswer reads it.
    static DirectoryTree load(Portal &portal);

    // Nodes in depth-first order: a node's children follow it, before its next sibling.
    const QList<Node> &nodes() const { return m_nodes; }

private:
    QList<Node> m_nodes;
};

// The names the browser recognises in the directory list and tree.
inline const QString kHauptverzeichnis = QStringLiteral("[HAUPTVERZEICHNIS]");
inline const QString kFavoriten = QStringLiteral("[FAVORITEN]");
inline const QString kAlleAnzeigen = QStringLiteral("[ALLE ANZEIGEN]");

// The filter that selects the articles filed in directory d, first, second or third.
QString directoryFilter(const QString &directory);
