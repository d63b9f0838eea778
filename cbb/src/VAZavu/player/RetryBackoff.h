#pragma once

#include <algorithm>

// The waits between attempts to reach a device stream that went away: short at first, so that a device
// back after a short outage is seen at once, doubling while it stays away so that a dead one is not
// hammered, and short again once it answers. The longest wait bounds how late a returned device is seen.
class RetryBackoff
{
public:
    static constexpr int kFirstWaitMs = 100;
    static constexpr int kLongestWaitMs = 500;

    // The wait before the next attempt; the one after it is twice as long, up to the longest.
    int Next()
    {
        const int wait = m_nextMs;
        m_nextMs = std::min(m_nextMs * 2, kLongestWaitMs);
        return wait;
    }
    // The device answered: a later outage starts again from the first wait.
    void Reset() { m_nextMs = kFirstWaitMs; }

private:
    int m_nextMs = kFirstWaitMs;
};
