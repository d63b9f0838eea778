/*
 * Hands accepted seeks to the engine one at a time, first in, first out. Push filters by
 * m_lastQueued and fills the queue, which the thread empties through Pop. Clear drops what waits
 * but keeps the mark, so earlier times stay refused until ResetMark.
 */
#include "playback/classic/engine/CSmartSeekTimeThread.h"

#include "playback/classic/engine/CDisplayManager.h"

#include "JXBase/JXClock.h"

CSmartSeekTimeThread::CSmartSeekTimeThread(CDisplayManager* engine)
    : CJXThread(nullptr, 0, 30), m_engine(engine)
{
}

CSmartSeekTimeThread::~CSmartSeekTimeThread()
{
    ThreadStop();
}

bool CSmartSeekTimeThread::Push(int window, const CJXTime& time)
{
    CJXGuard guard(m_queueLock);
    // After 10:00:05 was taken, 10:00:05 again is refused and 10:00:06 accepted; an empty mark
    // accepts any time.
    if (!m_lastQueued.IsEmpty() && time.Compare(m_lastQueued) <= 0)
        return false;
    m_lastQueued = time;
    SeekRequest request;
    request.window = window;
    request.target = time;
    request.queuedAt.FillCurrentTime();
    m_queue.push_back(request);
    return true;
}

void CSmartSeekTimeThread::Clear()
{
    CJXGuard guard(m_queueLock);
    m_queue.clear();
    ++m_generation;
}

void CSmartSeekTimeThread::ResetMark()
{
    CJXGuard guard(m_queueLock);
    m_lastQueued.Empty();
}

bool CSmartSeekTimeThread::Pop(SeekRequest& out)
{
    {
        CJXGuard guard(m_queueLock);
        if (!m_queue.empty()) {
            out = m_queue.front();
            m_queue.pop_front();
            return true;
        }
    }
    JXSleepMS(kIdleSleepMs);
    return false;
}

int CSmartSeekTimeThread::OnThreadRun()
{
    while (IsRunning()) {
        SeekRequest request;
        // Read before the pop: read after it, a Clear in between would go unnoticed and the
        // dropped seek would still run.
        const unsigned generation = m_generation.load();
        if (!Pop(request))
            continue;
        m_busy = true;
        // a flush between the pop and here dropped this request too
        if (generation == m_generation.load())
            m_engine->SeekTime(request.window, &request.target);
        m_busy = false;
    }
    return 0;
}
