/*
 * Exercises a runner of background tasks that are named by string keys, with the test's own thread
 * acting as the GUI thread. Most cases follow one path: a task is parked at a gate on a pool
 * thread, the test cancels, withdraws or waits meanwhile, the gate is opened, and events are
 * processed so that a queued callback can arrive or be shown missing. The runner and the global
 * thread pool are shared by all cases, so a task left behind would occupy its key or a worker in
 * the next one. Counters touched by workers are atomic; those touched by callbacks are plain,
 * since callbacks are expected on the test's thread.
 */
#include "cell/task/AsyncTaskManager.h"

#include "support/EventLoopWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {
// Bounds both the gate and WaitUntil, so a condition that never comes ends in a failed check
// instead of a hang.
constexpr int kWaitMs = 5000;

// A gate a task waits at until the test opens it (never longer than the bound).
class Gate
{
public:
    // Opening is final: m_open is never set back, so a task that reaches the gate later passes at
    // once.
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        // OccupyPool parks a whole pool at one gate; waking a single waiter would leave the others
        // there until their bound.
        m_cv.notify_all();
    }
    // True once the gate is open, false when kWaitMs ran out first. The predicate covers a gate
    // opened before the wait began as well as spurious wakeups.
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(kWaitMs), [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

// Keeps the calling thread's events running while it waits; a result queued to this thread could
// not arrive during a plain sleep.
bool WaitUntil(const std::function<bool()>& done)
{
    return ProcessEventsUntil(done, kWaitMs, std::chrono::milliseconds(2), 10);
}

AsyncTaskManager* Tasks()
{
    return AsyncTaskManager::Instance();
}

// Fills the pool with tasks that wait at the gate, so that further tasks stay queued.
QStringList OccupyPool(const std::shared_ptr<Gate>& gate, const QString& prefix)
{
    QStringList keys;
    // Shared with the tasks by value, because they are still parked at the gate, holding the
    // counter, after this function has returned.
    std::shared_ptr<std::atomic<int>> running = std::make_shared<std::atomic<int>>(0);
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    for (int i = 0; i < threads; ++i) {
        const QString key = prefix + QString::number(i);
        Tasks()->AddTask(key, [gate, running] {
            ++*running;
            gate->Wait();
            return QVariant(0);
        });
        keys << key;
    }
    // Returning sooner would leave a free worker, and a task the caller means to keep queued could
    // start on it.
    WaitUntil([&] { return running->load() == threads; });
    return keys;
}
} // namespace

TEST(AsyncTaskManager, ResultsReachTheGuiThreadOncePerKey)
{
    auto gate = std::make_shared<Gate>();
    // Incremented on a worker, hence atomic; the list and the thread id below are written by the
    // callback only.
    std::atomic<int> runs{0};
    QList<QVariant> results;
    Qt::HANDLE resultThread = nullptr;
    const auto task = [&runs, gate] {
        ++runs;
        gate->Wait();
        return QVariant(7);
    };
    const auto onResult = [&](const QVariant& value) {
        results << value;
        resultThread = QThread::currentThreadId();
    };
    EXPECT_TRUE(Tasks()->AddTask(QStringLiteral("Once#1"), task, onResult));
    EXPECT_FALSE(Tasks()->AddTask(QStringLiteral("Once#1"), task, onResult)) << "the key still runs";
    EXPECT_TRUE(Tasks()->HasTask(QStringLiteral("Once#1")));
    gate->Open();
    // Waits for both the result and the release of the key, without relying on which comes first.
    ASSERT_TRUE(WaitUntil([&] { return !results.isEmpty() && !Tasks()->HasTask(QStringLiteral("Once#1")); }));
    // Gives a second, unwanted result the chance to arrive before the results are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs.load(), 1);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].toInt(), 7);
    // currentThreadId() is static, so this is the id of the thread running the test, whatever
    // object it is called through.
    EXPECT_EQ(resultThread, QCoreApplication::instance()->thread()->currentThreadId());

    // once ended, the key is free again
    EXPECT_TRUE(Tasks()->AddTask(
        QStringLiteral("Once#1"), [] { return QVariant(8); }, onResult));
    ASSERT_TRUE(WaitUntil([&] { return results.size() == 2; }));
}

