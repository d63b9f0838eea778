/*
 * Keeps the latest play time of one window at hand, so that readers need not call the engine. The
 * thread polls and stores the time; the setters and GetTime share it under m_lock.
 */
#include "playback/classic/engine/CPlaybackTime.h"

#include "playback/classic/engine/CDisplayManager.h"

#include "JXBase/JXClock.h"

CPlaybackTime::CPlaybackTime(CDisplayManager* engine) : CJXThread("PlayTime", 0, 30), m_engine(engine) {}

CPlaybackTime::~CPlaybackTime()
{
    ThreadStop();
}

void CPlaybackTime::SetWindow(int window)
{
    CJXGuard guard(m_lock);
    m_window = window;
    if (window == -1)
        m_time.Empty();
}

void CPlaybackTime::Reset()
{
    CJXGuard guard(m_lock);
    m_window = -1;
}

int CPlaybackTime::GetTime(CJXTime& out)
{
    CJXGuard guard(m_lock);
    if (m_window == -1 || m_time.IsEmpty())
        return -1;
    out = m_time;
    return 0;
}

int CPlaybackTime::OnThreadRun()
{
    while (IsRunning()) {
        // Held across the engine call: once SetWindow(-1) or Reset returns, no poll of the old
        // window is running.
        m_lock.Lock();
        if (m_window != -1 && m_engine) {
            m_busy = true;
            CJXTime fresh;
            if (m_engine->GetPlaybackTime(m_window, fresh) == 0)
                m_time = fresh;
            m_busy = false;
            m_lock.Unlock();
            JXSleepMS(kPollMs);
        } else {
            m_lock.Unlock();
            JXSleepMS(kIdleMs);
        }
    }
    return 0;
}
