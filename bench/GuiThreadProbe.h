#pragma once

#include "support/OffscreenApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QThread>

#include <sys/syscall.h>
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
        QElapsedTimer clock;
        clock.start();
        const bool done = QApplication::notify(receiver, event);
        const qint64 ms = clock.elapsed();
        if (ms > m_longestMs) {
            m_longestMs = ms;
            m_longestWhat = QStringLiteral("%1/%2")
                                .arg(QLatin1String(receiver->metaObject()->className()))
                                .arg(static_cast<int>(event->type()));
        }
        return done;
    }

    void Measure(bool on)
    {
        const std::pair<double, double> now = Schedule();
        if (on) {
            m_start = now;
        } else {
            m_onCoreMs += now.first - m_start.first;
            m_waitingMs += now.second - m_start.second;
        }
        m_measuring = on;
    }
    qint64 LongestEventMs() const { return m_longestMs; }
    QString LongestEvent() const { return m_longestWhat; }
    double OnCoreMs() const { return m_onCoreMs; }
    double WaitingForCoreMs() const { return m_waitingMs; }

private:
    // time on a core and waiting for one (ms) of the GUI thread so far
    std::pair<double, double> Schedule() const
    {
        QFile file(QStringLiteral("/proc/self/task/%1/schedstat").arg(m_tid));
        if (!file.open(QIODevice::ReadOnly))
            return {0, 0};
        const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
        return {fields.value(0).toDouble() / 1e6, fields.value(1).toDouble() / 1e6};
    }

    long m_tid;
    bool m_measuring = false;
    qint64 m_longestMs = 0;
    QString m_longestWhat;
    std::pair<double, double> m_start{0, 0};
    double m_onCoreMs = 0;
    double m_waitingMs = 0;
};
