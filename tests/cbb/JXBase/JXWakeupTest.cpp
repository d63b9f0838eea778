#include "JXBase/JXWakeup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

namespace {
// The calling thread's slice as the kernel reports it (ns); -1 where it does not.
long long ThisThreadSlice()
{
    std::ifstream sched("/proc/thread-self/sched");
    std::string line;
    while (std::getline(sched, line)) {
        if (line.rfind("se.slice", 0) == 0)
            return std::stoll(line.substr(line.find(':') + 1));
    }
    return -1;
}
} // namespace

// Only the thread that asks gets the short slice: a decoder started from the GUI thread afterwards must not
// wake as promptly as the GUI thread, or the request would buy nothing.
TEST(JXWakeupTest, OnlyTheAskingThreadGetsTheShortSlice)
{
    long long before = -1;
    long long after = -1;
    long long started = -1;
    bool taken = false;
    std::thread asking([&] {
        before = ThisThreadSlice();
        taken = JXRunPromptlyAfterWakeup();
        after = ThisThreadSlice();
        std::thread([&] { started = ThisThreadSlice(); }).join();
    });
    asking.join();
    if (!taken || before < 0)
        GTEST_SKIP() << "this kernel keeps one slice for every normal thread";
    EXPECT_LT(after, before);
    EXPECT_EQ(started, before);
}
