#pragma once

#include "core/connection/RetryNotice.h"

#include <QStringList>
#include <functional>

// Records the retry notice; presses "Abbrechen" as soon as it is shown when told to.
class ScriptedRetryNotice : public RetryNotice
{
public:
    bool cancelWhenShown = false;
    std::function<void()> whenShown; // runs inside the wait, as a click on another window would
    int timesShown = 0;
    int timesHidden = 0;
    QStringList reasons;

protected:
    void showNotice(const QString &reason) override
    {
        ++timesShown;
        reasons.append(reason);
        if (whenShown)
            whenShown();
        if (cancelWhenShown)
            requestCancel();
    }
    void updateNotice(const QString &reason) override { reasons.append(reason); }
    void hideNotice() override { ++timesHidden; }
};
