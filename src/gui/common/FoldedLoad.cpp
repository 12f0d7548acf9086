#include "gui/common/FoldedLoad.h"

#include "core/connection/RequestActivity.h"

#include <QTimer>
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
            m_load(std::exchange(m_forced, false));
        });
    });
}
