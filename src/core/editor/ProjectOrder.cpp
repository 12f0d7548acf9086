/*
 * Takes an order from a check of the project's state through saving and sending to a verdict the
 * editor can act on. submit drives the path: it reads the state, runs the caller's save, posts
 * once, and hands the result to notSent, refused or watchForClosing. The last two read the state
 * again through readState, because the answer alone does not settle the matter. The permission
 * flag ties the steps together: it is cleared before the post and given back only on proof that
 * nothing was ordered.
 */
#include "core/editor/ProjectOrder.h"

#include "core/answers/Answer.h"
#include "core/answers/Errors.h"
#include "core/common/Log.h"
#include "core/common/Prompts.h"
#include "core/connection/CheckAnswer.h"
#include "core/connection/FormFields.h"
#include "core/connection/HttpClient.h"
#include "core/connection/Portal.h"
#include "core/connection/RequestFailure.h"
#include "core/connection/TDatenModul3.h"
#include "core/editor/ProjectHeader.h"
#include "core/settings/TDatenModul.h"

namespace {

const QString kCaption = QStringLiteral("Bestellen");
const QString kHeaderPath = Portal::path(Portal::Endpoint::ProjectHeader);
const QString kOrderPath = Portal::path(Portal::Endpoint::ProjectOrder);

// Appended to the messages of both paths that end in Unknown. They leave m_mayOrder false, which
// is what makes the last sentence of this text true.
const QString kLookInTheList
    = QStringLiteral("\n\nBitte bestellen Sie nicht erneut, bevor Sie in der Projektliste "
                     "nachgesehen haben: ein bestelltes Projekt ist dort an seiner Farbe zu "
                     "erkennen. „Bestellen“ bleibt aus, bis das Projekt neu geöffnet wird.");

// What came back to the order: a confirmation (Fehler 0), a refusal (another Fehler), or
// nothing that says either (a failed transfer, an error status, a blank or unreadable answer).
struct OrderAnswer
{
    // Lost is the default, so a path that returns early or fails to parse counts as unclear and
    // not as a confirmation or refusal.
    enum class Kind { Confirmed, Refused, Lost } kind = Kind::Lost;
    QString refusal; // the portal's message
    QString lost; // how it was lost, as the dealer reads it after "war"
};

// Sorts a finished attempt into one of the three kinds without contacting the portal. submit has
// already taken out the attempts that provably never left, so a failed transfer here may still
// have delivered the order.
OrderAnswer readOrderAnswer(const HttpAttempt &attempt)
{
    OrderAnswer answer;
    if (!attempt.succeeded()) {
        answer.lost = attempt.outcome == HttpAttempt::Outcome::Cancelled
            ? QStringLiteral("nicht abzuwarten (Sie haben „Abbrechen“ gewählt)")
            : QStringLiteral("nicht zu lesen (%1)").arg(inSentence(attempt.errorText));
        return answer;
    }
    const QString text = decodeBody(attempt.body, attempt.contentType);
    // Set before parsing, because two paths below leave the kind at Lost and need a reason: an
    // unparsable text and a record without "Fehler". A body of blanks gives "leer", an HTML error
    // page "unverständlich".
    answer.lost
        = text.trimmed().isEmpty() ? QStringLiteral("leer") : QStringLiteral("unverständlich");
    try {
        const Answer document(text, kOrderPath);
        const AnswerRecord header = document.header();
        const std::optional<qlonglong> error = header.number("Fehler");
        // An empty optional equals neither 0 nor passes the next test, so a missing "Fehler" stays
        // Lost. With 0 the order is confirmed, with 5 it is refused.
        if (error == 0) {
            answer.kind = OrderAnswer::Kind::Confirmed;
        } else if (error) {
            answer.kind = OrderAnswer::Kind::Refused;
            answer.refusal = ServerMessage(header);
            // A refusal without a message shows the whole answer, so that the dealer does not get
            // an empty explanation.
            if (answer.refusal.isEmpty())
                answer.refusal = text;
        }
    } catch (const AnswerError &) {
        // no answer document: neither confirmed nor refused
    }
    return answer;
}

} // namespace

