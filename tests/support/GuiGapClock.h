#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

// The GUI thread's longest gap between ticks of a short timer, from construction on: a long gap is an event
// that held the thread up. With an action given, what it said when the longest gap ended.
class GuiGapClock
{
public:
    explicit GuiGapClock(int intervalMs = 5, const QString* action = nullptr) : m_action(action)
    {
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            const qint64 gap = now - m_last;
            if (gap > kLongGapMs)
                ++m_long;
            if (gap > m_longest) {
                m_longest = gap;
                if (m_action)
                    m_during = *m_action;
            }
            m_last = now;
            ++m_ticks;
        });
        m_clock.start();
        m_timer.start();
    }
    GuiGapClock(const GuiGapClock&) = delete;
    GuiGapClock& operator=(const GuiGapClock&) = delete;

    qint64 Longest() const { return m_longest; }
    // gaps longer than a frame at 60 Hz since the start or the last forget: the tail a longest gap hides
    int LongGaps() const { return m_long; }
    int Ticks() const { return m_ticks; }
    const QObject* Ticker() const { return &m_timer; }
    // "-" before any gap was seen during an action
    QString During() const { return m_during.isEmpty() ? QStringLiteral("-") : m_during; }
    // Forgets the longest gap so far (the ticks go on); Restart also forgets the time since the last tick.
    void ForgetLongest()
    {
        m_longest = 0;
        m_long = 0;
    }
    void Restart()
    {
        m_last = m_clock.elapsed();
        m_longest = 0;
        m_long = 0;
    }

    static constexpr qint64 kLongGapMs = 16;

private:
    const QString* m_action;
    QString m_during;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    int m_ticks = 0;
    int m_long = 0;
};
