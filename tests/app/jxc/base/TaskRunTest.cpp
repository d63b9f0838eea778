#include "base/TaskRun.h"

#include <QSignalSpy>

#include <memory>

#include <gtest/gtest.h>

namespace {
int64_t g_now = 0;
int64_t FakeClock()
{
    return g_now;
}

// Advances the fake clock tick by tick, as the 100 ms timer would.
void Advance(TaskRun& run, int64_t ms)
{
    for (int64_t step = 0; step < ms; step += 100) {
        g_now += 100;
        if (run.IsWaiting())
            run.OnTimer();
    }
}
} // namespace

TEST(TaskRun, OneSignalAfterTheQuietPeriodOfABurst)
{
    g_now = 0;
    TaskRun run(&FakeClock);
    QSignalSpy spy(&run, &TaskRun::SignalDoTask);

    run.Trigger();
    Advance(run, 400);
    EXPECT_EQ(spy.count(), 0);
    Advance(run, 100);
    EXPECT_EQ(spy.count(), 1) << "fires once 500 ms have passed";
    EXPECT_FALSE(run.IsWaiting());

    // Ten seconds of triggers every 100 ms: nothing during the burst, one signal after it.
    for (int i = 0; i < 100; ++i) {
        run.Trigger();
        Advance(run, 100);
    }
    EXPECT_EQ(spy.count(), 1);
    Advance(run, 600);
    EXPECT_EQ(spy.count(), 2);
}

TEST(TaskRun, TriggerFromTheConnectedSlotStartsNoSecondSignal)
{
    g_now = 0;
    TaskRun run(&FakeClock);
    int calls = 0;
    QObject::connect(&run, &TaskRun::SignalDoTask, [&] {
        ++calls;
        run.Trigger();
    });
    run.Trigger();
    Advance(run, 2000);
    EXPECT_EQ(calls, 1);
}

TEST(TaskRun, RealTimerFiresAndDestructionWhileWaitingEmitsNothing)
{
    int fired = 0;
    {
        TaskRun run;
        QObject::connect(&run, &TaskRun::SignalDoTask, [&] { ++fired; });
        run.Trigger();
        QSignalSpy spy(&run, &TaskRun::SignalDoTask);
        ASSERT_TRUE(spy.wait(3000));
    }
    EXPECT_EQ(fired, 1);
    {
        auto doomed = std::make_unique<TaskRun>();
        QObject::connect(doomed.get(), &TaskRun::SignalDoTask, [&] { ++fired; });
        // triggered with the doomed one: once it fires, the doomed one's period has passed as well
        TaskRun witness;
        QSignalSpy witnessed(&witness, &TaskRun::SignalDoTask);
        doomed->Trigger();
        witness.Trigger();
        doomed.reset();
        ASSERT_TRUE(witnessed.wait(3000));
    }
    EXPECT_EQ(fired, 1);
}
