#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <chrono>
#include <functional>

// Processes events (for up to processMs a round) until done() holds, pausing between rounds (not at all for
// a zero pause); false once timeoutMs ran out.
inline bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs,
                               std::chrono::microseconds pause = std::chrono::milliseconds(5), int processMs = 20)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, processMs);
        if (pause.count() > 0)
            QThread::usleep(static_cast<unsigned long>(pause.count()));
    }
    return true;
}

// Runs the event loop (timers and deferred deletes too) in rounds of roundMs until done() holds; false once
// timeoutMs ran out.
inline bool RunEventLoopUntil(const std::function<bool()>& done, int timeoutMs, int roundMs = 20)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(roundMs);
    }
    return true;
}
