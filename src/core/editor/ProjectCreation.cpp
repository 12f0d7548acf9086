/*
 * Creates a project on the portal and settles what happened when the answer to the create is lost.
 * create notes which projects exist, sends the request and sorts the outcome into created, not
 * created or unknown. Only the unknown outcome goes on to lookForNewProject, which compares a
 * fresh list with the noted one. Both list readings use the same fields and the same parser, so
 * their IDs can be compared. An empty result means the dealer has been told why.
 */
#include "core/editor/ProjectCreation.h"

#include "core/answers/Answer.h"
#include "core/answers/Codes.h"
#include "core/answers/Errors.h"
#include "core/answers/TextHelpers.h"
#include "core/common/Log.h"
#include "core/common/Prompts.h"
#include "core/connection/CheckAnswer.h"
#include "core/connection/FormFields.h"
#include "core/connection/HttpClient.h"
#include "core/connection/Portal.h"
#include "core/connection/RequestFailure.h"
#include "core/connection/TDatenModul3.h"
#include "core/settings/TDatenModul.h"

namespace {

const QString kPath = Portal::path(Portal::Endpoint::ProjectCreate);
const QString kListPath = Portal::path(Portal::Endpoint::ProjectsList);
const QString kCaption = QStringLiteral("Projekt erstellen");
// How many of the newest projects are looked through for one made by a create whose answer
// was lost: more than a dealer creates in the seconds of one create.
constexpr int kNewestProjects = 50;

} // namespace

ProjectCreation::ProjectCreation(Portal &portal)
    : m_portal(portal)
    , m_datenModul(portal.datenModul())
    , m_prompts(portal.prompts())
{
}

std::optional<ProjectCreation::Created> ProjectCreation::create(const NewProject &project)
{
    // The projects there are before, so that a project found after a lost answer is a new one.
    QSet<qlonglong> before;
    // This has to come before the create, or the new project would count as an old one. An error
    // while reading the list is not caught here and leaves the method with nothing created.
    for (const ListedProject &listed :
         listedProjects(m_portal.post(Portal::Endpoint::ProjectsList, newestProjectsFields())))
        before.insert(listed.id);
    HttpAttempt attempt;
    try {
        attempt = m_portal.postOnce(
            Portal::Endpoint::ProjectCreate,
            { { QStringLiteral("benutzer"), m_datenModul.Benutzer },
              { QStringLiteral("dokumentenbezeichnung"), QString::number(project.type) },
              { QStringLiteral("komission"), project.komission },
              { QStringLiteral("sachbearbeiter"), project.sachbearbeiter },
              { QStringLiteral("lieferart"), QString::number(project.lieferart) } });
    } catch (const RequestError &error) {
        return notCreated(error.message());
    }
    // A request that never left cannot have made a project, so the list need not be searched.
    if (!attempt.succeeded() && attempt.neverSent())
        return notCreated(attempt.errorText);

    // The wording completes the sentence "die Antwort des Portals war ...". "unverständlich" is
    // used only if the answer arrived but decides nothing below.
    QString lost = attempt.succeeded()
        ? QStringLiteral("unverständlich")
        : QStringLiteral("nicht zu lesen (%1)").arg(inSentence(attempt.errorText));
    // Replaces the text chosen above: the dealer's own "Abbrechen" is no reading error, yet the
    // portal may have made the project all the same.
    if (attempt.outcome == HttpAttempt::Outcome::Cancelled)
        lost = QStringLiteral("nicht abzuwarten (Sie haben „Abbrechen“ gewählt)");
    if (attempt.succeeded()) {
        try {
            const Answer answer(decodeBody(attempt.body, attempt.contentType), kPath);
            const AnswerRecord record = answer.header();
            const auto id = record.number("ErstelltID");
            const bool hasCreated = record.hasField(QStringLiteral("Erstellt"));
            // Only "Erstellt" equal to "1" together with a numeric "ErstelltID" counts as created,
            // because the caller needs the number.
            if (hasCreated && record.field("Erstellt") == QStringLiteral("1") && id)
                return Created { *id, false };
            // A missing "Fehler" counts as 0. An answer with neither "Erstellt" nor an error
            // number therefore decides nothing and is treated like a lost one.
            if (hasCreated || record.number("Fehler").value_or(0) != 0)
                return notCreated(ServerMessage(record));
        } catch (const AnswerError &) {
            // no answer document: whether the project was made is not known yet
        }
    }
    qCWarning(lcEditor).noquote() << "create answer lost:" << lost;
    return lookForNewProject(project, before, lost);
}

// Always returns nothing, so that create can tell the dealer and leave in one statement. Without a
// reason the sentence ends without a colon.
std::optional<ProjectCreation::Created> ProjectCreation::notCreated(const QString &reason)
{
    m_prompts.message(kCaption,
                      reason.isEmpty()
                          ? QStringLiteral("Das Projekt wurde nicht erstellt.")
                          : QStringLiteral("Das Projekt wurde nicht erstellt: %1").arg(reason));
    return std::nullopt;
}

