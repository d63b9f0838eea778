/*
 * Measures how late a sleeping thread is woken: Run() loops on a thread of its own and publishes
 * its figures through atomics.
 */
#include "support/MachineGapClock.h"

#include "support/GuiGapClock.h"

#include "JXBase/JXWakeup.h"

#include <chrono>

namespace {
constexpr std::chrono::milliseconds kTick(5);
} // namespace

// m_thread is declared last, so the flags and counters that Run() uses are initialised before it
// starts.
MachineGapClock::MachineGapClock() : m_thread([this] { Run(); }) {}

MachineGapClock::~MachineGapClock()
{
    m_stop = true;
    m_thread.join();
}

void MachineGapClock::Run()
{
    using Clock = std::chrono::steady_clock;
    JXRunPromptlyAfterWakeup();
    Clock::time_point last = Clock::now();
    while (!m_stop) {
        std::this_thread::sleep_for(kTick);
        const Clock::time_point now = Clock::now();
        const int64_t gapUs = std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
        last = now;
        // The gap that spans a Forget() is dropped whole. Only this thread writes the counters, so
        // a reset cannot interleave with a count.
        if (m_forget.exchange(false)) {
            m_longestUs = 0;
            m_long = 0;
            continue;
        }
        if (gapUs > GuiGapClock::kLongGapMs * 1000)
            ++m_long;
        if (gapUs > m_longestUs)
            m_longestUs = gapUs;
    }
}
