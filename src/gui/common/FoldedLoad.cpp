#include "gui/common/FoldedLoad.h"

#include "core/connection/RequestActivity.h"

#include <QTimer>
#include <QWidget>
#include <utility>

FoldedLoad::FoldedLoad(QObject *context, std::function<void(bool force)> load)
    : QObject(context)
    , m_context(context)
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
        RequestActivity::instance().runWhenIdle(m_context, [this] {
            m_queued = false;
            const bool force = std::exchange(m_forced, false);
            // A window closed meanwhile loads anew when it is shown again.
            if (const auto *view = qobject_cast<const QWidget *>(m_context);
                !view || view->isVisible())
                m_load(force);
        });
    });
}
