/*
 * Keeps orders of unknown outcome on disk in two places: a JSON file in the program folder with
 * the full entry, and one small mark file per project in a shared folder holding just the time
 * sent. remember() writes both, forget() removes both, and find() and ofDealer() merge them, with
 * the JSON entry taking precedence because it also knows what the dealer was told. Nothing is
 * cached: each call reads the disk again, so a change made by another user's run is seen at the
 * next call.
 */
#include "core/editor/OrdersInDoubt.h"

#include "core/answers/Errors.h"
#include "core/common/Log.h"
#include "core/editor/ProjectInstanceLock.h"
#include "core/settings/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// All three parts must match, since project ids are only looked at together with their portal and
// dealer.
bool isOf(const QJsonObject &entry, const OrdersInDoubt::Project &project)
{
    return entry.value(QStringLiteral("portal")).toString() == project.portal
        && entry.value(QStringLiteral("haendler")).toString() == project.dealer
        && entry.value(QStringLiteral("projekt")).toInteger() == project.id;
}

// What the file holds; an unreadable file holds nothing that could be trusted.
QJsonArray entriesIn(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    // Text that is no JSON array yields an empty array here, the same result as a file that does
    // not exist yet.
    return QJsonDocument::fromJson(in.readAll()).array();
}

} // namespace

QString OrdersInDoubt::Order::described() const
{
    return QStringLiteral("am %1 um %2 Uhr; %3")
        .arg(sent.date().toString(QStringLiteral("d.M.yyyy")),
             sent.time().toString(QStringLiteral("HH:mm")), told);
}

const QString OrdersInDoubt::kOrderedByAnotherUser
    = QStringLiteral("von einem anderen Benutzer dieses Computers. Ob die Bestellung "
                     "eingegangen ist, steht nicht fest.");

OrdersInDoubt::OrdersInDoubt(const QString &programDir, QString sharedFolder)
    : m_file(QDir(programDir).filePath(QStringLiteral("Bestellungen.json")))
    , m_sharedFolder(sharedFolder.isEmpty() ? ProjectInstanceLock::machineWideFolder()
                                            : std::move(sharedFolder))
{
}

QString OrdersInDoubt::markOf(const Project &project) const
{
    // ofDealer() takes this name apart again to get the id, so prefix, id and ending must change
    // in both places together. namePrefix() wants the dealer first, the reverse of ofDealer();
    // both are strings, so the compiler does not notice a swap.
    return QDir(m_sharedFolder)
        .filePath(ProjectInstanceLock::namePrefix(project.dealer, project.portal)
                  + QString::number(project.id) + QStringLiteral(".bestellung"));
}

std::optional<QDateTime> OrdersInDoubt::markedAt(const QString &mark)
{
    QFile in(mark);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Must stay the format remember() writes. A mark whose text is no valid time counts as no
    // mark.
    const QDateTime sent
        = QDateTime::fromString(QString::fromUtf8(in.readAll()).trimmed(), Qt::ISODateWithMs);
    return sent.isValid() ? std::optional(sent) : std::nullopt;
}

std::optional<OrdersInDoubt::Order> OrdersInDoubt::find(const Project &project) const
{
    const QHash<qlonglong, Order> orders = ofDealer(project.portal, project.dealer);
    const auto found = orders.constFind(project.id);
    if (found != orders.cend())
        return *found;
    // Opens the mark by its exact name, so the answer for a single project does not depend on the
    // folder listing in ofDealer().
    if (const auto marked = markedAt(markOf(project)))
        return Order { *marked, kOrderedByAnotherUser };
    return std::nullopt;
}

QHash<qlonglong, OrdersInDoubt::Order> OrdersInDoubt::ofDealer(const QString &portal,
                                                               const QString &dealer) const
{
    QHash<qlonglong, Order> orders;
    for (const auto &value : entriesIn(m_file)) {
        const QJsonObject entry = value.toObject();
        if (entry.value(QStringLiteral("portal")).toString() != portal
            || entry.value(QStringLiteral("haendler")).toString() != dealer)
            continue;
        const QDateTime sent = QDateTime::fromString(
            entry.value(QStringLiteral("gesendet")).toString(), Qt::ISODateWithMs);
        // An entry without a valid time is left out; a mark of the same project can then still
        // fill its place below.
        if (sent.isValid())
            orders.insert(entry.value(QStringLiteral("projekt")).toInteger(),
                          { sent, entry.value(QStringLiteral("mitgeteilt")).toString() });
    }
    // And those another user of this computer sent.
    const QString prefix = ProjectInstanceLock::namePrefix(dealer, portal);
    const QString ending = QStringLiteral(".bestellung");
    for (const QFileInfo &mark :
         QDir(m_sharedFolder).entryInfoList({ prefix + u'*' + ending }, QDir::Files)) {
        bool isId = false;
        // What remains between prefix and ending is the id: with a prefix of 1 character,
        // "P12.bestellung" has 14, the ending 11, which leaves 2, "12". A remainder that is no
        // number is not a project's mark and is skipped.
        const qlonglong id
            = mark.fileName()
                  .mid(prefix.size(), mark.fileName().size() - prefix.size() - ending.size())
                  .toLongLong(&isId);
        // An entry from the JSON file wins over the mark of the same order, which would replace
        // the told text by the general one.
        if (!isId || orders.contains(id))
            continue;
        if (const auto marked = markedAt(mark.filePath()))
            orders.insert(id, { *marked, kOrderedByAnotherUser });
    }
    return orders;
}

void OrdersInDoubt::remember(const Project &project, const Order &order)
{
    // The project's earlier entry is dropped before the new one is added, so a repeated order
    // replaces its record and a project has one entry at most.
    QJsonArray entries;
    for (const auto &value : entriesIn(m_file))
        if (!isOf(value.toObject(), project))
            entries.append(value);
    entries.append(QJsonObject {
        { QStringLiteral("portal"), project.portal },
        { QStringLiteral("haendler"), project.dealer },
        { QStringLiteral("projekt"), project.id },
        { QStringLiteral("gesendet"), order.sent.toString(Qt::ISODateWithMs) },
        { QStringLiteral("mitgeteilt"), order.told },
    });
    // The own record goes first and its failure reaches the caller. The mark follows, and a
    // FileError there is merely logged, because the order is already on record for this user.
    saveFileAtomically(m_file, QJsonDocument(entries).toJson(), true);
    // Only the time: the other users of the computer read it.
    try {
        QDir().mkpath(m_sharedFolder);
        saveFileAtomically(markOf(project), order.sent.toString(Qt::ISODateWithMs).toUtf8());
    } catch (const FileError &error) {
        qCWarning(lcEditor).noquote()
            << "order in doubt not marked for other users:" << error.message();
    }
}

void OrdersInDoubt::forget(const Project &project)
{
    const QJsonArray before = entriesIn(m_file);
    QJsonArray entries;
    for (const auto &value : before)
        if (!isOf(value.toObject(), project))
            entries.append(value);
    // The file is rewritten only if an entry went away, so settling a project known by its mark
    // alone leaves it untouched. If this save throws, the mark stays as well.
    if (entries.size() != before.size())
        saveFileAtomically(m_file, QJsonDocument(entries).toJson(), true);
    QFile::remove(markOf(project)); // one of another user stays until that user settles it
}
