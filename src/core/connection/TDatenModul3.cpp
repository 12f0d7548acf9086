/*
 * Sends requests through the main client and repeats failed ones until they succeed, the dealer
 * cancels or an outcome comes up that repeating cannot cure. Single requests run through
 * withRetry, batches have a loop of their own that resends only what failed, and readBack repeats
 * a question instead of a request. Each of these loops holds a RequestActivity::Scope and a
 * RetryNotice::Wait from start to end, so queued work stays back during the pauses too and a
 * cancellation is kept until the outermost wait closes.
 */
#include "core/connection/TDatenModul3.h"

#include "core/common/Log.h"
#include "core/connection/FormFields.h"
#include "core/connection/RequestActivity.h"
#include "core/connection/RetryNotice.h"

#include <QEventLoop>
#include <QLocale>
#include <QTimer>
#include <algorithm>
#include <numeric>
#include <optional>

TDatenModul3::TDatenModul3(TrustedCertificates &trusted, RetryNotice &retryNotice, QObject *parent)
    : QObject(parent)
    , m_mainClient(trusted)
    , m_downloadClient(trusted)
    , m_retryNotice(retryNotice)
{
    m_mainClient.setTimeout(kTimeoutMs);
    // A download that stalls for this long fails instead of holding the program forever.
    m_downloadClient.setTimeout(kTimeoutMs);
    // The clients get the same notice the loops here wait on, so a cancellation pressed during an
    // attempt is still seen by the pause after it.
    m_mainClient.setNotice(&retryNotice);
    m_downloadClient.setNotice(&retryNotice);
}

void TDatenModul3::setCredentials(const QString &user, const QString &password)
{
    m_mainClient.setCredentials(user, password);
    m_downloadClient.setCredentials(user, password);
}

void TDatenModul3::setSlowAnswerMs(int milliseconds)
{
    m_mainClient.setSlowAnswerMs(milliseconds);
    m_downloadClient.setSlowAnswerMs(milliseconds);
}

QString TDatenModul3::GetWithRetry(const QString &url)
{
    const HttpAttempt answer = withRetry([&] { return m_mainClient.get(url); });
    return decodeBody(answer.body, answer.contentType);
}

QString TDatenModul3::PostWithRetry(const QString &url, const FormFields &fields)
{
    // Encoded once, before the loop, so that every attempt sends the same bytes.
    const QByteArray body = fields.encoded();
    const HttpAttempt answer = withRetry([&] { return m_mainClient.post(url, body); });
    return decodeBody(answer.body, answer.contentType);
}

// Works in rounds. If requests 3 and 1 of five fail, the next round sends only 1 and 3, and their
// answers are still reported under those numbers. Answers are handed over as they arrive, in no
// fixed order, and stay delivered even if the batch is given up later.
void TDatenModul3::postSideBySideWithRetry(
    const QString &url, const QList<FormFields> &requests,
    const std::function<void(qsizetype index, const QString &answer)> &answered)
{
    RequestActivity::Scope busy;
    const RetryNotice::Wait wait(m_retryNotice);
    QList<QByteArray> bodies;
    for (const FormFields &fields : requests)
        bodies.append(fields.encoded());
    QList<qsizetype> waiting(bodies.size());
    std::iota(waiting.begin(), waiting.end(), 0);
    int parallel = m_sideBySide;
    for (int attempts = 1;; ++attempts) {
        QList<QByteArray> sent;
        for (const qsizetype index : waiting)
            sent.append(bodies[index]);
        QList<qsizetype> failed;
        HttpAttempt failure;
        std::optional<HttpAttempt> givingUp;
        // The client returns the number to use from here on, and it carries over to the next
        // round; m_sideBySide itself stays as set.
        parallel = m_mainClient.postSideBySide(
            url, sent, parallel, [&](qsizetype at, const HttpAttempt &attempt) {
                // The client counts positions within this round; waiting leads back to the
                // caller's index.
                const qsizetype index = waiting[at];
                if (attempt.succeeded()) {
                    answered(index, decodeBody(attempt.body, attempt.contentType));
                } else if (attempt.outcome == HttpAttempt::Outcome::Failed) {
                    failed.append(index);
                    failure = attempt;
                } else if (!givingUp) {
                    // Only the first outcome that rules out repeating is kept. It is thrown after
                    // the client call has returned, not out of the callback, and takes precedence
                    // over failures that could be repeated.
                    givingUp = attempt;
                }
            });
        if (givingUp) {
            qCWarning(lcConnection).noquote() << "batch given up:" << givingUp->errorText;
            throwAttemptError(*givingUp);
        }
        if (failed.isEmpty())
            return;
        qCWarning(lcConnection).noquote() << failed.size() << "requests of attempt" << attempts
                                          << "failed, the last:" << failure.errorText;
        m_retryNotice.show(
            failure.errorText
            + QStringLiteral("\nDie Anfrage wird wiederholt (Versuch %1).").arg(attempts + 1));
        if (!pauseUnlessCancelled(m_retryPauseMs))
            throwAttemptError(HttpAttempt::cancelled());
        // Failures were noted in order of arrival; sorting restores the caller's order for the
        // next round.
        std::sort(failed.begin(), failed.end());
        waiting = failed;
    }
}

