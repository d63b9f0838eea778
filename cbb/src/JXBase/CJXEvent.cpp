/*
 * A settable event built on a mutex and a condition variable. With manual reset it stays set and
 * lets waiters through until Reset; otherwise a successful Wait clears it.
 */
#include "JXBase/CJXEvent.h"

#include "JXBase/JXBaseError.h"

#include <chrono>

CJXEvent::CJXEvent(bool manualReset, bool initialState) : m_manualReset(manualReset), m_set(initialState) {}

void CJXEvent::Set()
{
    // Notified under the lock: a waiter may destroy the event as soon as its Wait returns.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set = true;
    if (m_manualReset)
        m_changed.notify_all();
    else
        m_changed.notify_one();
}

void CJXEvent::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set = false;
}

bool CJXEvent::IsSet() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_set;
}

int CJXEvent::Wait(int64_t ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto isSet = [this] { return m_set; };
    // A negative time waits without limit, and 0 only tests. The predicate covers spurious
    // wake-ups and an event set before the wait.
    if (ms < 0)
        m_changed.wait(lock, isSet);
    else if (!m_changed.wait_for(lock, std::chrono::milliseconds(ms), isSet))
        return kJXErrTimeout;
    // Cleared under the lock the wait returned with, so one Set lets only one waiter through.
    if (!m_manualReset)
        m_set = false;
    return kJXOk;
}
