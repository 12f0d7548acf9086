#include "core/editor/ProjectDocument.h"

#include "core/answers/Answer.h"
#include "core/answers/CheckAnswer.h"
#include "core/common/Prompts.h"
#include "core/connection/FormFields.h"
#include "core/connection/PortalPaths.h"
#include "core/connection/TDatenModul3.h"
#include "core/editor/PositionGrid.h"
#include "core/settings/TDatenModul.h"

namespace {

const QString kHeaderPath = PortalPaths::Projects + QStringLiteral("projekte_anzeigen_detail.php");
const QString kSaveHeaderPath = PortalPaths::Projects + QStringLiteral("projekte_speichern.php");
const QString kSavePositionsPath
    = PortalPaths::Projects + QStringLiteral("projekte_positionen_speichern.php");
const QString kOrderPath
    = PortalPaths::Projects + QStringLiteral("projekte_abschliessen_bestellung.php");
const QString kReleasePath
    = PortalPaths::Projects + QStringLiteral("projekte_bearbeiter_loeschen.php");

} // namespace

ProjectDocument::ProjectDocument(TDatenModul &datenModul, TDatenModul3 &datenModul3,
                                 Prompts &prompts)
    : m_datenModul(datenModul)
    , m_datenModul3(datenModul3)
    , m_prompts(prompts)
{
}

QString ProjectDocument::lockIdentity() const
{
    return m_datenModul.bearbeiter();
}

std::optional<ProjectHeader> ProjectDocument::openHeader(qlonglong projectId)
{
    const QString text
        = m_datenModul3.PostWithRetry(m_datenModul.Webroot + kHeaderPath,
                                      { { QStringLiteral("id"), QString::number(projectId) },
                                        { QStringLiteral("benutzer"), m_datenModul.Benutzer },
                                        { QStringLiteral("bearbeiter"), lockIdentity() } });
    const Answer answer(text, kHeaderPath);
    const AnswerRecord record = answer.header();
    std::optional<ProjectHeader> header = ProjectHeader::fromRecord(record);
    if (!header) {
        const QString message = ServerMessage(record);
        m_prompts.answerError(message.isEmpty() ? text : message);
    }
    return header;
}

bool ProjectDocument::save(qlonglong projectId, const ProjectHeader &header,
                           const QString &betragNetto, const PositionGrid &positions)
{
    const QString headerAnswer = m_datenModul3.PostWithRetry(
        m_datenModul.Webroot + kSaveHeaderPath,
        header.saveFields(projectId, m_datenModul.Benutzer, betragNetto));
    if (CheckAnswer(headerAnswer, m_prompts))
        return false;
    const QString positionsAnswer
        = m_datenModul3.PostWithRetry(m_datenModul.Webroot + kSavePositionsPath,
                                      positions.saveFields(projectId, m_datenModul.Benutzer));
    return !CheckAnswer(positionsAnswer, m_prompts);
}

bool ProjectDocument::submitOrder(qlonglong projectId)
{
    const QString answer
        = m_datenModul3.PostWithRetry(m_datenModul.Webroot + kOrderPath,
                                      { { QStringLiteral("id"), QString::number(projectId) } });
    return !CheckAnswer(answer, m_prompts);
}

void ProjectDocument::releaseLock(qlonglong projectId, const ProjectHeader &header)
{
    if (!header.heldBy(lockIdentity()))
        return;
    m_datenModul3.PostWithRetry(m_datenModul.Webroot + kReleasePath,
                                { { QStringLiteral("id"), QString::number(projectId) },
                                  { QStringLiteral("benutzer"), m_datenModul.Benutzer },
                                  { QStringLiteral("bearbeiter"), lockIdentity() } });
}