ProjectOrder::ProjectOrder(Portal &portal)
    : m_portal(portal)
    , m_datenModul(portal.datenModul())
    , m_prompts(portal.prompts())
{
}

// Does not test m_mayOrder itself; the caller asks mayOrder() first. The save runs after the state
// check, so a project already closed is not saved, and before the post, so that the order follows
// the saved positions.
ProjectOrder::State ProjectOrder::submit(qlonglong projectId, const std::function<bool()> &save)
{
    // Ordered from another workstation, or by an earlier order whose answer was lost.
    const ReadState before = readState(projectId);
    // An unreadable state stops here with m_mayOrder untouched, so the dealer can try again.
    if (!before.closed) {
        m_prompts.message(kCaption,
                          QStringLiteral("Vor der Bestellung ließ sich der Stand des Projekts "
                                         "nicht lesen: %1\n\nEs wurde nichts bestellt.")
                              .arg(before.failure));
        return State::NotOrdered;
    }
    if (*before.closed) {
        m_mayOrder = false;
        m_prompts.message(kCaption,
                          QStringLiteral("Dieses Projekt ist bereits bestellt: das Portal führt "
                                         "es als abgeschlossen. Es wird nicht noch einmal "
                                         "bestellt."));
        return State::AlreadyOrdered;
    }
    if (!save())
        return State::NotOrdered;

    // From here on the order may be on its way.
    m_mayOrder = false;
    HttpAttempt attempt;
    // The flag is already false here, so even an exception not caught below leaves the project
    // barred from a second order.
    try {
        attempt = m_portal.postOnce(Portal::Endpoint::ProjectOrder,
                                    { { QStringLiteral("id"), QString::number(projectId) } });
    } catch (const RequestError &error) {
        return notSent(error.message());
    }
    // Both conditions are needed: a failure after the request may have left must go on to the read
    // back, since reporting it as not sent would invite a double order.
    if (!attempt.succeeded() && attempt.neverSent())
        return notSent(attempt.errorText);
    const OrderAnswer answer = readOrderAnswer(attempt);
    switch (answer.kind) {
    case OrderAnswer::Kind::Refused:
        return refused(projectId, answer.refusal);
    case OrderAnswer::Kind::Confirmed:
        // A confirmation is still checked against the project's state. The answer text stays empty
        // because the messages for a confirmed order do not use it.
        return watchForClosing(projectId, true, QString());
    case OrderAnswer::Kind::Lost:
        break;
    }
    qCWarning(lcEditor).noquote() << "order of project" << projectId
                                  << "sent, its answer lost:" << answer.lost;
    return watchForClosing(projectId, false, answer.lost);
}

ProjectOrder::State ProjectOrder::notSent(const QString &reason)
{
    m_mayOrder = true;
    m_prompts.message(kCaption,
                      QStringLiteral("Die Bestellung wurde nicht gesendet: %1\n\nEs wurde nichts "
                                     "bestellt; Sie können erneut bestellen.")
                          .arg(reason));
    return State::NotOrdered;
}

ProjectOrder::State ProjectOrder::refused(qlonglong projectId, const QString &refusal)
{
    const ReadState after = readState(projectId);
    // True only for a state that was read and is open. An unreadable state and a closed one both
    // fall through to Unknown, with ordering still barred.
    if (after.closed == false) {
        m_mayOrder = true;
        m_prompts.answerError(refusal);
        return State::NotOrdered;
    }
    qCWarning(lcEditor).noquote() << "order of project" << projectId << "refused:" << refusal;
    // An open project has returned above, so a value in after.closed now means closed, and the
    // choice below merely asks whether the state could be read.
    m_prompts.message(
        kCaption,
        (after.closed ? QStringLiteral("Das Portal hat die Bestellung abgelehnt („%1“), führt das "
                                       "Projekt aber als abgeschlossen. Ob es bestellt ist, steht "
                                       "damit nicht fest.")
                            .arg(refusal)
                      : QStringLiteral("Das Portal hat die Bestellung abgelehnt („%1“); ob das "
                                       "Projekt trotzdem abgeschlossen ist, ließ sich nicht "
                                       "prüfen: %2")
                            .arg(refusal, after.failure))
            + kLookInTheList);
    return State::Unknown;
}

