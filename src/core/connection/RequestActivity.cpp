#include "core/connection/RequestActivity.h"

#include <QEventLoop>

RequestActivity &RequestActivity::instance()
{
    static RequestActivity activity;
    return activity;
}

RequestActivity::RequestActivity()
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &RequestActivity::runPending);
}

void RequestActivity::runWhenIdle(QObject *context, std::function<void()> work)
{
    if (isIdle() && m_pending.empty()) {
        work();
        return;
    }
    m_pending.push_back({ context, std::move(work) });
    if (!isBusy())
        m_retry.start(kModalPollMs); // only a modal window is in the way
}

void RequestActivity::leave()
{
    if (--m_depth > 0 || m_pending.empty())
        return;
    // Run from the event loop, not from inside the request that just ended.
    m_retry.start(0);
}

void RequestActivity::runPending()
{
    while (!m_pending.empty()) {
        if (!isIdle()) {
            // A request that the work started ends with leave(), which comes back here; a modal
            // window gives no such sign, so look again shortly.
            if (!isBusy())
                m_retry.start(kModalPollMs);
            return;
        }
        Pending next = std::move(m_pending.front());
        m_pending.erase(m_pending.begin());
        if (next.context)
            next.work();
    }
}

void RequestActivity::pause(int milliseconds)
{
    Scope busy;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
