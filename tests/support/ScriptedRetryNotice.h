#pragma once

#include "core/connection/RetryNotice.h"

#include <QStringList>

// Records the retry notice; presses "Abbrechen" as soon as it is shown when told to.
class ScriptedRetryNotice : public RetryNotice
{
public:
    bool cancelWhenShown = false;
    int timesShown = 0;
    int timesHidden = 0;
    QStringList reasons;

protected:
    void showNotice(const QString &reason) override
    {
        ++timesShown;
        reasons.append(reason);
        if (cancelWhenShown)
            requestCancel();
    }
    void updateNotice(const QString &reason) override { reasons.append(reason); }
    void hideNotice() override { ++timesHidden; }
};
