#pragma once

#include "core/editor/OrdersInDoubt.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class Portal;
class Prompts;
class TDatenModul;

// Orders a project from the wholesaler, the one step of the program that costs the dealer
// money. The order is sent once and never repeated on its own. Once it may have left this
// machine, only a parsed answer of the portal or the project's state read back decides; while
// neither does, the order is kept as one in doubt (OrdersInDoubt), across closing and restarts:
// no second order goes out while the portal may still be working on the first, and after that
// only when the dealer, told of the first, asks for it.
class ProjectOrder
{
public:
    enum class State {
        Ordered,
        AlreadyOrdered, // closed before: nothing was sent
        NotOrdered, // provably not: the dealer may order again
        Unknown, // the order may have arrived, or may still arrive
    };

    explicit ProjectOrder(Portal &portal);

    // Whether this opening of the project may send an order: not once one was ordered or may
    // have been, and not while an earlier order in doubt may still be worked on.
    bool mayOrder() const;
    // A new opening of a project, closed or not as its header says. An order in doubt from an
    // earlier opening is told at once; one the portal now lists as closed is settled.
    void opened(qlonglong projectId, bool closed);
    // An order of the project opened whose outcome is not known.
    bool inDoubt() const { return m_earlier.has_value(); }

    // Reads the project's state first: a project the portal already reports closed is not
    // ordered again. Then saves it (a refused save has told the dealer why), sends the order
    // once and decides from its answer and the state read back. The dealer is told whatever is
    // not a plain success, and `ordered` (what was ordered, to whom) once it is ordered.
    State submit(qlonglong projectId, const std::function<bool()> &save,
                 const QString &ordered = QString());

private:
    // Whether the portal reports the project closed; nothing when that could not be read, with
    // the reason.
    struct ReadState
    {
        std::optional<bool> closed;
        QString failure;
    };
    ReadState readState(qlonglong projectId);
    State notSent(const QString &reason);
    State refused(qlonglong projectId, const QString &refusal);
    State watchForClosing(qlonglong projectId, bool confirmed, const QString &answer,
                          const QString &details, const QString &ordered);
    // The order sent now is in doubt: kept with what the dealer is told, who is told.
    State inDoubt(qlonglong projectId, const QString &told, const QString &details);
    void settled(qlonglong projectId);
    OrdersInDoubt::Project key(qlonglong projectId) const;
    QDateTime waitEnds() const;

    Portal &m_portal;
    TDatenModul &m_datenModul;
    Prompts &m_prompts;
    OrdersInDoubt m_inDoubt;
    std::optional<OrdersInDoubt::Order> m_earlier; // of the project opened
    bool m_mayOrder = true;
};
