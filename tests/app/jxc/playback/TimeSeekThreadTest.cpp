#include "playback/seek/TimeSeekThread.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace {
// Short debounce and settle times keep the test quick; the behaviour is the same at 1000 ms.
constexpr int kDebounceMs = 200;
constexpr int kSettleMs = 200;

struct Seeks
{
    QMutex lock;
    QList<SEEK_TIME> done;
    QList<qint64> at;
    QElapsedTimer clock;

    int Count()
    {
        QMutexLocker guard(&lock);
        return done.size();
    }
    // What the thread carries a seek out with: the request kept (and when, once the clock runs).
    std::function<int(const SEEK_TIME&)> Keep()
    {
        return [this](const SEEK_TIME& request) {
            QMutexLocker guard(&lock);
            done << request;
            if (clock.isValid())
                at << clock.elapsed();
            return 0;
        };
    }
};

bool WaitFor(const std::function<bool()>& ready, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!ready()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(5);
    }
    return true;
}
} // namespace

TEST(TimeSeekThreadTest, ABurstEndsInOneSeekToItsLastTarget)
{
    Seeks seeks;
    seeks.clock.start();
    TimeSeekThread thread(seeks.Keep(), nullptr, kDebounceMs, kSettleMs);
    thread.Start();
    const CJXTime base(2026, 3, 5, 10, 0, 0);
    qint64 last = 0;
    for (int i = 0; i < 3; ++i) {
        CJXTime target = base;
        target += 30 * (i + 1);
        last = seeks.clock.elapsed();
        thread.PushSeek(2, target, i == 2 ? 1 : 0);
        EXPECT_TRUE(thread.IsSeeking());
        if (i < 2)
            QTest::qWait(kDebounceMs / 3);
    }
    ASSERT_TRUE(WaitFor([&] { return seeks.Count() == 1; }, 5000));
    QTest::qWait(kDebounceMs * 2);
    ASSERT_EQ(seeks.Count(), 1);
    CJXTime expected = base;
    expected += 90;
    EXPECT_EQ(seeks.done.first().time, expected);
    EXPECT_EQ(seeks.done.first().index, 2);
    EXPECT_EQ(seeks.done.first().sync, 1);
    EXPECT_GE(seeks.at.first() - last, kDebounceMs);
    // settled a while after the seek
    EXPECT_TRUE(WaitFor([&] { return !thread.IsSeeking(); }, 5000));
}

TEST(TimeSeekThreadTest, RequestsWhileStoppedAreDroppedAndAStartRunsAgain)
{
    Seeks seeks;
    TimeSeekThread thread(seeks.Keep(), nullptr, kDebounceMs, kSettleMs);
    thread.PushSeek(0, CJXTime(2026, 3, 5), 0);
    EXPECT_FALSE(thread.IsSeeking());
    thread.Start();
    thread.PushSeek(0, CJXTime(2026, 3, 5, 1, 0, 0), 0);
    // stopped before the debounce ends: nothing is carried out and the state is clear
    thread.Stop();
    EXPECT_FALSE(thread.IsSeeking());
    QTest::qWait(kDebounceMs * 2);
    EXPECT_EQ(seeks.Count(), 0);
    thread.PushSeek(0, CJXTime(2026, 3, 5, 2, 0, 0), 0);
    EXPECT_FALSE(thread.IsSeeking());
    thread.Start();
    thread.PushSeek(1, CJXTime(2026, 3, 5, 3, 0, 0), 0);
    ASSERT_TRUE(WaitFor([&] { return seeks.Count() == 1; }, 5000));
    EXPECT_EQ(seeks.done.first().time, CJXTime(2026, 3, 5, 3, 0, 0));
}

TEST(TimeSeekThreadTest, SteadyRequestsHoldTheSeekBack)
{
    Seeks seeks;
    TimeSeekThread thread(seeks.Keep(), nullptr, kDebounceMs, kSettleMs);
    thread.Start();
    seeks.clock.start();
    QList<qint64> pushedAt;
    while (seeks.clock.elapsed() < kDebounceMs * 4) {
        pushedAt << seeks.clock.elapsed();
        thread.PushSeek(0, CJXTime(2026, 3, 5, 0, 0, pushedAt.size()), 0);
        QTest::qWait(kDebounceMs / 8);
    }
    const int pushed = pushedAt.size();
    ASSERT_TRUE(WaitFor(
        [&] {
            QMutexLocker guard(&seeks.lock);
            return !seeks.done.isEmpty() && seeks.done.last().time == CJXTime(2026, 3, 5, 0, 0, pushed);
        },
        5000));
    // every seek carried out came at least a debounce time after its request, and no newer request was
    // waiting by then (on an idle machine only the last one is carried out; a loaded one may leave such a
    // gap between two requests; half the debounce time allows for the two threads' scheduling)
    QMutexLocker guard(&seeks.lock);
    for (int i = 0; i < seeks.done.size(); ++i) {
        const int n = seeks.done.at(i).time.GetSecond();
        ASSERT_GE(n, 1);
        EXPECT_GE(seeks.at.at(i) - pushedAt.at(n - 1), kDebounceMs) << n;
        if (n < pushed)
            EXPECT_GT(pushedAt.at(n), seeks.at.at(i) - kDebounceMs / 2) << n;
    }
}

namespace {
std::atomic<int64_t> g_settleNow{0};
int64_t SettleClock()
{
    return g_settleNow.load();
}
} // namespace

// The seek is settled only when the settle time has passed on the clock, however long the test waits.
TEST(TimeSeekThreadTest, SeekingHoldsUntilTheSettleTimeHasPassed)
{
    Seeks seeks;
    g_settleNow = 1000;
    TimeSeekThread thread(seeks.Keep(), nullptr, kDebounceMs, 1000, &SettleClock);
    thread.Start();
    thread.PushSeek(0, CJXTime(2026, 3, 5, 4, 0, 0), 0);
    ASSERT_TRUE(WaitFor([&] { return seeks.Count() == 1; }, 5000));
    QTest::qWait(kDebounceMs);
    g_settleNow += 999;
    EXPECT_TRUE(thread.IsSeeking());
    g_settleNow += 2;
    EXPECT_FALSE(thread.IsSeeking());

    // a new request after a seek whose settle time ran out unseen is pending, not settled with the old one
    thread.PushSeek(0, CJXTime(2026, 3, 5, 5, 0, 0), 0);
    ASSERT_TRUE(WaitFor([&] { return seeks.Count() == 2; }, 5000));
    g_settleNow += 1001;
    thread.PushSeek(0, CJXTime(2026, 3, 5, 6, 0, 0), 0);
    EXPECT_TRUE(thread.IsSeeking());
    ASSERT_TRUE(WaitFor([&] { return seeks.Count() == 3; }, 5000));
    EXPECT_TRUE(thread.IsSeeking()) << "the new seek settles from its own time";
}
