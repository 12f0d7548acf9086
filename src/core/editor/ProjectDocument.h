#pragma once

#include "core/editor/ProjectHeader.h"

#include <QString>
#include <optional>

class PositionGrid;
class Prompts;
class Portal;
class TDatenModul;

// The requests of one opening of a project: its header, which takes the editing lock; the save
// of header and positions; and giving the lock back.
class ProjectDocument
{
public:
    explicit ProjectDocument(Portal &portal);

    // This workstation's lock identity: customer number "@" computer name.
    QString lockIdentity() const;

    // The header, asking for the lock. Nothing when the portal answered with an error: its
    // message has been shown, and nothing of the project may be edited or saved. Throws
    // AnswerError for an answer that is no document.
    std::optional<ProjectHeader> openHeader(qlonglong projectId);
    // The header only to read it: the request names no workstation, so the portal hands out no
    // lock. Errors as for openHeader.
    std::optional<ProjectHeader> readHeader(qlonglong projectId);

    // The project's positions into the grid, and how many the portal holds (more than a grid
    // takes for a project past its 999). Nothing when the portal answered with an error: its
    // message has been shown. Throws what the request and the reading throw.
    std::optional<int> loadPositions(qlonglong projectId, PositionGrid &positions);

    // Sends the header, then the positions; each answer is checked. False when the portal
    // refused either: its message has been shown, and a refused header sends no positions.
    bool save(qlonglong projectId, const ProjectHeader &header, const QString &betragNetto,
              const PositionGrid &positions);

    // Gives the lock back when it is this workstation's (compared in lower case); another
    // workstation's lock is left alone.
    void releaseLock(qlonglong projectId, const ProjectHeader &header);

private:
    enum class Lock { Ask, DoNotAsk };
    QString requestHeader(qlonglong projectId, Lock lock);
    std::optional<ProjectHeader> headerOf(qlonglong projectId, Lock lock);

    Portal &m_portal;
    TDatenModul &m_datenModul;
    Prompts &m_prompts;
};
