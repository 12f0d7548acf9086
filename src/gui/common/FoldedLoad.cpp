/*
 * Turns a burst of requests into one load: the first starts a zero timer that hands it to the
 * runner, later ones only add their force.
 */
#include "gui/common/FoldedLoad.h"

#include "gui/common/ActionRunner.h"

#include <QTimer>
#include <QWidget>
#include <utility>

FoldedLoad::FoldedLoad(QWidget *view, ActionRunner &runner, std::function<void(bool force)> load)
    : QObject(view)
    , m_view(view)
    , m_runner(runner)
    , m_load(std::move(load))
{
}

void FoldedLoad::request(bool force)
{
    m_forced = m_forced || force;
    if (m_queued)
        return;
    m_queued = true;
    QTimer::singleShot(0, this, [this] {
        m_runner.run([this] {
            m_queued = false;
            // Both flags are cleared before the load, so a request made during it queues another.
            const bool force = std::exchange(m_forced, false);
            // A window closed meanwhile loads anew when it is shown again.
            if (m_view->isVisible())
                m_load(force);
        });
    });
}
