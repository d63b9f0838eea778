#pragma once

#include "JXBase/JXClock.h"

#include <atomic>
#include <cstdint>
#include <functional>

// A restartable period: Check answers true once the set-up time has passed since the last Setup/Update.
// Update and Check may be called from different threads. The clock is the library's tick source unless
// one is given (tests pass their own).
class CJXTimeout
{
public:
    using Clock = std::function<int64_t()>;

    explicit CJXTimeout(Clock clock = nullptr);
    // Replaces the clock (before the period is used) and restarts the period.
    void SetClock(Clock clock);

    // Sets the period and restarts it.
    void Setup(uint32_t periodMs);
    // Restarts the period; a non-zero value also replaces the period.
    void Update(uint32_t periodMs = 0);
    // True when the period (or periodMs when not 0) has passed since the last restart; restart then
    // begins a new period on expiry.
    bool Check(uint32_t periodMs = 0, bool restart = false);
    // Milliseconds since the last restart.
    int64_t GetElapsed() const;
    uint32_t GetPeriod() const { return m_period.load(); }

private:
    int64_t Now() const;

    Clock m_clock;
    std::atomic<uint32_t> m_period{0};
    std::atomic<int64_t> m_start{0};
};
