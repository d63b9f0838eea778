/*
 * Gives the time in milliseconds from a steady clock and from the wall clock, each with a
 * replaceable source; setting null brings the system's clock back. Steady ticks have no fixed
 * origin, so just their differences mean something.
 */
#include "JXBase/JXClock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {
int64_t SteadyTickMS()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t SystemWallMS()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::atomic<JXTickSource> g_tickSource{nullptr};
std::atomic<JXTickSource> g_wallSource{nullptr};
} // namespace

int64_t JXGetTickMS()
{
    const JXTickSource source = g_tickSource.load();
    return source ? source() : SteadyTickMS();
}

void JXSetTickSource(JXTickSource source)
{
    g_tickSource.store(source);
}

int64_t JXGetWallMS()
{
    const JXTickSource source = g_wallSource.load();
    return source ? source() : SystemWallMS();
}

void JXSetWallSource(JXTickSource source)
{
    g_wallSource.store(source);
}

// Sleeps in real time, whatever tick source is set; zero and negative values return at once.
void JXSleepMS(int64_t ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
