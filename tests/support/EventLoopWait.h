#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <functional>

// Processes events (for up to processMs a round) until done() holds, pausing pauseMs between rounds; false
// once timeoutMs ran out.
inline bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs, int pauseMs = 5,
                               int processMs = 20)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, processMs);
        QThread::msleep(static_cast<unsigned long>(pauseMs));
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
