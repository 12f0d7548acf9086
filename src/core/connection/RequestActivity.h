#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

// Knows whether the program is idle: no request under way and no modal window open. While a
// request waits, windows repaint but no second action may start: user input is held back by the
// waiting loop, and work that would start a request (timers, loads of what came into view) is
// handed to runWhenIdle, which runs it once the request is over and every modal window is closed.
class RequestActivity : public QObject
{
    Q_OBJECT

public:
    static RequestActivity &instance();

    bool isBusy() const { return m_depth > 0; }
    // Idle for work that belongs to this object: no request under way, and no modal window in
    // its way (one that is not the object's own window).
    bool isIdleFor(QObject *context) const
    {
        return !isBusy() && !(m_modalWindowInTheWay && m_modalWindowInTheWay(context));
    }

    // The window side tells whether a modal window (question, dialog, error or retry window)
    // stands in the way of work for a context (nullptr: any work); this library knows no windows.
    void setModalWindowCheck(std::function<bool(QObject *context)> check)
    {
        m_modalWindowInTheWay = std::move(check);
    }

    // Runs the work at once when idle for its context, else as soon as it is; work that can run
    // runs in the order it was handed in. The work is dropped when its context object is
    // destroyed first.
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
    RequestActivity();
    void leave();
    void runPending();

    struct Pending
    {
        QPointer<QObject> context;
        std::function<void()> work;
    };

    // How often pending work looks again whether the modal window in its way has closed.
    static constexpr int kModalPollMs = 50;

    int m_depth = 0;
    std::function<bool(QObject *)> m_modalWindowInTheWay;
    std::vector<Pending> m_pending;
    QTimer m_retry;
};
