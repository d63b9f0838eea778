#include "JXBase/CJXThreadPool.h"

#include "JXBase/CJXEvent.h"
#include "JXBase/JXBaseError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {
constexpr int kWaitMs = 5000;

class Worker
{
public:
    long OnPoolMessage(CJXMessageT* message, uint32_t* idleCallMs)
    {
        *idleCallMs = idleRequestMs;
        if (!message) {
            if (++idleCalls == 3)
                threeIdleCalls.Set();
            return 0;
        }
        if (message->Command == kBlock) {
            entered.Set();
            release.Wait(kWaitMs);
            finished = true;
            return 0;
        }
        const int running = ++concurrent;
        if (running > 1)
            overlapped = true;
        {
            std::lock_guard<std::mutex> lock(mutex);
            codes.push_back(message->Command);
            if (codes.size() == expected)
                all.Set();
        }
        --concurrent;
        return 0;
    }

    static constexpr uint32_t kBlock = 9999;
    uint32_t idleRequestMs = 0;
    std::atomic<int> idleCalls{0};
    CJXEvent threeIdleCalls;
    CJXEvent entered;
    CJXEvent release;
    std::atomic<bool> finished{false};
    std::atomic<int> concurrent{0};
    std::atomic<bool> overlapped{false};
    std::mutex mutex;
    std::vector<uint32_t> codes;
    size_t expected = 0;
    CJXEvent all;
};
} // namespace

TEST(CJXThreadPool, DeliversEachObjectsMessagesInOrderOneAtATime)
{
    // The workers outlive the pool: its destructor waits for a handler still past its last Set().
    Worker first;
    Worker second;
    CJXThreadPool pool(8, "TestPool", 0, 30);
    first.expected = second.expected = 200;
    ASSERT_EQ(pool.Attach(&first, &Worker::OnPoolMessage), kJXOk);
    ASSERT_EQ(pool.Attach(&second, &Worker::OnPoolMessage), kJXOk);
    EXPECT_EQ(pool.Attach(&first, &Worker::OnPoolMessage), kJXErrState);
    for (uint32_t code = 0; code < 200; ++code) {
        ASSERT_EQ(pool.PostPoolMessage(&first, code, nullptr), kJXOk);
        ASSERT_EQ(pool.PostPoolMessage(&second, 1000 + code, nullptr), kJXOk);
    }
    ASSERT_EQ(first.all.Wait(kWaitMs), kJXOk);
    ASSERT_EQ(second.all.Wait(kWaitMs), kJXOk);
    for (uint32_t code = 0; code < 200; ++code) {
        ASSERT_EQ(first.codes[code], code);
        ASSERT_EQ(second.codes[code], 1000 + code);
    }
    EXPECT_FALSE(first.overlapped);
    EXPECT_FALSE(second.overlapped);
    EXPECT_LE(pool.GetThreadCount(), 8);
    EXPECT_EQ(pool.Detach(&first, &Worker::OnPoolMessage), kJXOk);
    EXPECT_EQ(pool.PostPoolMessage(&first, 1, nullptr), kJXErrNotFound);
    EXPECT_EQ(pool.Detach(&first), kJXErrNotFound);
}

TEST(CJXThreadPool, DetachWaitsForARunningHandler)
{
    CJXThreadPool pool(4, "TestPool");
    auto worker = std::make_unique<Worker>();
    pool.Attach(worker.get(), &Worker::OnPoolMessage);
    pool.PostPoolMessage(worker.get(), Worker::kBlock, nullptr);
    ASSERT_EQ(worker->entered.Wait(kWaitMs), kJXOk);

    std::atomic<bool> detached{false};
    std::thread detacher([&] {
        pool.Detach(worker.get());
        detached = true;
    });
    // The detacher must still be blocked while the handler runs.
    EXPECT_EQ(worker->finished.load(), false);
    EXPECT_FALSE(detached.load());
    worker->release.Set();
    detacher.join();
    EXPECT_TRUE(worker->finished.load()) << "Detach returned before the handler did";
    worker.reset(); // safe now
}

TEST(CJXThreadPool, HandlerAsksForIdleCalls)
{
    Worker worker;
    CJXThreadPool pool(2, "TestPool");
    worker.idleRequestMs = 5;
    worker.expected = 1;
    pool.Attach(&worker, &Worker::OnPoolMessage);
    EXPECT_EQ(worker.threeIdleCalls.Wait(50), kJXErrTimeout) << "no idle calls before the first message";
    pool.PostPoolMessage(&worker, 200, nullptr);
    ASSERT_EQ(worker.all.Wait(kWaitMs), kJXOk);
    EXPECT_EQ(worker.threeIdleCalls.Wait(kWaitMs), kJXOk);
    worker.idleRequestMs = 0;
    pool.Detach(&worker);
    const int calls = worker.idleCalls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // proves absence: nothing may arrive
    EXPECT_EQ(worker.idleCalls.load(), calls) << "no call after Detach returned";
}

TEST(CJXThreadPool, HandlerMayDetachItself)
{
    CJXEvent done;
    int self = 0;
    CJXThreadPool pool(2, "TestPool");
    pool.Attach(&self, [&](CJXMessageT*, uint32_t*) {
        const int result = pool.Detach(&self);
        EXPECT_EQ(result, kJXOk);
        done.Set();
        return 0L;
    });
    pool.PostPoolMessage(&self, 1);
    ASSERT_EQ(done.Wait(kWaitMs), kJXOk);
    EXPECT_EQ(pool.PostPoolMessage(&self, 2), kJXErrNotFound);
}
