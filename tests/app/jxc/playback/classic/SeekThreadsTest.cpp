/*
 * Runs the seek and play-time threads against a fake engine that logs each seek and resume with
 * its time, so a thread is judged by what reaches the engine and when. The worker thread writes
 * the log while the test thread reads copies of it under the same mutex. Tests push requests,
 * start the thread before or after that, wait for the expected number of calls and then check
 * them. Where nothing more may happen, they sleep past the debounce before looking.
 */
#include "playback/classic/engine/CPlaybackTime.h"
#include "playback/classic/engine/CSeekTimeThread.h"
#include "playback/classic/engine/CSmartSeekTimeThread.h"
#include "playback/classic/engine/CDisplayManager.h"

#include "JXBase/CJXTime.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace {
// An engine that records what the threads ask of it instead of seeking players.
class RecordingTarget : public CDisplayManager
{
public:
    struct Call
    {
        char kind;
        int window;
        CJXTime time;
        int64_t atMs;
    };

    // The clock starts with the object, so atMs and Now() count from the same zero and can be
    // subtracted.
    RecordingTarget() : CDisplayManager(1) { m_clock.start(); }

    int SeekTime(int window, const CJXTime* time) override
    {
        Add({'s', window, time ? *time : CJXTime(), m_clock.elapsed()});
        return 0;
    }
    int Resume(int window) override
    {
        Add({'r', window, CJXTime(), m_clock.elapsed()});
        return 0;
    }
    int GetPlaybackTime(int window, CJXTime& time) override
    {
        ++polls;
        // The window number becomes the seconds, so a reader can tell whose time it got: window 7
        // reads 10:00:07.
        time = CJXTime(2024, 5, 1, 10, 0, window);
        return 0;
    }
    std::vector<Call> Calls()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // A copy made under the lock, since the thread may append while the caller still looks at
        // it.
        return m_calls;
    }
    int64_t Now() const { return m_clock.elapsed(); }

    std::atomic<int> polls{0};

private:
    void Add(const Call& call)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_calls.push_back(call);
    }

    std::mutex m_lock;
    std::vector<Call> m_calls;
    QElapsedTimer m_clock;
};

bool WaitUntil(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(5);
    }
    return true;
}

CJXTime At(int hour, int minute, int second = 0)
{
    return CJXTime(2024, 5, 1, hour, minute, second);
}
} // namespace

TEST(SeekThreadsTest, OnlyTheLastOfABurstRunsADebounceLaterAndResumesItsWindow)
{
    RecordingTarget target;
    CSeekTimeThread thread(&target);
    thread.ThreadStart();
    const int64_t pushedAt = target.Now();
    thread.Push(2, At(10, 0), false);
    QThread::msleep(150);
    thread.Push(2, At(11, 0), false);
    QThread::msleep(150);
    thread.Push(2, At(12, 0), false);
    const int64_t lastPush = target.Now();
    ASSERT_TRUE(WaitUntil([&] { return target.Calls().size() >= 2; }));
    // Gives the 10:00 and 11:00 requests time to show up as extra calls, which the exact count
    // below would catch.
    QThread::msleep(1500);
    const auto calls = target.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, 's');
    EXPECT_EQ(calls[0].window, 2);
    EXPECT_EQ(calls[0].time, At(12, 0));
    EXPECT_EQ(calls[1].kind, 'r');
    EXPECT_EQ(calls[1].window, 2);
    // about a second after the last request, never before the debounce
    EXPECT_GE(calls[0].atMs - lastPush, CSeekTimeThread::kDebounceMs - 150);
    EXPECT_GE(calls[0].atMs - pushedAt, CSeekTimeThread::kDebounceMs);
}

TEST(SeekThreadsTest, ASeekOfAllWindowsGoesToTheTask)
{
    RecordingTarget target;
    CSeekTimeThread thread(&target, 100);
    thread.ThreadStart();
    // The all flag outweighs window 3: the seek and the resume both carry -1.
    thread.Push(3, At(9, 30), true);
    ASSERT_TRUE(WaitUntil([&] { return target.Calls().size() >= 2; }));
    EXPECT_EQ(target.Calls()[0].window, -1);
    EXPECT_EQ(target.Calls()[1].window, -1);
}

