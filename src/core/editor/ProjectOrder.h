#pragma once

#include <QString>
#include <functional>
#include <optional>

class Portal;
class Prompts;
class TDatenModul;

// Orders a project from the wholesaler, the one step of the program that costs the dealer
// money. The order is sent once and never repeated on its own. Once it may have left this
// machine, only a parsed answer of the portal or the project's state read back decides; while
// neither does, this opening of the project sends no second order.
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
    // have been.
    bool mayOrder() const { return m_mayOrder; }
    // A new opening of a project.
    void reset() { m_mayOrder = true; }

    // Reads the project's state first: a project the portal already reports closed is not
    // ordered again. Then saves it (a refused save has told the dealer why), sends the order
    // once and decides from its answer and the state read back. The dealer is told whatever is
    // not a plain success.
    State submit(qlonglong projectId, const std::function<bool()> &save);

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
    State watchForClosing(qlonglong projectId, bool confirmed, const QString &answer);

    Portal &m_portal;
    TDatenModul &m_datenModul;
    Prompts &m_prompts;
    bool m_mayOrder = true;
};
