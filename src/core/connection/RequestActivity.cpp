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
    if (isBusy())
        return; // the request under way ends with leave(), which comes back here
    const auto next = std::find_if(m_pending.begin(), m_pending.end(), [this](const Pending &p) {
        return !p.context || isIdleFor(p.context);
    });
    if (next != m_pending.end()) {
        Pending work = std::move(*next);
        m_pending.erase(next);
        if (work.context)
            work.work();
    }
    if (m_pending.empty() || isBusy())
        return;
    // The rest after a turn of the event loop, so that the dealer's input between two pieces
    // of work (a row of previews, say) is not held back until all are done. A modal window in
    // the way gives no sign when it closes, so then look again shortly.
    const bool runnable = std::any_of(m_pending.begin(), m_pending.end(), [this](const Pending &p) {
        return !p.context || isIdleFor(p.context);
    });
    m_retry.start(runnable ? 0 : kModalPollMs);
}

void RequestActivity::pause(int milliseconds)
{
    Scope busy;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
