#pragma once

#include "support/OffscreenApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QThread>

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <utility>

// What holds up a bench's GUI thread: the longest single event it handled (receiver class and event type)
// while measuring, and the scheduler's count of its time on a core and waiting for one. A long gap with
// short events and a long wait is the machine's load, not the program's work.
class TimedApplication : public OffscreenApplication
{
public:
    TimedApplication(int& argc, char** argv) : OffscreenApplication(argc, argv), m_tid(syscall(SYS_gettid)) {}

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!m_measuring || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        const bool outermost = m_depth++ == 0;
        const qint64 fromUs = m_wall.nsecsElapsed() / 1000;
        const double cpuFrom = ThreadCpuMs();
        const bool done = QApplication::notify(receiver, event);
        --m_depth;
        const qint64 us = m_wall.nsecsElapsed() / 1000 - fromUs;
        if (us / 1000 > m_longestMs) {
            m_longestMs = us / 1000;
            // its own work against the rest, the time it waited for a core or the disk
            m_longestWhat = QStringLiteral("%1/%2, %3 ms on a core")
                                .arg(QLatin1String(receiver->metaObject()->className()))
                                .arg(static_cast<int>(event->type()))
                                .arg(ThreadCpuMs() - cpuFrom, 0, 'f', 1);
        }
        if (outermost) {
            ++m_window.events;
            m_window.inEventsUs += us;
            if (us > m_window.biggestUs) {
                m_window.biggestUs = us;
                m_window.biggestClass = receiver->metaObject()->className();
                m_window.biggestType = static_cast<int>(event->type());
            }
            if (receiver == m_ticker && event->type() == QEvent::Timer)
                CloseWindow();
        }
        return done;
    }

    // The gap clock's ticker: the time between two of its ticks is split into the events handled in it
    // (and their time) and the rest, and into time on a core and off it, for the longest such stretch.
    void WatchTicks(const QObject* ticker) { m_ticker = ticker; }
    QString LongestTickGap() const
    {
        const TickWindow& w = m_longestWindow;
        return QStringLiteral("%1 ms: %2 events took %3 ms, %4 ms on a core; the longest %5/%6 %7 ms")
            .arg(w.wallUs / 1000.0, 0, 'f', 1)
            .arg(w.events)
            .arg(w.inEventsUs / 1000.0, 0, 'f', 1)
            .arg(w.cpuMs, 0, 'f', 1)
            .arg(QLatin1String(w.biggestClass ? w.biggestClass : "-"))
            .arg(w.biggestType)
            .arg(w.biggestUs / 1000.0, 0, 'f', 1);
    }

    void Measure(bool on)
    {
        const std::pair<double, double> now = Schedule();
        const long faults = FaultsSoFar();
        if (on) {
            m_start = now;
            m_faultsAtStart = faults;
        } else {
            m_onCoreMs += now.first - m_start.first;
            m_waitingMs += now.second - m_start.second;
            m_majorFaults += faults - m_faultsAtStart;
        }
        m_measuring = on;
        if (on) {
            m_wall.start();
            m_window = TickWindow{};
            m_window.cpuFromMs = ThreadCpuMs();
        }
    }
    qint64 LongestEventMs() const { return m_longestMs; }
    QString LongestEvent() const { return m_longestWhat; }
    double OnCoreMs() const { return m_onCoreMs; }
    double WaitingForCoreMs() const { return m_waitingMs; }
    // pages the GUI thread had to read back from disk: a machine that pages out code stalls it there
    long MajorFaults() const { return m_majorFaults; }

private:
    struct TickWindow
    {
        qint64 startUs = 0;
        double cpuFromMs = 0;
        int events = 0;
        qint64 inEventsUs = 0;
        qint64 biggestUs = 0;
        const char* biggestClass = nullptr;
        int biggestType = 0;
        qint64 wallUs = 0;
        double cpuMs = 0;
    };

    void CloseWindow()
    {
        const qint64 nowUs = m_wall.nsecsElapsed() / 1000;
        const double cpu = ThreadCpuMs();
        m_window.wallUs = nowUs - m_window.startUs;
        m_window.cpuMs = cpu - m_window.cpuFromMs;
        if (m_window.wallUs > m_longestWindow.wallUs)
            m_longestWindow = m_window;
        m_window = TickWindow{};
        m_window.startUs = nowUs;
        m_window.cpuFromMs = cpu;
    }

    static double ThreadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    }

    // time on a core and waiting for one (ms) of the GUI thread so far
    std::pair<double, double> Schedule() const
    {
        QFile file(QStringLiteral("/proc/self/task/%1/schedstat").arg(m_tid));
        if (!file.open(QIODevice::ReadOnly))
            return {0, 0};
        const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
        return {fields.value(0).toDouble() / 1e6, fields.value(1).toDouble() / 1e6};
    }

    // the GUI thread's major faults so far (field 12 of its stat; the name before may hold spaces)
    long FaultsSoFar() const
    {
        QFile file(QStringLiteral("/proc/self/task/%1/stat").arg(m_tid));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray stat = file.readAll();
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        return fields.value(9).toLong();
    }

    long m_tid;
    bool m_measuring = false;
    qint64 m_longestMs = 0;
    QString m_longestWhat;
    std::pair<double, double> m_start{0, 0};
    double m_onCoreMs = 0;
    double m_waitingMs = 0;
    long m_faultsAtStart = 0;
    int m_depth = 0;
    const QObject* m_ticker = nullptr;
    QElapsedTimer m_wall;
    TickWindow m_window;
    TickWindow m_longestWindow;
    long m_majorFaults = 0;
};
