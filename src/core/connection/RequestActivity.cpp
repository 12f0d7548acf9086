#include "core/connection/RequestActivity.h"

#include <QEventLoop>
#include <QTimer>

RequestActivity &RequestActivity::instance()
{
    static RequestActivity activity;
    return activity;
}

void RequestActivity::runWhenIdle(QObject *context, std::function<void()> work)
{
    if (!isBusy()) {
        work();
        return;
    }
    m_pending.push_back({ context, std::move(work) });
}

void RequestActivity::leave()
{
    if (--m_depth > 0 || m_pending.empty())
        return;
    // Run from the event loop, not from inside the request that just ended.
    QTimer::singleShot(0, this, [this] {
        while (!m_pending.empty() && !isBusy()) {
            Pending next = std::move(m_pending.front());
            m_pending.erase(m_pending.begin());
            if (next.context)
                next.work();
        }
    });
}

void RequestActivity::pause(int milliseconds)
{
    Scope busy;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
