/*
 * Sends an order once and then finds out from the project header whether the portal took it.
 * submit reads the state, asks about an earlier order, saves, sends, and sorts the answer into
 * refused, confirmed or lost. What stays unclear goes through inDoubt into m_earlier and onto
 * disk, where opened finds it at a later opening. mayOrder joins two brakes: m_mayOrder, which
 * submit clears before sending, and the waiting time after m_earlier. opened has to run first for
 * a project, since it sets both.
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
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/settings/TDatenModul.h"

namespace {

const QString kCaption = QStringLiteral("Bestellen");
const QString kHeaderPath = Portal::path(Portal::Endpoint::ProjectHeader);
const QString kOrderPath = Portal::path(Portal::Endpoint::ProjectOrder);

const QString kLookInTheList
    = QStringLiteral("\n\nBitte bestellen Sie nicht erneut, bevor die Projektliste das Projekt "
                     "als bestellt zeigt (an seiner Farbe). „Bestellen“ bleibt für dieses Projekt "
                     "aus, solange das Portal es noch bearbeiten kann, auch nach dem Schließen.");

// What came back to the order: a confirmation (Fehler 0), a refusal (another Fehler), or
// nothing that says either (a failed transfer, an error status, a blank or unreadable answer).
struct OrderAnswer
{
    // Lost is the default, so an answer that no branch of readOrderAnswer recognises is treated as
    // an order that may have arrived.
    enum class Kind { Confirmed, Refused, Lost } kind = Kind::Lost;
    QString refusal; // the portal's message
    QString lost; // how it was lost, as the dealer reads it after "war"
    QString details; // of a failed transfer: its address and technical reason
};

OrderAnswer readOrderAnswer(const HttpAttempt &attempt)
{
    OrderAnswer answer;
    // A failed transfer does not show that the order failed: it may have reached the portal before
    // the answer broke off. It therefore stays Lost and does not become Refused.
    if (!attempt.succeeded()) {
        answer.lost = attempt.outcome == HttpAttempt::Outcome::Cancelled
            ? QStringLiteral("nicht abzuwarten (Sie haben „Abbrechen“ gewählt)")
            : QStringLiteral("nicht zu lesen (%1)").arg(whatHappened(attempt.errorText));
        answer.details = failureDetails(attempt.errorText);
        return answer;
    }
    const QString text = decodeBody(attempt.body, attempt.contentType);
    // Set before parsing and left standing when nothing below decides: blank text gives "leer",
    // anything else without a usable Fehler "unverständlich". For a confirmation or a refusal
    // submit does not use it.
    answer.lost
        = text.trimmed().isEmpty() ? QStringLiteral("leer") : QStringLiteral("unverständlich");
    try {
        const Answer document(text, kOrderPath);
        const AnswerRecord header = document.header();
        // An optional without a value is not equal to 0 and also fails the second test: 0
        // confirms, 7 refuses, and no number at all falls through to Lost.
        const std::optional<qlonglong> error = header.number("Fehler");
        if (error == 0) {
            answer.kind = OrderAnswer::Kind::Confirmed;
        } else if (error) {
            answer.kind = OrderAnswer::Kind::Refused;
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

ProjectOrder::ProjectOrder(Portal &portal)
    : m_portal(portal)
    , m_datenModul(portal.datenModul())
    , m_prompts(portal.prompts())
    , m_inDoubt(m_datenModul.ProgramDir)
{
}

OrdersInDoubt::Project ProjectOrder::key(qlonglong projectId) const
{
    // Portal, dealer and project id together name an entry, so the same id on another portal is a
    // different project.
    return { m_datenModul.Webroot, m_datenModul.Benutzer, projectId };
}

QDateTime ProjectOrder::waitEnds() const
{
    // An order sent at 14:00 with a setting of 30 may be repeated from 14:30. A negative setting
    // counts as 0, which ends the wait at once. The minutes are widened to qint64 before the
    // multiplication, so that a large setting cannot overflow an int.
    const int minutes = m_datenModul.UserIni().read(UserSettings::BestellungWartezeit);
    return m_earlier ? m_earlier->sent.addSecs(qint64(qMax(minutes, 0)) * 60) : QDateTime();
}

bool ProjectOrder::mayOrder() const
{
    // Depends on the clock, so the answer can turn from false to true with no call in between.
    // Without an earlier order the invalid time from waitEnds is not compared.
    return m_mayOrder && !(m_earlier && QDateTime::currentDateTime() < waitEnds());
}

void ProjectOrder::opened(qlonglong projectId, bool closed)
{
    // Set before mayOrder is asked below; otherwise the ban from an order sent through this object
    // before would carry over to this opening.
    m_mayOrder = true;
    m_earlier = m_inDoubt.find(key(projectId));
    if (!m_earlier)
        return;
    if (closed) {
        settled(projectId); // the portal lists it as ordered now
        return;
    }
    // m_mayOrder is true at this point, so waiting can only mean that the time after the earlier
    // order has not run out, and waitEnds is valid for the message.
    const bool waiting = !mayOrder();
    m_prompts.message(
        kCaption,
        QStringLiteral("Dieses Projekt wurde schon einmal bestellt, %1\n\nDas Portal führt es noch "
                       "nicht als abgeschlossen; es kann die Bestellung noch bearbeiten. %2")
            .arg(m_earlier->described(),
                 waiting ? QStringLiteral("„Bestellen“ bleibt bis %1 Uhr aus.")
                               .arg(waitEnds().toString(QStringLiteral("HH:mm")))
                         : QStringLiteral("Vor einer neuen Bestellung werden Sie gefragt.")));
}

void ProjectOrder::settled(qlonglong projectId)
{
    // Memory is cleared first, so a failing disk does not keep the order in doubt for as long as
    // this object lives. An entry left on disk can turn up at a later opened, which tries to clear
    // it again if the project is closed.
    m_earlier.reset();
    try {
        m_inDoubt.forget(key(projectId));
    } catch (const FileError &error) {
        qCWarning(lcEditor).noquote() << "order in doubt not settled on disk:" << error.message();
    }
}

ProjectOrder::State ProjectOrder::inDoubt(qlonglong projectId, const QString &told,
                                          const QString &details)
{
    // Kept in memory before the disk is tried, so waitEnds and the question in submit know of the
    // order even when remember throws. m_mayOrder is not touched: it has been false since submit
    // sent the order, so ordering stays off until opened runs again, even past the end of the
    // wait.
    m_earlier = OrdersInDoubt::Order { QDateTime::currentDateTime(), told };
    QString text = told + kLookInTheList;
    try {
        m_inDoubt.remember(key(projectId), *m_earlier);
    } catch (const FileError &error) {
        text += QStringLiteral("\n\nDas Programm konnte sich diese Bestellung nicht vermerken "
                               "(%1); es weiß nach dem Schließen nichts mehr von ihr.")
                    .arg(inSentence(error.message()));
    }
    if (!details.isEmpty())
        text += QStringLiteral("\n\n") + details;
    m_prompts.message(kCaption, text);
    return State::Unknown;
}

// save is called after the checks and the question and stops the order by returning false. ordered
// is text for the message after a success and may be empty. The waiting time is not tested here:
// asking mayOrder first is up to the caller.
ProjectOrder::State ProjectOrder::submit(qlonglong projectId, const std::function<bool()> &save,
                                         const QString &ordered)
{
    // Ordered from another workstation, or by an earlier order whose answer was lost.
    const ReadState before = readState(projectId);
    // No value means that the state is unknown. Nothing is sent then, because an order already
    // placed could be doubled.
    if (!before.closed) {
        m_prompts.message(kCaption,
                          QStringLiteral("Vor der Bestellung ließ sich der Stand des Projekts "
                                         "nicht lesen: %1\n\nEs wurde nichts bestellt.")
                              .arg(before.failure));
        return State::NotOrdered;
    }
    if (*before.closed) {
        // The portal listing the project as closed also answers an earlier order in doubt, so its
        // entry is dropped.
        settled(projectId);
        m_mayOrder = false;
        m_prompts.message(kCaption,
                          QStringLiteral("Dieses Projekt ist bereits bestellt: das Portal führt "
                                         "es als abgeschlossen. Es wird nicht noch einmal "
                                         "bestellt."));
        return State::AlreadyOrdered;
    }
    // Asked even when the waiting time is over: the wait gives the portal time but does not prove
    // that the first order was lost.
    if (m_earlier
        && !m_prompts.riskyQuestion(
            kCaption,
            QStringLiteral("Dieses Projekt wurde schon einmal bestellt, %1\n\nDas Portal führt es "
                           "bis jetzt nicht als abgeschlossen. Ist die erste Bestellung doch "
                           "eingegangen, wird zweimal geliefert.\n\nTrotzdem noch einmal "
                           "bestellen?")
                .arg(m_earlier->described())))
        return State::NotOrdered;
    // Saved directly before sending, so that the order goes out on what the dealer sees. On false
    // m_mayOrder is still as it was, and he can try again.
    if (!save())
        return State::NotOrdered;

    // From here on the order may be on its way.
    m_mayOrder = false;
    HttpAttempt attempt;
    try {
        attempt = m_portal.postOnce(Portal::Endpoint::ProjectOrder,
                                    { { QStringLiteral("id"), QString::number(projectId) } });
    } catch (const RequestError &error) {
        return notSent(error.message());
    }
    // A failure after sending, such as a timeout while waiting for the answer, must not end here:
    // notSent tells the dealer that nothing was ordered and lets him order again.
    if (!attempt.succeeded() && attempt.neverSent())
        return notSent(attempt.errorText);
    const OrderAnswer answer = readOrderAnswer(attempt);
    switch (answer.kind) {
    case OrderAnswer::Kind::Refused:
        return refused(projectId, answer.refusal);
    case OrderAnswer::Kind::Confirmed:
        // Even a confirmation is followed by a look at the header: Fehler 0 alone does not yet
        // count as ordered.
        return watchForClosing(projectId, true, QString(), QString(), ordered);
    case OrderAnswer::Kind::Lost:
        break;
    }
    qCWarning(lcEditor).noquote() << "order of project" << projectId
                                  << "sent, its answer lost:" << answer.lost;
    return watchForClosing(projectId, false, answer.lost, answer.details, ordered);
}

ProjectOrder::State ProjectOrder::notSent(const QString &reason)
{
    // Lifts the ban submit set before sending, which is right only because no order has gone out.
    m_mayOrder = true;
    m_prompts.message(kCaption,
                      QStringLiteral("Die Bestellung wurde nicht gesendet: %1\n\nEs wurde nichts "
                                     "bestellt; Sie können erneut bestellen.")
                          .arg(reason));
    return State::NotOrdered;
}

ProjectOrder::State ProjectOrder::refused(qlonglong projectId, const QString &refusal)
{
    // A refusal is not taken at its word either: the header is read again before ordering is
    // allowed once more.
    const ReadState after = readState(projectId);
    // Compares an optional with false: true for a project read as open, but not for one read as
    // closed nor for a state that could not be read. Only the open project frees ordering again.
    if (after.closed == false) {
        m_mayOrder = true;
        m_prompts.answerError(refusal);
        return State::NotOrdered;
    }
    qCWarning(lcEditor).noquote() << "order of project" << projectId << "refused:" << refusal;
    // An open project has returned above, so a value in after.closed can only be true here and
    // testing for its presence is enough. Without a value the second text gives the reason from
    // after.failure.
    return inDoubt(projectId,
                   after.closed
                       ? QStringLiteral("Das Portal hat die Bestellung abgelehnt („%1“), führt das "
                                        "Projekt aber als abgeschlossen. Ob es bestellt ist, "
                                        "steht damit nicht fest.")
                             .arg(refusal)
                       : QStringLiteral("Das Portal hat die Bestellung abgelehnt („%1“); ob das "
                                        "Projekt trotzdem abgeschlossen ist, ließ sich nicht "
                                        "prüfen: %2")
                             .arg(refusal, after.failure),
                   QString());
}

// The portal may still be working on the order (that is why its answer was slow): the project
// counts as ordered once the portal reports it closed.
ProjectOrder::State ProjectOrder::watchForClosing(qlonglong projectId, bool confirmed,
                                                  const QString &answer, const QString &details,
                                                  const QString &ordered)
{
    // Declared outside the lambda, which overwrites it at each look, so that the log and the texts
    // below describe the last state read.
    ReadState last;
    const bool closed = m_portal.connection().readBack(
        QStringLiteral("Es wird beim Portal nachgesehen, ob die Bestellung eingegangen ist. "
                       "„Abbrechen“ beendet nur das Nachsehen; eine Bestellung, die unterwegs "
                       "ist, nimmt es nicht zurück."),
        [&] {
            last = readState(projectId);
            // A header that could not be read counts as not yet closed; its reason stays in
            // last.failure for the message.
            return last.closed.value_or(false);
        });
    if (closed) {
        settled(projectId);
        // A confirmed order with an empty ordered ends without a message. After a lost answer the
        // dealer first reads that the order did arrive, then the text of ordered.
        QStringList told;
        if (!confirmed)
            told.append(QStringLiteral("Die Bestellung ist eingegangen: das Portal führt das "
                                       "Projekt jetzt als abgeschlossen. Seine Antwort auf die "
                                       "Bestellung war %1.")
                            .arg(answer));
        if (!ordered.isEmpty())
            told.append(ordered);
        if (!told.isEmpty())
            m_prompts.message(kCaption, told.join(QStringLiteral("\n\n")));
        return State::Ordered;
    }
    qCWarning(lcEditor).noquote() << "order of project" << projectId << "not known to be closed:"
                                  << (last.closed ? QStringLiteral("open") : last.failure);
    QString text;
    // Four texts from two questions: did the portal confirm, and could the header be read.
    // last.closed is tested for presence here, not for its value. A blank answer followed by a
    // header read as open gives the third text, with "leer" in it.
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
    return inDoubt(projectId, text, details);
}

// Gives closed a value when the header could be read; otherwise closed stays empty and failure
// says why. Callers tell "open" from "unknown" by this, so a failed read must not be turned into
// false.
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
        // Caught so that a failed look becomes an unknown state. Once an order is sent, an
        // exception leaving here would skip inDoubt, and the order would go unrecorded.
        state.failure = inSentence(error.message());
    }
    return state;
}
