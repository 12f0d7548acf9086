#pragma once

#include <QElapsedTimer>
#include <QObject>

class QWidget;

// Keeps keys the dealer typed before a window came up from answering it: typing on while a
// notice or a question appears, his Return would press its default button ("Abbrechen" of the
// wait for the portal, "Ja" of a question). Keys that reach the window in the first moments
// after each showing are dropped; no one reads a window and answers it that fast.
class TypeAheadGuard : public QObject
{
public:
    // Guards the window at each of its showings; it lives as long as the window.
    explicit TypeAheadGuard(QWidget &window);

    // Long enough for the keys the system held back to arrive, short against reading the window.
    static constexpr int kGuardMs = 400;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
    QElapsedTimer m_shown;
};