// The portal may still be working on the order (that is why its answer was slow): the project
// counts as ordered once the portal reports it closed.
ProjectOrder::State ProjectOrder::watchForClosing(qlonglong projectId, bool confirmed,
                                                  const QString &answer)
{
    // Declared outside the lambda so that the latest reading, with its failure text, is still
    // there for the log and the messages below.
    ReadState last;
    const bool closed = m_portal.connection().readBack(
        QStringLiteral("Es wird beim Portal nachgesehen, ob die Bestellung eingegangen ist. "
                       "„Abbrechen“ beendet nur das Nachsehen; eine Bestellung, die unterwegs "
                       "ist, nimmt es nicht zurück."),
        [&] {
            last = readState(projectId);
            // An unreadable state counts as not yet closed, so a failed read cannot pass for an
            // order received.
            return last.closed.value_or(false);
        });
    if (closed) {
        // Confirmed and closed is the plain success and needs no message here.
        if (!confirmed)
            m_prompts.message(kCaption,
                              QStringLiteral("Die Bestellung ist eingegangen: das Portal führt das "
                                             "Projekt jetzt als abgeschlossen. Seine Antwort auf "
                                             "die Bestellung war %1.")
                                  .arg(answer));
        return State::Ordered;
    }
    qCWarning(lcEditor).noquote() << "order of project" << projectId << "not known to be closed:"
                                  << (last.closed ? QStringLiteral("open") : last.failure);
    // Four texts, from whether the order was confirmed and whether the last read succeeded.
    // last.closed is tested for holding a value, not for what it says.
    QString text;
    if (confirmed && last.closed)
        text = QStringLiteral("Das Portal hat die Bestellung bestätigt, führt das Projekt aber "
                              "noch nicht als abgeschlossen.");
    else if (confirmed)
        text = QStringLiteral("Das Portal hat die Bestellung bestätigt; ob es das Projekt als "
                              "abgeschlossen führt, ließ sich nicht prüfen (%1).")
                   .arg(last.failure);
    else if (last.closed)
        text = QStringLiteral("Ob die Bestellung eingegangen ist, steht nicht fest: die Antwort "
                              "des Portals auf die Bestellung war %1, und das Portal führt das "
                              "Projekt bisher nicht als abgeschlossen. Es kann die Bestellung "
                              "noch bearbeiten.")
                   .arg(answer);
    else
        text = QStringLiteral("Ob die Bestellung eingegangen ist, ließ sich nicht prüfen: die "
                              "Antwort des Portals auf die Bestellung war %1, und der Stand des "
                              "Projekts war nicht zu lesen (%2).")
                   .arg(answer, last.failure);
    m_prompts.message(kCaption, text + kLookInTheList);
    return State::Unknown;
}

// Fills either closed or failure, and callers must test closed before using it.
ProjectOrder::ReadState ProjectOrder::readState(qlonglong projectId)
{
    // Read without asking for the lock: it reads, and changes nothing on the portal.
    ReadState state;
    try {
        const HttpAttempt attempt
            = m_portal.postOnce(Portal::Endpoint::ProjectHeader,
                                { { QStringLiteral("id"), QString::number(projectId) },
                                  { QStringLiteral("benutzer"), m_datenModul.Benutzer } });
        if (!attempt.succeeded()) {
            state.failure = attempt.outcome == HttpAttempt::Outcome::Cancelled
                ? QStringLiteral("abgebrochen")
                : inSentence(attempt.errorText);
            return state;
        }
        const QString text = decodeBody(attempt.body, attempt.contentType);
        const Answer answer(text, kHeaderPath);
        if (const std::optional<ProjectHeader> header = ProjectHeader::fromRecord(answer.header()))
            state.closed = header->IstAbgeschlossen;
        else
            state.failure
                = ServerMessage(answer.header()).isEmpty() ? text : ServerMessage(answer.header());
    } catch (const QuendraError &error) {
        // Failures become a reason instead of leaving the method, so that after a sent order
        // refused and watchForClosing still reach their verdict and tell the dealer.
        state.failure = inSentence(error.message());
    }
    return state;
}
