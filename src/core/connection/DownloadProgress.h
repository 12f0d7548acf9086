#pragma once

#include <QtGlobal>

// Receives the progress of a download: the main window drives its progress bar with it.
class DownloadProgress
{
public:
    virtual ~DownloadProgress() = default;
    virtual void downloadBegins(qint64 expectedBytes) = 0;
    virtual void downloadAdvances(qint64 receivedBytes) = 0;
    virtual void downloadEnds() = 0;
};
