#include "playback/seek/TimeSeekThread.h"

#include "Dovrel/VMSDBG.h"

#include <QDeadlineTimer>

TimeSeekThread::TimeSeekThread(Handler handler, QObject* parent, int debounceMs, int settleMs,
                               JXTickSource clock)
    : QThread(parent), m_handler(std::move(handler)), m_settleTimeout(clock), m_debounceMs(debounceMs)
{
    m_settleTimeout.Setup(static_cast<uint32_t>(settleMs));
}

TimeSeekThread::~TimeSeekThread()
{
    Stop();
    if (wait(kEndWaitMs))
        return;
    // Still in its handler past the bound: the thread would run on a freed object, so it is waited out.
    VMSDBG_Printf_f(0x7fff, 1, "TimeSeekThread::~TimeSeekThread", "seek thread still running after %d ms\n",
                    kEndWaitMs);
    wait();
}

void TimeSeekThread::PushSeek(int index, const CJXTime& time, int sync)
{
    QMutexLocker guard(&m_lock);
    if (m_stopped)
        return;
    // a new request is pending until it is carried out, not settled by the seek before it
    m_seeking = true;
    m_settling = false;
    m_lastSeek.Empty();
    m_queue << SEEK_TIME{index, time, sync};
    m_wake.wakeOne();
}

void TimeSeekThread::Start()
{
    if (!IsStopped())
        return;
    // a thread stopped a moment ago may still be finishing its step
    wait();
    {
        QMutexLocker guard(&m_lock);
        ClearSeek();
        m_stopped = false;
    }
    start(InheritPriority);
}

void TimeSeekThread::Stop()
{
    QMutexLocker guard(&m_lock);
    if (m_stopped)
        return;
    ClearSeek();
    m_stopped = true;
    m_wake.wakeAll();
}

bool TimeSeekThread::IsStopped()
{
    QMutexLocker guard(&m_lock);
    return m_stopped;
}

bool TimeSeekThread::IsSeeking()
{
    QMutexLocker guard(&m_lock);
    if (m_seeking && m_lastSeek.IsEmpty())
        return true;
    if (m_seeking && m_settling && m_settleTimeout.Check())
        ClearSeek();
    return m_seeking;
}

void TimeSeekThread::ClearSeek()
{
    m_seeking = false;
    m_lastSeek.Empty();
}

void TimeSeekThread::run()
{
    QMutexLocker guard(&m_lock);
    while (!m_stopped) {
        if (m_queue.isEmpty()) {
            m_wake.wait(&m_lock);
            continue;
        }
        SEEK_TIME request = m_queue.takeLast();
        m_queue.clear();
        // quiet for the debounce time: a newer request starts the wait again
        QDeadlineTimer quiet(m_debounceMs);
        while (!m_stopped && m_queue.isEmpty() && !quiet.hasExpired())
            m_wake.wait(&m_lock, quiet);
        if (m_stopped || !m_queue.isEmpty())
            continue;
        guard.unlock();
        m_handler(request);
        guard.relock();
        if (m_seeking) {
            m_lastSeek = request.time;
            m_settling = true;
            m_settleTimeout.Update();
        }
    }
}
