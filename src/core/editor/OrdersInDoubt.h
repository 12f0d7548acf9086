#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

// Orders whose outcome this workstation does not know: sent, but neither the portal's answer nor
// the project's state read back said that they arrived, or confirmed while the portal does not
// yet list the project as closed. Each is kept on disk per portal, dealer and project until the
// portal lists the project as closed or the dealer knowingly orders again, so that neither
// closing the editor nor a restart makes a second order look harmless.
class OrdersInDoubt
{
public:
    struct Order
    {
        QDateTime sent;
        QString told; // what the dealer was told of its outcome

        // "am 5.1.2027 um 14:03 Uhr; " and what was told.
        QString described() const;
    };
    struct Project
    {
        QString portal; // Webroot
        QString dealer;
        qlonglong id = 0;
    };

    // The file in the program folder, with a mark of each order where every user of the
    // computer sees it (sharedFolder, ProjectInstanceLock::machineWideFolder()): another user
    // of this workstation, who holds its portal lock as well, must not order it again either.
    explicit OrdersInDoubt(const QString &programDir, QString sharedFolder = QString());

    // What another user of the computer is told of an order only its mark shows.
    static const QString kOrderedByAnotherUser;

    std::optional<Order> find(const Project &project) const;
    // Those of a dealer on a portal, by project id.
    QHash<qlonglong, Order> ofDealer(const QString &portal, const QString &dealer) const;
    // Throws FileError when it cannot be written.
    void remember(const Project &project, const Order &order);
    void forget(const Project &project);

private:
    QString markOf(const Project &project) const;
    static std::optional<QDateTime> markedAt(const QString &mark);

    QString m_file;
    QString m_sharedFolder;
};