// The portal may have made the project although its answer did not come: it is then the newest
// of its kind and commission that was not there before. It is taken rather than made again.
std::optional<ProjectCreation::Created>
ProjectCreation::lookForNewProject(const NewProject &project, const QSet<qlonglong> &before,
                                   const QString &lost)
{
    // The create sends the type as a number, but the list names it in words, so the number is
    // translated before comparing.
    const QString designation = kProjectTypes.value(project.type);
    std::optional<qlonglong> found;
    QString failure;
    // Newest first; two that fit are not told apart, and neither is taken.
    int fitting = 0;
    // The lambda's result says whether the search is settled. Its findings live outside it,
    // because the messages below need them after the last reading.
    m_portal.connection().readBack(
        QStringLiteral("Es wird in der Projektliste nachgesehen, ob das Projekt erstellt wurde."),
        [&] {
            try {
                const QString text = HttpClient::textOf(
                    m_portal.postOnce(Portal::Endpoint::ProjectsList, newestProjectsFields()));
                // Each list that arrives starts the count afresh; otherwise the same project seen
                // in two readings would count as two.
                failure.clear();
                found.reset();
                fitting = 0;
                for (const ListedProject &listed : listedProjects(text)) {
                    // Blanks around commission and clerk are ignored, the designation has to match
                    // exactly. The delivery type is not compared, so projects differing only in
                    // that both fit.
                    if (!before.contains(listed.id) && listed.designation == designation
                        && listed.komission.trimmed() == project.komission.trimmed()
                        && listed.sachbearbeiter.trimmed() == project.sachbearbeiter.trimmed()) {
                        found = listed.id;
                        ++fitting;
                    }
                }
            } catch (const QuendraError &error) {
                // A failed reading does not end the search; its message is kept for the final text
                // unless a later list arrives.
                failure = error.message();
            }
            return fitting == 1;
        });
    // Has to be asked before found, which is also set when several fit and then holds merely the
    // last of them.
    if (fitting > 1) {
        m_prompts.message(kCaption,
                          QStringLiteral("Die Antwort des Portals auf das Erstellen war %1. In der "
                                         "Projektliste stehen seitdem %2 neue Projekte „%3“, die "
                                         "dazu passen; bitte öffnen Sie das richtige dort, statt "
                                         "es noch einmal zu erstellen.")
                              .arg(lost)
                              .arg(fitting)
                              .arg(designation));
        return std::nullopt;
    }
    if (found) {
        qCInfo(lcEditor) << "the lost create made project" << *found << ", it seems";
        // The true marks the project as inferred from the list, not confirmed by the portal;
        // ProjectCopy then checks who holds it before filling it.
        return Created { *found, true };
    }
    // Says that the outcome is open, not that the create failed, since a project may still turn
    // up. All four values go in with one arg call, so percent signs in the commission or the error
    // text are not taken for markers.
    m_prompts.message(
        kCaption,
        QStringLiteral("Ob das Projekt erstellt wurde, steht nicht fest: die Antwort des Portals "
                       "war %1, und in der Projektliste ist bisher kein neues Projekt „%2“%3 zu "
                       "sehen%4.\n\nBitte sehen Sie in der Projektliste nach, bevor Sie es noch "
                       "einmal erstellen.")
            .arg(lost, designation,
                 project.komission.trimmed().isEmpty()
                     ? QString()
                     : QStringLiteral(" mit der Kommission „%1“").arg(project.komission.trimmed()),
                 failure.isEmpty()
                     ? QString()
                     : QStringLiteral(" (die Liste war nicht zu lesen: %1)").arg(failure)));
    return std::nullopt;
}

FormFields ProjectCreation::newestProjectsFields()
{
    // Asks for "0,50" with the present constant. Projects with the same Datum are ordered by ID,
    // the highest first, so the newest stay within the limit.
    return { { QStringLiteral("limit"), QStringLiteral("0,%1").arg(kNewestProjects) },
             { QStringLiteral("order1"), QStringLiteral("Datum DESC") },
             { QStringLiteral("order2"), QStringLiteral(",ID DESC") } };
}

QList<ProjectCreation::ListedProject> ProjectCreation::listedProjects(const QString &text)
{
    const Answer answer(text, kListPath);
    QList<ListedProject> listed;
    // Record 0 is left out, as it is no project; an answer with just that record gives an empty
    // list.
    for (int i = 1; i < answer.recordCount(); ++i) {
        const AnswerRecord record = answer.record(i);
        // A record without a numeric ID is skipped, since it could be neither compared with the
        // earlier ones nor opened. Commission and clerk are decoded because they are compared with
        // plain text.
        if (const auto id = record.number("ID"))
            listed.append({ *id, record.field(QStringLiteral("Dokumentenbezeichnung")),
                            DecodeEntitiesLine(record.field(QStringLiteral("Komission"))),
                            DecodeEntitiesLine(record.field(QStringLiteral("Sachbearbeiter"))) });
    }
    return listed;
}
