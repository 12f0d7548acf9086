#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

// Knows whether a request is under way. While one waits, windows repaint but no second action
// may start: user input is held back by the waiting loop, and timers hand their work to
// runWhenIdle, which runs it once the request is over.
class RequestActivity : public QObject
{
    Q_OBJECT

public:
    static RequestActivity &instance();

    bool isBusy() const { return m_depth > 0; }
    // Runs the work at once when no request is under way, else as soon as the last one ended.
    // The work is dropped when its context object is destroyed first.
    void runWhenIdle(QObject *context, std::function<void()> work);

    // Waits while windows repaint; counts as an action under way, like a request.
    static void pause(int milliseconds);

    // Marks a request as under way for its lifetime.
    class Scope
    {
    public:
        Scope() { ++instance().m_depth; }
        ~Scope() { instance().leave(); }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
    };

private:
    RequestActivity() = default;
    void leave();

    struct Pending
    {
        QPointer<QObject> context;
        std::function<void()> work;
    };

    int m_depth = 0;
    std::vector<Pending> m_pending;
};
