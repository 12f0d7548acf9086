/*
 * Counts through an event filter, so the watched widget needs no subclass.
 */
#pragma once

#include <QEvent>
#include <QWidget>

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        // False passes the event on, so painting still happens.
        return false;
    }
};
