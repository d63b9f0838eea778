#pragma once

#include "playback/classic/engine/SeekRequest.h"

#include "JXBase/CJXThread.h"
#include "JXBase/CJXTimeout.h"

#include <atomic>
#include <list>
#include <mutex>

class CDisplayManager;

// Runs the seeks the page queues for a window that plays, debounced: a request runs only once no newer one
// came for the debounce time, then the window (or the task) resumes. Until the play time reaches the target
// in the play direction, or the settle time passed, the seek counts as pending so that the page's poll
// leaves the time axis's cursor alone.
class CSeekTimeThread : public CJXThread
{
public:
    static constexpr int kDebounceMs = 1000;
    static constexpr int kSettleMs = 3000;
    static constexpr int kMessageWaitMs = 100;
    static constexpr int kIdleSleepMs = 20;

    explicit CSeekTimeThread(CDisplayManager* engine, int debounceMs = kDebounceMs, int settleMs = kSettleMs);
    ~CSeekTimeThread() override;

    void Push(int window, const CJXTime& time, bool all);
    // Empties the queue and drops the request the thread holds, so that nothing queued before reaches a
    // player that is going away.
    void Clear();
    bool IsSeekPending(const CJXTime& playTime, int direction);
    // Blocking pop: false after the idle sleep when nothing is queued; otherwise the oldest request, and
    // after the debounce whether no newer one came meanwhile.
    bool Pop(SeekRequest& out);
    bool IsBusy() const { return m_busy.load(); }

protected:
    int OnThreadRun() override;

private:
    void Watch(const CJXTime& target);
    void ResetWatch();

    std::list<SeekRequest> m_queue;
    std::mutex m_queueLock;
    CJXTime m_lastTarget;
    std::atomic<bool> m_pending{false};
    std::mutex m_stateLock;
    CJXTimeout m_timeout;
    bool m_armed = false;
    CDisplayManager* m_engine; // its seek, resume and time calls (PlaybackSeekTarget)
    std::atomic<bool> m_busy{false};
    std::atomic<unsigned> m_generation{0};
    const int m_debounceMs;
};
