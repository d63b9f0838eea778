#pragma once

#include "playback/classic/engine/SeekRequest.h"

#include "JXBase/CJXMutex.h"
#include "JXBase/CJXThread.h"

#include <atomic>
#include <list>

class CDisplayManager;

// Runs the seeks of smart playback in the order queued and without delay. It takes only times later than
// the last one it took, until the mark is reset, so that a window only ever jumps ahead.
class CSmartSeekTimeThread : public CJXThread
{
public:
    static constexpr int kIdleSleepMs = 20;

    explicit CSmartSeekTimeThread(CDisplayManager* engine);
    ~CSmartSeekTimeThread() override;

    // False when the time is not later than the last one taken (the request is dropped).
    bool Push(int window, const CJXTime& time);
    void Clear();
    void ResetMark();
    bool Pop(SeekRequest& out);
    bool IsBusy() const { return m_busy.load(); }

protected:
    int OnThreadRun() override;

private:
    std::list<SeekRequest> m_queue;
    CJXMutex m_queueLock;
    CJXTime m_lastQueued;
    CDisplayManager* m_engine; // its seek, resume and time calls (PlaybackSeekTarget)
    std::atomic<bool> m_busy{false};
    std::atomic<unsigned> m_generation{0};
};
