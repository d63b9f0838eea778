/*
 * Turns a burst of seek requests into one engine call for the last of them. Push queues a request
 * and marks a seek as pending; the thread takes requests out, drops the overtaken ones, waits out
 * the debounce, then seeks and resumes. Watch then stores the target, against which IsSeekPending
 * compares the play time. m_queueLock guards the queue, m_stateLock the watch; where both are
 * needed, m_queueLock is taken first.
 */
#include "playback/classic/engine/CSeekTimeThread.h"

#include "playback/classic/engine/CDisplayManager.h"

#include "JXBase/CJXMessageT.h"
#include "JXBase/JXClock.h"

namespace {
constexpr uint32_t kStopCommand = 1;
}

CSeekTimeThread::CSeekTimeThread(CDisplayManager* engine, int debounceMs, int settleMs)
    : CJXThread(nullptr, 0, 30), m_engine(engine), m_debounceMs(debounceMs)
{
    m_timeout.Setup(static_cast<uint32_t>(settleMs));
}

CSeekTimeThread::~CSeekTimeThread()
{
    ThreadStop();
}

void CSeekTimeThread::Push(int window, const CJXTime& time, bool all)
{
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_pending = true;
    SeekRequest request;
    request.window = window;
    request.target = time;
    request.all = all;
    request.queuedAt.FillCurrentTime();
    m_queue.push_back(request);
}

void CSeekTimeThread::Clear()
{
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_queue.clear();
    // The thread may already hold a request taken off the queue; the new number makes it drop that
    // one.
    ++m_generation;
    // the dropped seeks never reach their targets: the cursors follow the windows again
    std::lock_guard<std::mutex> state(m_stateLock);
    ResetWatch();
}

bool CSeekTimeThread::Pop(SeekRequest& out)
{
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        if (m_queue.empty()) {
            JXSleepMS(kIdleSleepMs);
            return false;
        }
        out = m_queue.front();
        m_queue.pop_front();
    }
    JXSleepMS(m_debounceMs);
    std::lock_guard<std::mutex> guard(m_queueLock);
    return m_queue.empty();
}

int CSeekTimeThread::OnThreadRun()
{
    while (IsRunning()) {
        CJXMessageT message;
        if (JXGetMessage(message, kMessageWaitMs) == 0 && message.Command == kStopCommand)
            break;
        SeekRequest request;
        unsigned generation = 0;
        {
            std::unique_lock<std::mutex> guard(m_queueLock);
            if (m_queue.empty()) {
                guard.unlock();
                JXSleepMS(kIdleSleepMs);
                continue;
            }
            request = m_queue.front();
            m_queue.pop_front();
            generation = m_generation.load();
            // With A, B and C queued, A and B are dropped here and C goes into the debounce; a D
            // arriving meanwhile drops C below and gets its own debounce.
            if (!m_queue.empty())
                continue; // a newer request follows
        }
        // the debounce; a stop ends it at once
        if (JXGetMessage(message, m_debounceMs) == 0 && message.Command == kStopCommand)
            break;
        {
            std::lock_guard<std::mutex> guard(m_queueLock);
            if (!m_queue.empty())
                continue;
        }
        // busy before the generation check: a flush that raised the generation either sees the flag and
        // waits, or the check below sees its new generation
        m_busy = true;
        if (generation != m_generation.load()) {
            m_busy = false;
            continue;
        }
        const int window = request.all ? -1 : request.window;
        m_engine->SeekTime(window, &request.target);
        m_engine->Resume(window);
        m_busy = false;
        // A Clear during the seek has taken m_pending back; the target is then not watched.
        if (m_pending)
            Watch(request.target);
    }
    return 0;
}

void CSeekTimeThread::Watch(const CJXTime& target)
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_lastTarget = target;
    m_armed = true;
    m_timeout.Update(0);
}

// The caller holds m_stateLock. The emptied target makes the next Push count as pending until its
// seek has run.
void CSeekTimeThread::ResetWatch()
{
    m_pending = false;
    m_armed = false;
    m_lastTarget.Empty();
}

bool CSeekTimeThread::IsSeekPending(const CJXTime& playTime, int direction)
{
    const bool answer = m_pending.load();
    if (!answer)
        return false;
    std::lock_guard<std::mutex> guard(m_stateLock);
    if (m_lastTarget.IsEmpty())
        return true;
    const int64_t span = CJXTime::GetTimeSpan(playTime, m_lastTarget);
    if ((direction >= 0 && span >= 0) || (direction < 0 && span <= 0))
        ResetWatch();
    if (m_armed && m_timeout.Check(0, false))
        ResetWatch();
    // The call that sees the target reached or the settle time run out still answers true; the
    // next one answers false unless a new Push came.
    return answer;
}
