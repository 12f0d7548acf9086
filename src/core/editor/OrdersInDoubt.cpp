#include "core/editor/OrdersInDoubt.h"

#include "core/settings/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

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
    return QJsonDocument::fromJson(in.readAll()).array();
}

} // namespace

QString OrdersInDoubt::Order::described() const
{
    return QStringLiteral("am %1 um %2 Uhr; %3")
        .arg(sent.date().toString(QStringLiteral("d.M.yyyy")),
             sent.time().toString(QStringLiteral("HH:mm")), told);
}

OrdersInDoubt::OrdersInDoubt(const QString &programDir)
    : m_file(QDir(programDir).filePath(QStringLiteral("Bestellungen.json")))
{
}

std::optional<OrdersInDoubt::Order> OrdersInDoubt::find(const Project &project) const
{
    const QHash<qlonglong, Order> orders = ofDealer(project.portal, project.dealer);
    const auto found = orders.constFind(project.id);
    return found == orders.cend() ? std::nullopt : std::optional(*found);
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
        if (sent.isValid())
            orders.insert(entry.value(QStringLiteral("projekt")).toInteger(),
                          { sent, entry.value(QStringLiteral("mitgeteilt")).toString() });
    }
    return orders;
}

void OrdersInDoubt::remember(const Project &project, const Order &order)
{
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
    saveFileAtomically(m_file, QJsonDocument(entries).toJson(), true);
}

void OrdersInDoubt::forget(const Project &project)
{
    const QJsonArray before = entriesIn(m_file);
    QJsonArray entries;
    for (const auto &value : before)
        if (!isOf(value.toObject(), project))
            entries.append(value);
    if (entries.size() != before.size())
        saveFileAtomically(m_file, QJsonDocument(entries).toJson(), true);
}