TEST(AsyncTaskManager, CancelledBeforeStartingNeverRunsAndTheKeyComesBack)
{
    auto gate = std::make_shared<Gate>();
    // With every worker parked, the task added next cannot start before it is cancelled.
    const QStringList busy = OccupyPool(gate, QStringLiteral("Busy#"));
    std::atomic<bool> ran{false};
    bool called = false;
    ASSERT_TRUE(Tasks()->AddTask(
        QStringLiteral("Queued#1"),
        [&ran] {
            ran = true;
            return QVariant(1);
        },
        [&called](const QVariant&) { called = true; }));
    Tasks()->CancelTask(QStringLiteral("Queued#1"));
    Tasks()->CancelTask(QStringLiteral("NotThere#1")); // no effect
    gate->Open();
    Tasks()->WaitForTasks(busy);
    // The key may stay taken for a while after the cancel, and the AddTask further down needs it
    // free.
    ASSERT_TRUE(WaitUntil([] { return !Tasks()->HasTask(QStringLiteral("Queued#1")); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran.load());
    EXPECT_FALSE(called);

    bool later = false;
    // If the cancel were remembered by key, this task would be dropped too and its callback would
    // never come.
    ASSERT_TRUE(Tasks()->AddTask(
        QStringLiteral("Queued#1"), [] { return QVariant(2); }, [&later](const QVariant&) { later = true; }));
    EXPECT_TRUE(WaitUntil([&] { return later; }));
}

// A cancel of a task that already runs does not reach the next task of that key.
TEST(AsyncTaskManager, CancellingARunningTaskLeavesNoMarkBehind)
{
    auto gate = std::make_shared<Gate>();
    std::atomic<bool> started{false};
    ASSERT_TRUE(Tasks()->AddTask(QStringLiteral("PLAYBACK#SetPlaySpeed"), [gate, &started] {
        started = true;
        gate->Wait();
        return QVariant(0);
    }));
    // The cancel must meet a running task; a task still queued would be the case of the test
    // before.
    ASSERT_TRUE(WaitUntil([&] { return started.load(); }));
    Tasks()->CancelTasksByPrefix(QStringLiteral("PLAYBACK#"));
    gate->Open();
    Tasks()->WaitForTask(QStringLiteral("PLAYBACK#SetPlaySpeed"));
    ASSERT_TRUE(WaitUntil([] { return !Tasks()->HasTask(QStringLiteral("PLAYBACK#SetPlaySpeed")); }));
    std::atomic<bool> next{false};
    ASSERT_TRUE(Tasks()->AddTask(QStringLiteral("PLAYBACK#SetPlaySpeed"), [&next] {
        next = true;
        return QVariant(0);
    }));
    Tasks()->WaitForTask(QStringLiteral("PLAYBACK#SetPlaySpeed"));
    EXPECT_TRUE(next.load());
}

TEST(AsyncTaskManager, PrefixCancelAndWaitTouchExactlyThoseKeys)
{
    auto gate = std::make_shared<Gate>();
    const QStringList busy = OccupyPool(gate, QStringLiteral("Hold#"));
    std::atomic<int> playbackRuns{0};
    std::atomic<int> otherRuns{0};
    for (const char* key : {"PLAYBACK#a", "PLAYBACK#b"})
        Tasks()->AddTask(QString::fromLatin1(key), [&playbackRuns] {
            ++playbackRuns;
            return QVariant(0);
        });
    // Shares the letters of the cancelled prefix but not its '#', so the cancel must pass it by.
    Tasks()->AddTask(QStringLiteral("PLAYBACKX"), [&otherRuns] {
        ++otherRuns;
        return QVariant(0);
    });
    Tasks()->AddTask(QStringLiteral("playback#c"), [&otherRuns] {
        ++otherRuns;
        return QVariant(0);
    });
    Tasks()->CancelTasksByPrefix(QStringLiteral("PLAYBACK#"));
    gate->Open();
    Tasks()->WaitForTasks(busy);
    // Without the '#' this prefix also covers PLAYBACKX; the lower-case key does not match and
    // gets its own wait.
    Tasks()->WaitTasksByPrefix(QStringLiteral("PLAYBACK"));
    Tasks()->WaitForTask(QStringLiteral("playback#c"));
    EXPECT_EQ(playbackRuns.load(), 0);
    EXPECT_EQ(otherRuns.load(), 2) << "another prefix and another case run";
}

TEST(AsyncTaskManager, WaitingForAnUnknownKeyReturnsAtOnce)
{
    QElapsedTimer timer;
    timer.start();
    Tasks()->WaitForTask(QStringLiteral("Nobody#0"));
    Tasks()->WaitTasksByPrefix(QStringLiteral("Nobody#"));
    EXPECT_LT(timer.elapsed(), 1000);
}

// A prefix wait waits for its own tasks only and does not hold the runner: other threads keep submitting.
TEST(AsyncTaskManager, PrefixWaitDoesNotBlockOtherSubmissions)
{
    auto gate = std::make_shared<Gate>();
    std::atomic<bool> started{false};
    Tasks()->AddTask(QStringLiteral("PLAYBACK#Seek"), [gate, &started] {
        started = true;
        gate->Wait();
        return QVariant(0);
    });
    ASSERT_TRUE(WaitUntil([&] { return started.load(); }));
    std::atomic<bool> submitted{false};
    // The gate opens only after AddTask has returned on this thread, so the prefix wait ends
    // before the gate's own bound only if the submission gets through meanwhile.
    std::thread other([&] {
        // submitted while the GUI thread waits below; opens the gate afterwards
        QThread::msleep(50);
        submitted = Tasks()->AddTask(QStringLiteral("Other#1"), [] { return QVariant(0); });
        gate->Open();
    });
    Tasks()->WaitTasksByPrefix(QStringLiteral("PLAYBACK#"));
    // Joined before the locals it refers to go away; destroying a std::thread that is still
    // joinable ends the program.
    other.join();
    EXPECT_TRUE(submitted.load());
    // No events were processed since the wait, so the key has to be free by the time the wait
    // returns.
    EXPECT_FALSE(Tasks()->HasTask(QStringLiteral("PLAYBACK#Seek")));
    Tasks()->WaitForTask(QStringLiteral("Other#1"));
}

TEST(AsyncTaskManager, AThrowingTaskReportsItsTextOnTheGuiThread)
{
    QString error;
    bool result = false;
    Qt::HANDLE errorThread = nullptr;
    // The return type is spelled out because a lambda that only throws would be deduced as
    // returning void.
    ASSERT_TRUE(Tasks()->AddTask(
        QStringLiteral("Throws#1"), []() -> QVariant { throw std::runtime_error("device gone"); },
        [&result](const QVariant&) { result = true; },
        [&](const QString& text) {
            error = text;
            errorThread = QThread::currentThreadId();
        }));
    ASSERT_TRUE(WaitUntil([&] { return !error.isEmpty(); }));
    EXPECT_EQ(error, QStringLiteral("device gone"));
    EXPECT_FALSE(result);
    EXPECT_EQ(errorThread, QThread::currentThreadId());
    EXPECT_TRUE(WaitUntil([] { return !Tasks()->HasTask(QStringLiteral("Throws#1")); }));
}

// An owner withdraws exactly its own tasks whatever their keys, and a late result never reaches it.
TEST(AsyncTaskManager, OwnersWithdrawTheirOwnTasksAndGetNoLateResults)
{
    auto gate = std::make_shared<Gate>();
    auto mine = std::make_unique<QObject>();
    QObject other;
    std::atomic<bool> mineStarted{false};
    std::atomic<bool> otherFinished{false};
    int mineResults = 0;
    int otherResults = 0;
    Tasks()->AddTask(
        QStringLiteral("OnStartPreview#1"),
        [gate, &mineStarted] {
            mineStarted = true;
            gate->Wait();
            return QVariant(0);
        },
        [&mineResults](const QVariant&) { ++mineResults; }, {}, mine.get());
    // A gate of its own keeps the other owner's task unfinished for as long as the first owner is
    // waited for.
    auto otherGate = std::make_shared<Gate>();
    Tasks()->AddTask(
        QStringLiteral("OnStartPreview#2"),
        [otherGate, &otherFinished] {
            otherGate->Wait();
            otherFinished = true;
            return QVariant(0);
        },
        [&otherResults](const QVariant&) { ++otherResults; }, {}, &other);
    ASSERT_TRUE(WaitUntil([&] { return mineStarted.load(); }));

    // Opened from another thread, since this one is blocked in WaitForTasksOf until the task
    // passes the gate.
    std::thread opener([gate] {
        QThread::msleep(30);
        gate->Open();
    });
    Tasks()->CancelTasksOf(mine.get());
    Tasks()->WaitForTasksOf(mine.get());
    opener.join();
    EXPECT_FALSE(otherFinished.load()) << "another owner's task is not waited for";
    mine.reset();
    otherGate->Open();
    Tasks()->WaitForTasksOf(&other);
    // The other owner's result does arrive, so the missing one is due to the withdrawal and not to
    // results being lost in general.
    ASSERT_TRUE(WaitUntil([&] { return otherResults == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(mineResults, 0) << "withdrawn: the running task's result is dropped";

    // a destroyed owner gets nothing either
    auto gone = std::make_unique<QObject>();
    int goneResults = 0;
    Tasks()->AddTask(
        QStringLiteral("Gone#1"), [] { return QVariant(1); },
        [&goneResults](const QVariant&) { ++goneResults; }, {}, gone.get());
    // The task has ended but no event has been processed yet, so its owner is destroyed before the
    // result can be delivered.
    Tasks()->WaitForTask(QStringLiteral("Gone#1"));
    gone.reset();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(goneResults, 0);
}

TEST(AsyncTaskManager, RemovedCallbacksAreNotCalled)
{
    int called = 0;
    auto gate = std::make_shared<Gate>();
    Tasks()->AddTask(
        QStringLiteral("PLAYBACK#Snap"),
        [gate] {
            gate->Wait();
            return QVariant(0);
        },
        [&called](const QVariant&) { ++called; });
    const QString unique = Tasks()->AddUniqueTask(
        QStringLiteral("PLAYBACK#"),
        [gate] {
            gate->Wait();
            return QVariant(0);
        },
        [&called](const QVariant&) { ++called; });
    EXPECT_TRUE(unique.startsWith(QStringLiteral("PLAYBACK#")));
    // The prefix has 9 characters, so a size above 20 means that at least 12 were appended to make
    // the key unique.
    EXPECT_GT(unique.size(), 20);
    // Takes the callbacks from both tasks by prefix while they are held at the gate; the tasks
    // themselves still run to their end.
    Tasks()->RemoveCallbacks(QStringLiteral("PLAYBACK#"));
    gate->Open();
    Tasks()->WaitTasksByPrefix(QStringLiteral("PLAYBACK#"));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(called, 0);
}

// A result already on its way to the GUI thread when its owner withdraws (a cell stopped right after its
// start finished) must not arrive: the cell would take itself for playing with no player.
TEST(AsyncTaskManager, AResultQueuedBeforeTheWithdrawalIsDropped)
{
    QObject owner;
    int ownerResults = 0;
    int prefixResults = 0;
    Tasks()->AddTask(
        QStringLiteral("OnStartPreview#7"), [] { return QVariant(0); },
        [&ownerResults](const QVariant&) { ++ownerResults; }, {}, &owner);
    Tasks()->AddTask(
        QStringLiteral("PLAYBACK#Late"), [] { return QVariant(0); },
        [&prefixResults](const QVariant&) { ++prefixResults; });
    // Both ended, their results queued, and no event processed yet.
    Tasks()->WaitForTask(QStringLiteral("OnStartPreview#7"));
    Tasks()->WaitForTask(QStringLiteral("PLAYBACK#Late"));
    // One result is withdrawn through its owner and the other through its key prefix, so both ways
    // are checked against a result already queued.
    Tasks()->CancelTasksOf(&owner);
    Tasks()->RemoveCallbacks(QStringLiteral("PLAYBACK#"));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(ownerResults, 0);
    EXPECT_EQ(prefixResults, 0);
}
