#pragma once

#include <QList>
#include <QObject>
#include <functional>

class Prompts;
class QWidget;

// Runs the dealer's actions in one window: each guarded, so that its failure is shown and never
// crosses the event loop; one after the other, so that an action started while another waits
// for the portal runs when that one is done; and only when no request is under way and no other
// modal window stands in the way of the window, so that nothing starts behind a question.
class ActionRunner : public QObject
{
public:
    ActionRunner(QWidget *window, Prompts &prompts);

    // Runs the action now if it can, else as soon as it can.
    void run(std::function<void()> action);
    // Runs the action now, guarded, whatever else is under way: for what the caller's next step
    // depends on. False when it failed; its failure has been shown.
    bool runNow(const std::function<void()> &action);
    // Runs the actions waiting, now, before the caller goes on, even from inside an action: a
    // save takes what was typed up to the click.
    void runWaitingNow();
    // Drops the actions still waiting: what they were for has closed.
    void dropWaiting() { m_waiting.clear(); }

private:
    void runWaiting();

    QWidget *m_window;
    Prompts &m_prompts;
    QList<std::function<void()>> m_waiting;
    bool m_running = false;
    bool m_handedOver = false; // waiting for the program to be idle for the window
};
