#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

// A thread that only wakes every 5 ms, scheduled as the GUI thread is and on the same cores: its longest time
// between two wake-ups is what the machine alone costs a thread with no work, the baseline of the GUI gap.
class MachineGapClock
{
public:
    MachineGapClock();
    ~MachineGapClock();
    MachineGapClock(const MachineGapClock&) = delete;
    MachineGapClock& operator=(const MachineGapClock&) = delete;

    // counts again from now
    void Forget() { m_forget = true; }
    int64_t LongestMs() const { return m_longestUs / 1000; }
    // gaps longer than the GUI gap clock's long gap
    int LongGaps() const { return m_long; }

private:
    void Run();

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_forget{false};
    std::atomic<int64_t> m_longestUs{0};
    std::atomic<int> m_long{0};
    std::thread m_thread;
};
