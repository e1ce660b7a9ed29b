#pragma once

#include "support/Slowdown.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <functional>

// Longer than this without an answer and the player sees a frozen window.
constexpr qint64 frozenWindowMs = 250 * sanitizerSlowdown;

// How long the window's event loop goes without answering while some work runs: a timer ticks every
// 50 ms, and the longest time between two ticks (or since the last one) is the longest the player
// would have waited for the window to react.
class AnswerProbe {
public:
    AnswerProbe() {
        ticks.setInterval(50);
        QObject::connect(&ticks, &QTimer::timeout, [this] { tick(); });
        clock.start();
        ticks.start();
    }

    // Runs the event loop until done() holds or the deadline passes; returns whether it held.
    bool pumpUntil(const std::function<bool()>& done, int deadlineMs = 30000) {
        const QDeadlineTimer deadline(deadlineMs);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // The longest silence so far, in milliseconds.
    qint64 longestSilenceMs() {
        tick();
        return longest;
    }

private:
    void tick() {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    }

    QTimer ticks;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
};
