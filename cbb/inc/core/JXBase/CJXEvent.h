#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// Waitable flag shared between threads. A manual-reset event stays set until Reset; an automatic one
// lets one waiter through and clears itself.
class CJXEvent
{
public:
    explicit CJXEvent(bool manualReset = true, bool initialState = false);
    CJXEvent(const CJXEvent&) = delete;
    CJXEvent& operator=(const CJXEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    // kJXOk when set within the time (negative ms waits without limit), else kJXErrTimeout.
    int Wait(int64_t ms);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    const bool m_manualReset;
    bool m_set;
};
