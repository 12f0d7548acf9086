#include "core/articles/DirectoryTree.h"

#include "core/answers/Answer.h"
#include "core/connection/Portal.h"

#include <QHash>
#include <QSet>

QString DirectoryTree::Node::text() const
{
    return QStringLiteral("%1|%2").arg(id, 8, 10, QLatin1Char('0')).arg(name);
}

DirectoryTree::DirectoryTree()
    : m_nodes { { -1, 0, 0, kHauptverzeichnis }, { -1, 0, 0, kFavoriten } }
{
}

DirectoryTree DirectoryTree::fromAnswer(const Answer &answer)
{
    struct Record
    {
        qlonglong listId;
        qlonglong id;
        QString name;
    };
    // Children of each parent list, in the order the portal sent them.
    QHash<qlonglong, QList<Record>> children;
    QList<Record> *siblings = nullptr; // of the record before: the portal sends them together
    qlonglong siblingsParent = 0;
    for (int i = 1; i < answer.recordCount(); ++i) {
        const auto [parentText, listText, idText, name]
            = answer.record(i).texts<4>({ "OberlistenID", "ListenID", "ID", "Verzeichnis" });
        const auto parent = decimalNumber(parentText);
        const auto listId = decimalNumber(listText);
        const auto id = decimalNumber(idText);
        if (!parent || !listId || !id || !name)
            continue; // belongs nowhere, or names no list or directory
        if (!siblings || *parent != siblingsParent) {
            siblings = &children[*parent];
            siblingsParent = *parent;
        }
        siblings->append({ *listId, *id, QString::fromUtf8(name) });
    }

    DirectoryTree tree;
    tree.m_nodes.reserve(answer.recordCount() + 2);
    // Depth first without recursion, so that a deep tree cannot exhaust the stack. A directory
    // whose list is one of its ancestors' is left out; a list is expanded only once, so whatever
    // the portal sends, the tree has no more nodes than records.
    struct Frame
    {
        int parentNode;
        qlonglong listId;
        QList<Record> *records;
        qsizetype next;
    };
    QList<Frame> path;
    QSet<qlonglong> onPath { 0 };
    QSet<qlonglong> expanded { 0 };
    if (const auto top = children.find(0); top != children.end())
        path.append({ -1, 0, &*top, 0 });
    while (!path.isEmpty()) {
        Frame &frame = path.last();
        if (frame.next >= frame.records->size()) {
            onPath.remove(frame.listId);
            path.removeLast();
            continue;
        }
        Record &record = (*frame.records)[frame.next++];
        if (onPath.contains(record.listId))
            continue; // its own ancestor
        const int parentNode = frame.parentNode;
        tree.m_nodes.append({ parentNode, record.listId, record.id, std::move(record.name) });
        const auto below = children.find(record.listId);
        if (below == children.end() || expanded.contains(record.listId))
            continue;
        expanded.insert(record.listId);
        onPath.insert(record.listId);
        path.append({ int(tree.m_nodes.size()) - 1, record.listId, &*below, 0 });
    }
    return tree;
}

QString directoryFilter(const QString &d)
{
    return QStringLiteral("(WebshopVerzeichnisID LIKE '%1') OR (WebshopVerzeichnisID2 LIKE '%1' "
                          "AND WebshopVerzeichnisID2 != 0) OR (WebshopVerzeichnisID3 LIKE '%1' "
                          "AND WebshopVerzeichnisID3 != 0)")
        .arg(d);
}

DirectoryTree DirectoryTree::load(Portal &portal)
{
    return fromAnswer(Answer(portal.get(Portal::Endpoint::DirectoryTree),
                             Portal::path(Portal::Endpoint::DirectoryTree)));
}