HttpAttempt TDatenModul3::getWholeWithRetry(const QString &url)
{
    return withRetry([&] { return m_mainClient.getUncompressed(url); });
}

// Returns only a successful attempt, so callers may decode the body unchecked; everything else
// leaves by exception. The number of attempts has no limit.
HttpAttempt TDatenModul3::withRetry(const std::function<HttpAttempt()> &attempt)
{
    RequestActivity::Scope busy; // the pauses between attempts belong to the request too
    const RetryNotice::Wait wait(m_retryNotice);
    for (int attempts = 1;; ++attempts) {
        HttpAttempt result = attempt();
        switch (result.outcome) {
        case HttpAttempt::Outcome::Success:
            return result;
        case HttpAttempt::Outcome::TooLarge:
        case HttpAttempt::Outcome::UntrustedCertificate:
        case HttpAttempt::Outcome::Cancelled:
            qCWarning(lcConnection).noquote() << "request given up:" << result.errorText;
            // This has to throw: the case has no break and would otherwise run on into Failed and
            // repeat the request.
            throwAttemptError(result);
        case HttpAttempt::Outcome::Failed:
            qCWarning(lcConnection).noquote()
                << "attempt" << attempts << "failed:" << result.errorText;
            break;
        }
        // Giving up is never more than one click away once an attempt has failed.
        m_retryNotice.show(
            result.errorText
            + QStringLiteral("\nDie Anfrage wird wiederholt (Versuch %1).").arg(attempts + 1));
        if (!pauseUnlessCancelled(m_retryPauseMs))
            throwAttemptError(HttpAttempt::cancelled());
    }
}

bool TDatenModul3::readBack(const QString &waitingFor, const std::function<bool()> &look)
{
    RequestActivity::Scope busy; // the pauses belong to the action under way
    const RetryNotice::Wait wait(m_retryNotice);
    // One look more than there are pauses, so an empty list still gives one look. It also keeps
    // the index done - 1 below within the list.
    const qsizetype looks = m_readBackPausesMs.size() + 1;
    for (qsizetype done = 1;; ++done) {
        if (look())
            return true;
        if (done == looks)
            return false;
        const int pause = m_readBackPausesMs[done - 1];
        // The German locale writes 2500 ms as "2,5 Sekunden"; exactly 1000 takes the singular.
        const QString seconds = pause == 1000
            ? QStringLiteral("1 Sekunde")
            : QStringLiteral("%1 Sekunden").arg(QLocale(QLocale::German).toString(pause / 1000.0));
        m_retryNotice.show(QStringLiteral("%1\nNächste Nachfrage (%2 von %3) in %4 …")
                               .arg(waitingFor)
                               .arg(done + 1)
                               .arg(looks)
                               .arg(seconds));
        // Giving up returns false here instead of throwing, so the caller cannot tell it from
        // looks that were used up: either way the question is still open.
        if (!pauseUnlessCancelled(pause)) {
            qCWarning(lcConnection) << "read-back given up after" << done << "looks";
            return false;
        }
    }
}

bool TDatenModul3::pauseUnlessCancelled(int milliseconds)
{
    // A cancellation made before this pause has already sent its signal, and the loop below would
    // wait for it in vain.
    if (m_retryNotice.isCancelled())
        return false;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    connect(&m_retryNotice, &RetryNotice::cancelRequested, &loop, &QEventLoop::quit);
    loop.exec(); // the notice is shown and modal: only it takes input
    // The flag decides, not what ended the loop, so a cancellation arriving together with the
    // timer still counts.
    return !m_retryNotice.isCancelled();
}
