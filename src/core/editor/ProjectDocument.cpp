#include "core/editor/ProjectDocument.h"

#include "core/answers/Answer.h"
#include "core/answers/Errors.h"
#include "core/common/Prompts.h"
#include "core/connection/CheckAnswer.h"
#include "core/connection/FormFields.h"
#include "core/connection/Portal.h"
#include "core/connection/TDatenModul3.h"
#include "core/editor/PositionGrid.h"
#include "core/settings/TDatenModul.h"

namespace {

const QString kHeaderPath = Portal::path(Portal::Endpoint::ProjectHeader);
const QString kSaveHeaderPath = Portal::path(Portal::Endpoint::ProjectSave);
const QString kSavePositionsPath = Portal::path(Portal::Endpoint::PositionsSave);
const QString kOrderPath = Portal::path(Portal::Endpoint::ProjectOrder);

// What the portal answered to an order: confirmed with a Fehler of 0, refused with another
// number, or neither (a blank or unexpected answer, or a failed transfer).
struct OrderAnswer
{
    bool confirmed = false;
    QString refusal; // the portal's message
    QString failedTransfer;
    QString text;

    QString describe() const
    {
        if (!failedTransfer.isEmpty())
            return QStringLiteral("nicht zu lesen (%1)").arg(failedTransfer);
        if (!refusal.isEmpty())
            return QStringLiteral("eine Ablehnung: „%1“").arg(refusal);
        if (confirmed)
            return QStringLiteral("eine Bestätigung");
        if (text.trimmed().isEmpty())
            return QStringLiteral("leer");
        return QStringLiteral("unverständlich");
    }
};

OrderAnswer readOrderAnswer(const QString &text)
{
    OrderAnswer answer;
    answer.text = text;
    if (text.trimmed().isEmpty())
        return answer;
    try {
        const Answer document(text, kOrderPath);
        const AnswerRecord header = document.header();
        const std::optional<qlonglong> error = header.number("Fehler");
        answer.confirmed = error == 0;
        if (error.value_or(0) != 0) {
            answer.refusal = ServerMessage(header);
            if (answer.refusal.isEmpty())
                answer.refusal = text;
        }
    } catch (const AnswerError &) {
        // no answer document: neither confirmed nor refused
    }
    return answer;
}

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

bool ProjectDocument::save(qlonglong projectId, const ProjectHeader &header,
                           const QString &betragNetto, const PositionGrid &positions)
{
    const QString headerAnswer
        = m_portal.post(Portal::Endpoint::ProjectSave,
                        header.saveFields(projectId, m_datenModul.Benutzer, betragNetto));
    if (CheckAnswer(headerAnswer, m_prompts))
        return false;
    const QString positionsAnswer = m_portal.post(
        Portal::Endpoint::PositionsSave, positions.saveFields(projectId, m_datenModul.Benutzer));
    return !CheckAnswer(positionsAnswer, m_prompts);
}

ProjectDocument::OrderState ProjectDocument::submitOrder(qlonglong projectId)
{
    OrderAnswer answer;
    try {
        answer = readOrderAnswer(
            m_portal.postOnce(Portal::Endpoint::ProjectOrder,
                              { { QStringLiteral("id"), QString::number(projectId) } }));
    } catch (const QuendraError &error) {
        answer.failedTransfer = error.message();
    }
    QString readBackFailure;
    const std::optional<bool> closed = readClosed(projectId, readBackFailure);
    const QString caption = QStringLiteral("Bestellen");

    if (closed.value_or(answer.confirmed)) {
        if (!answer.confirmed)
            m_prompts.message(
                caption,
                QStringLiteral("Die Bestellung ist eingegangen: das Portal führt das Projekt jetzt "
                               "als abgeschlossen. Seine Antwort auf die Bestellung war %1.")
                    .arg(answer.describe()));
        return OrderState::Ordered;
    }
    if (!answer.refusal.isEmpty()) {
        m_prompts.answerError(answer.refusal);
        return OrderState::NotOrdered;
    }
    if (answer.confirmed) {
        // Confirmed, yet not closed when read back: the portal may close it a moment later, so
        // ordering again could order twice.
        m_prompts.message(
            caption,
            QStringLiteral("Das Portal hat die Bestellung bestätigt, führt das Projekt aber noch "
                           "nicht als abgeschlossen. Bitte sehen Sie in der Projektliste nach, ob "
                           "es abgeschlossen wird, bevor Sie erneut bestellen."));
        return OrderState::Unknown;
    }
    if (!closed) {
        m_prompts.message(
            caption,
            QStringLiteral("Ob die Bestellung eingegangen ist, ließ sich nicht prüfen: %1\n\nBitte "
                           "sehen Sie in der Projektliste nach, ob das Projekt abgeschlossen ist, "
                           "bevor Sie erneut bestellen.")
                .arg(readBackFailure));
        return OrderState::Unknown;
    }
    m_prompts.message(
        caption,
        QStringLiteral("Die Bestellung ist nicht eingegangen: das Projekt ist nicht "
                       "abgeschlossen, und die Antwort des Portals auf die Bestellung "
                       "war %1. Sie können erneut bestellen.")
            .arg(answer.describe()));
    return OrderState::NotOrdered;
}

std::optional<bool> ProjectDocument::readClosed(qlonglong projectId, QString &failure)
{
    try {
        const QString text = requestHeader(projectId, Lock::Ask);
        const Answer answer(text, kHeaderPath);
        if (const std::optional<ProjectHeader> header = ProjectHeader::fromRecord(answer.header()))
            return header->IstAbgeschlossen;
        failure = ServerMessage(answer.header());
        if (failure.isEmpty())
            failure = text;
    } catch (const QuendraError &error) {
        failure = error.message();
    }
    return std::nullopt;
}

void ProjectDocument::releaseLock(qlonglong projectId, const ProjectHeader &header)
{
    if (!header.heldBy(lockIdentity()))
        return;
    m_portal.post(Portal::Endpoint::ProjectUnlock,
                  { { QStringLiteral("id"), QString::number(projectId) },
                    { QStringLiteral("benutzer"), m_datenModul.Benutzer },
                    { QStringLiteral("bearbeiter"), lockIdentity() } });
}
