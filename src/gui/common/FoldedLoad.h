#pragma once

#include <QObject>
#include <functional>

// A load that a view asks for (it came into view, grew or scrolled), run once the program is
// idle for the view and never from inside the event that asked for it. Loads asked for
// meanwhile are folded into one, which is forced when any of them was.
class FoldedLoad : public QObject
{
public:
    FoldedLoad(QObject *context, std::function<void(bool force)> load);

    void request(bool force);

private:
    QObject *m_context;
    std::function<void(bool force)> m_load;
    bool m_queued = false;
    bool m_forced = false;
};
