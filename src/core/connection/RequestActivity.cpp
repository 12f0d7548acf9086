#include "core/connection/RequestActivity.h"

#include <QEventLoop>
#include <algorithm>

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
    m_pending.push_back({ context, std::move(work) });
    if (!isBusy())
        runPending();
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
    while (!isBusy()) {
        const auto next
            = std::find_if(m_pending.begin(), m_pending.end(),
                           [this](const Pending &p) { return !p.context || isIdleFor(p.context); });
        if (next == m_pending.end())
            break;
        Pending work = std::move(*next);
        m_pending.erase(next);
        if (work.context)
            work.work();
    }
    // A request that the work started ends with leave(), which comes back here; a modal window
    // gives no such sign, so look again shortly.
    if (!m_pending.empty() && !isBusy())
        m_retry.start(kModalPollMs);
}

void RequestActivity::pause(int milliseconds)
{
    Scope busy;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
