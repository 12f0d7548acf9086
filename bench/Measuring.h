#pragma once

// How the benchmarks time what a dealer waits for: pairs of work taken in turns with their
// floor, after a few pairs that warm the connections and caches, and their medians.

#include "PaintCounter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

inline double median(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Turns
{
    int warmUp = 3;
    int pairs = 21;
};

// The medians of two kinds of work done in turns, so that whatever else the machine does
// weighs on both alike. What comes before the first, untimed, is part of neither.
inline std::pair<double, double> inTurns(
    const std::function<void()> &first, const std::function<void()> &second,
    const std::function<void()> &beforeFirst = [] {}, Turns turns = {})
{
    QList<double> firstTimes;
    QList<double> secondTimes;
    for (int pair = 0; pair < turns.warmUp + turns.pairs; ++pair) {
        beforeFirst();
        const double firstMs = elapsedMs(first);
        const double secondMs = elapsedMs(second);
        if (pair >= turns.warmUp) {
            firstTimes.append(firstMs);
            secondTimes.append(secondMs);
        }
    }
    return { median(firstTimes), median(secondTimes) };
}

// Stops the benchmark with a reason when the awaited never comes within seconds.
inline void waitUntil(const std::function<bool()> &done, const char *whatFailed, int seconds = 600)
{
    QTimer wakeUp; // so that a wait without any event still ends
    wakeUp.start(100);
    QElapsedTimer waiting;
    waiting.start();
    while (!done()) {
        if (waiting.elapsed() > seconds * 1000) {
            std::fprintf(stderr, "%s\n", whatFailed);
            std::exit(1);
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Waits until each of the widgets has been painted again since the counts were taken. Stops the
// benchmark when nothing was repainted within seconds: the work changed nothing.
class PaintWait
{
public:
    explicit PaintWait(QList<PaintCounter *> counters)
        : m_counters(std::move(counters))
    {
    }

    QList<int> counts() const
    {
        QList<int> counts;
        for (const PaintCounter *counter : m_counters)
            counts.append(counter->paints);
        return counts;
    }

    bool repaintedSince(const QList<int> &before) const
    {
        for (qsizetype i = 0; i < m_counters.size(); ++i)
            if (m_counters[i]->paints == before[i])
                return false;
        return true;
    }

    void untilRepainted(const QList<int> &before) const
    {
        waitUntil([&] { return repaintedSince(before); }, "Es wurde nichts neu gezeichnet.", 10);
    }

private:
    QList<PaintCounter *> m_counters;
};
