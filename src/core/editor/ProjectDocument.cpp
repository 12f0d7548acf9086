/*
 * Opens a project by posting for its header, loads its positions into a grid, saves both and gives
 * the lock back. openHeader and readHeader share headerOf and differ in one form field,
 * bearbeiter, which asks the portal for the lock. Nothing of the project is kept here: the caller
 * holds the header and passes it back to save and releaseLock. The object stores references into
 * the Portal, which must therefore outlive it.
 */
#include "core/editor/ProjectDocument.h"

#include "core/answers/Answer.h"
#include "core/common/Prompts.h"
#include "core/connection/CheckAnswer.h"
#include "core/connection/FormFields.h"
#include "core/connection/Portal.h"
#include "core/editor/PositionGrid.h"
#include "core/settings/TDatenModul.h"

namespace {

const QString kHeaderPath = Portal::path(Portal::Endpoint::ProjectHeader);

} // namespace

ProjectDocument::ProjectDocument(Portal &portal)
    : m_portal(portal)
    , m_datenModul(portal.datenModul())
    , m_prompts(portal.prompts())
{
}

QString ProjectDocument::lockIdentity() const
{
    return m_datenModul.bearbeiter();
}

QString ProjectDocument::requestHeader(qlonglong projectId, Lock lock)
{
    FormFields fields { { QStringLiteral("id"), QString::number(projectId) },
                        { QStringLiteral("benutzer"), m_datenModul.Benutzer } };
    if (lock == Lock::Ask)
        fields.set(QStringLiteral("bearbeiter"), lockIdentity());
    return m_portal.post(Portal::Endpoint::ProjectHeader, fields);
}

std::optional<ProjectHeader> ProjectDocument::openHeader(qlonglong projectId)
{
    return headerOf(projectId, Lock::Ask);
}

std::optional<ProjectHeader> ProjectDocument::readHeader(qlonglong projectId)
{
    return headerOf(projectId, Lock::DoNotAsk);
}

std::optional<ProjectHeader> ProjectDocument::headerOf(qlonglong projectId, Lock lock)
{
    // The raw text is kept beside the parsed answer because it is what the dealer sees when the
    // error record carries no message of its own.
    const QString text = requestHeader(projectId, lock);
    const Answer answer(text, kHeaderPath);
    const AnswerRecord record = answer.header();
    std::optional<ProjectHeader> header = ProjectHeader::fromRecord(record);
    if (!header) {
        const QString message = ServerMessage(record);
        m_prompts.answerError(message.isEmpty() ? text : message);
    }
    return header;
}

std::optional<int> ProjectDocument::loadPositions(qlonglong projectId, PositionGrid &positions)
{
    const std::unique_ptr<Answer> answer = m_portal.getChecked(
        Portal::Endpoint::Positions, QStringLiteral("?id=") + QString::number(projectId));
    // Without an accepted answer load is not reached, so the grid keeps what it held.
    if (!answer)
        return std::nullopt;
    return positions.load(*answer);
}

bool ProjectDocument::save(qlonglong projectId, const ProjectHeader &header,
                           const QString &betragNetto, const PositionGrid &positions)
{
    // A cell sent as 0 for what is no number would change the quote without a word.
    if (const QStringList wrong = positions.cellsThatAreNoNumbers(); !wrong.isEmpty()) {
        constexpr qsizetype kMostNamed = 10;
        // 13 wrong cells give the first ten and "und 3 weitere"; exactly ten are named in full
        // with no extra line.
        QStringList named = wrong.first(qMin(wrong.size(), kMostNamed));
        if (wrong.size() > kMostNamed)
            named.append(QStringLiteral("und %1 weitere").arg(wrong.size() - kMostNamed));
        m_prompts.message(QStringLiteral("Speichern"),
                          QStringLiteral("Das Projekt wurde nicht gespeichert, weil diese "
                                         "Positionen keine Zahl enthalten, wo eine stehen muss:\n"
                                         "%1\nBitte tragen Sie dort eine Zahl ein.")
                              .arg(named.join(u'\n')));
        return false;
    }
    // Header first, positions second, as two requests: false can therefore also mean that the
    // header was accepted and the positions were not.
    if (!m_portal.postChecked(Portal::Endpoint::ProjectSave,
                              header.saveFields(projectId, m_datenModul.Benutzer, betragNetto)))
        return false;
    return m_portal.postChecked(Portal::Endpoint::PositionsSave,
                                positions.saveFields(projectId, m_datenModul.Benutzer))
        != nullptr;
}

void ProjectDocument::releaseLock(qlonglong projectId, const ProjectHeader &header)
{
    // Judged by the holder named in the header passed in, with no new request, so the caller has
    // to pass the header it got when it opened the project.
    if (!header.heldBy(lockIdentity()))
        return;
    m_portal.post(Portal::Endpoint::ProjectUnlock,
                  { { QStringLiteral("id"), QString::number(projectId) },
                    { QStringLiteral("benutzer"), m_datenModul.Benutzer },
                    { QStringLiteral("bearbeiter"), lockIdentity() } });
}
