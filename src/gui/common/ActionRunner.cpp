/*
 * Queues a window's actions and empties the queue in order, with at most one hand-over to
 * RequestActivity pending.
 */
#include "gui/common/ActionRunner.h"

#include "core/common/ErrorDisplay.h"
#include "core/connection/RequestActivity.h"

#include <QScopedValueRollback>
#include <QWidget>

ActionRunner::ActionRunner(QWidget *window, Prompts &prompts)
    : QObject(window)
    , m_window(window)
    , m_prompts(prompts)
{
}

void ActionRunner::run(std::function<void()> action)
{
    m_waiting.append(std::move(action));
    if (m_running || m_handedOver)
        return; // taken up by the run under way or the one about to start
    m_handedOver = true;
    RequestActivity::instance().runWhenIdle(m_window, [this] {
        m_handedOver = false;
        runWaiting();
    });
}

bool ActionRunner::runNow(const std::function<void()> &action)
{
    return runGuarded(m_prompts, action);
}

void ActionRunner::runWaiting()
{
    if (m_running)
        return;
    // An action started from inside another one only joins the list while this is set; the loop
    // below finds it.
    const QScopedValueRollback running(m_running, true);
    runWaitingNow();
}

void ActionRunner::runWaitingNow()
{
    // Taken off the list before it runs, so an action that calls this method cannot start itself
    // again.
    while (!m_waiting.isEmpty())
        runNow(m_waiting.takeFirst());
}
