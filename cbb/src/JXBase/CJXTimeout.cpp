/*
 * Measures elapsed time against a period, using a supplied clock or JXGetTickMS when none is set.
 */
#include "JXBase/CJXTimeout.h"

#include <utility>

CJXTimeout::CJXTimeout(Clock clock) : m_clock(std::move(clock))
{
    m_start = Now();
}

void CJXTimeout::SetClock(Clock clock)
{
    m_clock = std::move(clock);
    // Readings of two clocks cannot be compared, so the start is taken again.
    m_start = Now();
}

int64_t CJXTimeout::Now() const
{
    return m_clock ? m_clock() : JXGetTickMS();
}

void CJXTimeout::Setup(uint32_t periodMs)
{
    m_period = periodMs;
    m_start = Now();
}

void CJXTimeout::Update(uint32_t periodMs)
{
    if (periodMs)
        m_period = periodMs;
    m_start = Now();
}

bool CJXTimeout::Check(uint32_t periodMs, bool restart)
{
    const int64_t now = Now();
    // A periodMs of 0 means the stored period. With start 1000 and period 500 the timeout expires
    // at 1500, and a restart counts from now.
    const int64_t period = periodMs ? periodMs : m_period.load();
    const bool expired = now - m_start.load() >= period;
    if (expired && restart)
        m_start = now;
    return expired;
}

int64_t CJXTimeout::GetElapsed() const
{
    return Now() - m_start.load();
}
