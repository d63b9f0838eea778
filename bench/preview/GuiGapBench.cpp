// The longest gap of a GUI-thread clock on the live page while five windows of a device that never answers
// switch their warning light, siren, smart light and alarm output and the PTZ pad is pressed on each: the
// time the GUI thread was kept from its events by the operator's device actions (goal: under 50 ms).
// Usage: GuiGapBench [--gtest_filter=...]; VMS_BENCH_ROUNDS rounds (default 10). Run by hand.
#include "../../tests/app/jxc/preview/SilentDeviceFixture.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using GuiGapBench = SilentDeviceFixture;

TEST_F(GuiGapBench, LongestGuiThreadGapPerRound)
{
    const int rounds =
        qEnvironmentVariableIsSet("VMS_BENCH_ROUNDS") ? qEnvironmentVariableIntValue("VMS_BENCH_ROUNDS") : 10;
    std::vector<qint64> gaps;
    for (int i = 0; i < rounds; ++i) {
        Round round;
        ASSERT_TRUE(RunRound(&round));
        gaps.push_back(round.longestGapMs);
        std::printf("round %d: longest gap %lld ms, %d ticks, %d connections held\n", i + 1,
                    static_cast<long long>(round.longestGapMs), round.ticks, round.held);
    }
    std::sort(gaps.begin(), gaps.end());
    std::printf("longest GUI-thread gap over %d rounds: median %lld ms, worst %lld ms\n", rounds,
                static_cast<long long>(gaps[gaps.size() / 2]), static_cast<long long>(gaps.back()));
}
