#pragma once

#include "JXBase/CJXMutex.h"
#include "JXBase/CJXThread.h"
#include "JXBase/CJXTime.h"

#include <atomic>

class CDisplayManager;

// Polls the play time of one chosen window every 50 ms.
class CPlaybackTime : public CJXThread
{
public:
    static constexpr int kPollMs = 50;
    static constexpr int kIdleMs = 40;

    explicit CPlaybackTime(CDisplayManager* engine);
    ~CPlaybackTime() override;

    // -1: none (the polled time is forgotten). Waits for a running poll.
    void SetWindow(int window);
    void Reset();
    // 0 and the latest time, -1 without a window or a time.
    int GetTime(CJXTime& out);
    bool IsBusy() const { return m_busy.load(); }

protected:
    int OnThreadRun() override;

private:
    CJXTime m_time;
    int m_window = -1;
    CJXMutex m_lock;
    CDisplayManager* m_engine; // its seek, resume and time calls (PlaybackSeekTarget)
    std::atomic<bool> m_busy{false};
};
