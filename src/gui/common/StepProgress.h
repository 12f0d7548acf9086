#pragma once

#include <QElapsedTimer>
#include <QString>

class QProgressDialog;
class QWidget;

// Tells the dealer how far an action of many requests has come, in a window above the one he
// started it from. It comes up only when the action takes more than a moment, and has no
// "Abbrechen": the action ends by itself, and the window says what it is waiting for.
class StepProgress
{
public:
    // stepText has %1 for the steps done and %2 for all of them.
    StepProgress(QWidget *parent, const QString &caption, QString stepText);
    ~StepProgress();
    StepProgress(const StepProgress &) = delete;
    StepProgress &operator=(const StepProgress &) = delete;

    // Shows the step at most a few times a second, and always the last one: a step of a
    // batch that comes every few milliseconds would otherwise keep the dealer's screen busy.
    void show(int done, int total);

private:
    QProgressDialog *m_dialog;
    QString m_stepText;
    QElapsedTimer m_sinceShown;
};
