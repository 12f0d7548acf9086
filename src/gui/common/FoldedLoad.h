#pragma once

#include <QObject>
#include <functional>

class ActionRunner;
class QWidget;

// A load that a view asks for (it came into view, grew or scrolled), run among its window's
// actions and never from inside the event that asked for it. Loads asked for
// meanwhile are folded into one, which is forced when any of them was.
class FoldedLoad : public QObject
{
public:
    // The load runs among the window's actions.
    FoldedLoad(QWidget *view, ActionRunner &runner, std::function<void(bool force)> load);

    void request(bool force);

private:
    QWidget *m_view;
    ActionRunner &m_runner;
    std::function<void(bool force)> m_load;
    bool m_queued = false;
    bool m_forced = false;
};