TEST(SeekThreadsTest, PendingUntilThePlayTimeReachesTheTargetInThePlayDirection)
{
    RecordingTarget target;
    // A settle time of 60 s does not run out here, so only the play time can end the pending
    // state.
    CSeekTimeThread thread(&target, 50, 60000);
    EXPECT_FALSE(thread.IsSeekPending(At(9, 0), 1));
    thread.Push(0, At(10, 0), false);
    // queued, not yet run: pending whatever the play time
    EXPECT_TRUE(thread.IsSeekPending(At(11, 0), 1));
    thread.ThreadStart();
    ASSERT_TRUE(WaitUntil([&] { return target.Calls().size() >= 2; }));
    // The resume is logged from inside the engine call, so the thread needs a moment more to
    // finish its own bookkeeping.
    QThread::msleep(20);
    EXPECT_TRUE(thread.IsSeekPending(At(9, 59, 59), 1));
    // the check that sees the target reached still answers true, the next one false
    EXPECT_TRUE(thread.IsSeekPending(At(10, 0, 0), 1));
    EXPECT_FALSE(thread.IsSeekPending(At(10, 0, 1), 1));

    thread.Push(0, At(10, 0), false);
    ASSERT_TRUE(WaitUntil([&] { return target.Calls().size() >= 4; }));
    QThread::msleep(20);
    // backwards the target is reached at or before it
    EXPECT_TRUE(thread.IsSeekPending(At(10, 0, 1), -1));
    EXPECT_TRUE(thread.IsSeekPending(At(9, 59, 59), -1));
    // Same arguments as the call before, other answer: the check itself clears the state, so the
    // order of these calls matters.
    EXPECT_FALSE(thread.IsSeekPending(At(9, 59, 59), -1));
}

TEST(SeekThreadsTest, ATargetNeverReachedStopsBeingPendingAfterTheSettleTime)
{
    RecordingTarget target;
    CSeekTimeThread thread(&target, 50, 300);
    thread.ThreadStart();
    thread.Push(0, At(10, 0), false);
    ASSERT_TRUE(WaitUntil([&] { return target.Calls().size() >= 2; }));
    EXPECT_TRUE(thread.IsSeekPending(At(8, 0), 1));
    QThread::msleep(400);
    // The 300 ms settle time is over and 08:00 is still short of 10:00: this check ends the
    // pending state, the next one reports it.
    EXPECT_TRUE(thread.IsSeekPending(At(8, 0), 1));
    EXPECT_FALSE(thread.IsSeekPending(At(8, 0), 1));
}

TEST(SeekThreadsTest, AFlushDropsTheRequestTheThreadHolds)
{
    RecordingTarget target;
    CSeekTimeThread thread(&target, 400);
    thread.ThreadStart();
    thread.Push(1, At(10, 0), false);
    // the thread has taken it and waits out the debounce
    QThread::msleep(200);
    thread.Clear();
    while (thread.IsBusy())
        QThread::msleep(1);
    // Longer than the whole 400 ms debounce, so a request that outlived the flush would have
    // reached the engine by now.
    QThread::msleep(700);
    EXPECT_TRUE(target.Calls().empty());
}

TEST(SeekThreadsTest, SmartSeeksOnlyMoveForwardUntilTheMarkIsReset)
{
    RecordingTarget target;
    CSmartSeekTimeThread thread(&target);
    EXPECT_TRUE(thread.Push(0, At(10, 5)));
    EXPECT_FALSE(thread.Push(0, At(10, 3)));
    // Another window, yet refused: the mark is shared by the windows, and a time equal to it does
    // not pass.
    EXPECT_FALSE(thread.Push(4, At(10, 5)));
    thread.ResetMark();
    EXPECT_TRUE(thread.Push(0, At(10, 3)));
    // Started only now, so both accepted requests are queued together; both run in order, where
    // the debounced thread would keep the last.
    thread.ThreadStart();
    ASSERT_TRUE(WaitUntil([&] { return target.Calls().size() >= 2; }));
    const auto calls = target.Calls();
    EXPECT_EQ(calls[0].time, At(10, 5));
    EXPECT_EQ(calls[1].time, At(10, 3));
    // no resume: smart seeks keep the play state
    for (const auto& call : calls)
        EXPECT_EQ(call.kind, 's');
}

TEST(SeekThreadsTest, TheTimeThreadPollsOnlyWithAWindow)
{
    RecordingTarget target;
    CPlaybackTime thread(&target);
    thread.ThreadStart();
    QThread::msleep(200);
    EXPECT_EQ(target.polls.load(), 0);
    CJXTime time;
    EXPECT_EQ(thread.GetTime(time), -1);
    thread.SetWindow(7);
    ASSERT_TRUE(WaitUntil([&] { return thread.GetTime(time) == 0; }));
    EXPECT_EQ(time.GetSecond(), 7);
    thread.SetWindow(-1);
    // Checked without a wait: clearing the window must drop the stored time at once, not at the
    // next poll.
    EXPECT_EQ(thread.GetTime(time), -1);
}

TEST(SeekThreadsTest, TheBlockingPopTakesTheOldestAndSaysWhetherNoneFollows)
{
    RecordingTarget target;
    CSeekTimeThread thread(&target, 50);
    SeekRequest request;
    EXPECT_FALSE(thread.Pop(request));
    thread.Push(1, At(10, 0), false);
    thread.Push(2, At(10, 1), true);
    // False although a request was handed out, because window 2's still waits. An empty queue
    // gives false too, so the result alone does not say whether the request was filled.
    EXPECT_FALSE(thread.Pop(request));
    EXPECT_EQ(request.window, 1);
    EXPECT_EQ(request.target, At(10, 0));
    EXPECT_TRUE(thread.Pop(request));
    EXPECT_EQ(request.window, 2);
    EXPECT_TRUE(request.all);
    EXPECT_TRUE(target.Calls().empty());
}
