#include "core/connection/TDatenModul3.h"

#include "core/connection/FormFields.h"
#include "core/connection/RequestActivity.h"
#include "core/connection/RetryNotice.h"

#include <QEventLoop>
#include <QTimer>

TDatenModul3::TDatenModul3(TrustedCertificates &trusted, RetryNotice &retryNotice, QObject *parent)
    : QObject(parent)
    , m_mainClient(trusted)
    , m_downloadClient(trusted)
    , m_retryNotice(retryNotice)
{
    m_mainClient.setTimeout(kTimeoutMs);
    // A download that stalls for this long fails instead of holding the program forever.
    m_downloadClient.setTimeout(kTimeoutMs);
}

void TDatenModul3::setCredentials(const QString &user, const QString &password)
{
    m_mainClient.setCredentials(user, password);
    m_downloadClient.setCredentials(user, password);
}

QString TDatenModul3::GetWithRetry(const QString &url)
{
    return withRetry([&](RetryNotice *notice) { return m_mainClient.get(url, notice); });
}

QString TDatenModul3::PostWithRetry(const QString &url, const FormFields &fields)
{
    const QByteArray body = fields.encoded();
    return withRetry([&](RetryNotice *notice) { return m_mainClient.post(url, body, notice); });
}

QString TDatenModul3::withRetry(const std::function<HttpAttempt(RetryNotice *)> &attempt)
{
    RequestActivity::Scope busy; // the pauses between attempts belong to the request too
    struct NoticeCloser
    {
        RetryNotice &notice;
        ~NoticeCloser() { notice.end(); }
    } closer { m_retryNotice };

    for (int failures = 0;;) {
        const HttpAttempt result = attempt(m_retryNotice.isShown() ? &m_retryNotice : nullptr);
        switch (result.outcome) {
        case HttpAttempt::Outcome::Success:
            return decodeBody(result.body, result.contentType);
        case HttpAttempt::Outcome::UntrustedCertificate:
        case HttpAttempt::Outcome::Cancelled:
            throwAttemptError(result);
        case HttpAttempt::Outcome::Failed:
            break;
        }
        ++failures;
        const QString reason = result.errorText
            + QStringLiteral("\nDie Verbindung wird erneut versucht (Versuch %1).")
                  .arg(failures + 1);
        if (failures == 2)
            m_retryNotice.begin(reason);
        else if (failures > 2)
            m_retryNotice.update(reason);
        if (!pauseUnlessCancelled())
            throwAttemptError(HttpAttempt::cancelled());
    }
}

bool TDatenModul3::pauseUnlessCancelled()
{
    if (m_retryNotice.isCancelled())
        return false;
    QEventLoop loop;
    QTimer::singleShot(m_retryPauseMs, &loop, &QEventLoop::quit);
    connect(&m_retryNotice, &RetryNotice::cancelRequested, &loop, &QEventLoop::quit);
    loop.exec(m_retryNotice.isShown() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return !m_retryNotice.isCancelled();
}
