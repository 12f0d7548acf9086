#include "gui/common/TypeAheadGuard.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

TypeAheadGuard::TypeAheadGuard(QWidget &window)
    : QObject(&window)
    , m_window(window)
{
    // The keys go to whichever of its controls has the focus: the whole application is watched
    // while the window is up.
    window.installEventFilter(this);
}

bool TypeAheadGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (watched == &m_window) {
            m_shown.start();
            qApp->installEventFilter(this);
        }
        break;
    case QEvent::Hide:
        if (watched == &m_window)
            qApp->removeEventFilter(this);
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && m_shown.isValid()
            && m_shown.elapsed() < kGuardMs
            && (widget == &m_window || m_window.isAncestorOf(widget)))
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
