// The live page never waits for a device on the GUI thread: five windows of a device that never answers
// switch their lights and alarm output and the PTZ pad is pressed on each, while a clock of the GUI thread
// ticks. Every one of those calls waits for the device's time-out; the clock's longest gap stays far below
// it while the device still holds the calls, and closing the page waits for none of them either. (The
// figure itself is measured by bench/preview/GuiGapBench.)
#include "SilentDeviceFixture.h"

#include "cell/live/workers/DeviceWorkerRunner.h"
#include "cell/live/workers/DeviceWorkerSet.h"

#include "VAZavu/JXDevice.h"

#include <cstdio>

namespace {
// far below the device time-out every call here waits for, far above what a busy machine's scheduling
// adds to a tick
constexpr qint64 kBoundMs = kJXDeviceDefaultTimeoutMs / 5;
} // namespace

using GuiThreadWaitTest = SilentDeviceFixture;

TEST_F(GuiThreadWaitTest, LightsAlarmOutputAndThePtzPadOfASilentDeviceLeaveTheGuiThreadRunning)
{
    Round round;
    ASSERT_TRUE(RunRound(&round));
    // the device holds the calls: none of them has come back
    EXPECT_GT(round.held, 0);
    EXPECT_GT(m_page->GetWorkers()->Workers().Count(), 0);
    EXPECT_LT(round.longestGapMs, kBoundMs) << "a device call waited on the GUI thread";
    EXPECT_GT(round.ticks, 10);

    // the page goes while its workers still wait: it leaves them to end on their own
    QElapsedTimer closing;
    closing.start();
    m_page.reset();
    EXPECT_LT(closing.elapsed(), kJXDeviceDefaultTimeoutMs);
    EXPECT_GT(DeviceWorkerSet::LeftCount(), 0);
    std::printf("[gui-gap] longest GUI-thread gap %lld ms over %d ticks; page closed in %lld ms\n",
                static_cast<long long>(round.longestGapMs), round.ticks,
                static_cast<long long>(closing.elapsed()));
}
