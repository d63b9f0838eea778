#include "JXBase/CJXThread.h"

#include "JXBase/CJXEvent.h"
#include "JXBase/JXBaseError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace {
constexpr int kWaitMs = 5000;

// Records every command until command 1, the usual body of the system's message threads.
class RecordingThread : public CJXThread
{
public:
    RecordingThread() : CJXThread("RecordingThread", 0, 30) {}
    ~RecordingThread() override { ThreadStop(); }

    std::vector<uint32_t> Commands()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_commands;
    }
    CJXEvent bodyEnded;
    CJXEvent gotFive{false};
    std::atomic<int> cancelled{0};

protected:
    int OnThreadRun() override
    {
        while (IsRunning()) {
            CJXMessageT message;
            if (JXGetMessage(message, 100) != kJXOk)
                continue;
            if (message.Command == kJXThreadCommandQuit)
                break;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_commands.push_back(message.Command);
            if (m_commands.size() == 5)
                gotFive.Set();
        }
        bodyEnded.Set();
        return 0;
    }
    void OnMessageCancel(CJXMessageT&) override { ++cancelled; }

private:
    std::mutex m_mutex;
    std::vector<uint32_t> m_commands;
};

// One job, then the body returns: the thread ends by itself.
class OneShotThread : public CJXThread
{
public:
    ~OneShotThread() override { ThreadStop(); }
    std::atomic<int> runs{0};
    CJXEvent done{false};

protected:
    int OnThreadRun() override
    {
        ++runs;
        done.Set();
        return 0;
    }
};
} // namespace

TEST(CJXThread, DeliversMessagesInOrderAndStopJoins)
{
    RecordingThread thread;
    EXPECT_FALSE(thread.IsRunning());
    ASSERT_EQ(thread.ThreadStart(), kJXOk);
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_EQ(thread.ThreadStart(), kJXOk) << "starting a running thread is a no-op";
    for (uint32_t command : {105u, 106u, 107u, 200u, 201u})
        thread.PostMessage(command);
    ASSERT_EQ(thread.gotFive.Wait(kWaitMs), kJXOk);
    EXPECT_EQ(thread.Commands(), (std::vector<uint32_t>{105, 106, 107, 200, 201}));

    EXPECT_EQ(thread.ThreadStop(), kJXOk);
    EXPECT_TRUE(thread.bodyEnded.IsSet()) << "ThreadStop returns only after the body ended";
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.ThreadStop(), kJXOk);
}

TEST(CJXThread, StopCancelsMessagesLeftInTheQueue)
{
    RecordingThread thread;
    thread.PostMessageW(7);
    thread.PostMessageW(8);
    EXPECT_EQ(thread.GetMessageCount(), 2u);
    thread.ThreadStop(); // never started: nothing to join
    thread.ThreadStart();
    ASSERT_EQ(thread.ThreadStop(), kJXOk);
    thread.PostMessage(9);
    thread.ThreadStart();
    thread.ThreadStop();
    // 7, 8 and 9 were either handled or cancelled, never lost silently.
    EXPECT_EQ(static_cast<int>(thread.Commands().size()) + thread.cancelled.load(), 3);
}

TEST(CJXThread, SafeToDestroyWhileRunning)
{
    auto* thread = new RecordingThread();
    thread->ThreadStart();
    thread->PostMessage(42);
    delete thread; // must join, not crash or hang
    SUCCEED();
}

TEST(CJXThread, OneShotBodyEndsAndCanRunAgain)
{
    OneShotThread thread;
    thread.ThreadStart();
    ASSERT_EQ(thread.done.Wait(kWaitMs), kJXOk);
    thread.ThreadStop();
    EXPECT_FALSE(thread.IsRunning());
    thread.ThreadStart();
    ASSERT_EQ(thread.done.Wait(kWaitMs), kJXOk);
    thread.ThreadStop();
    EXPECT_EQ(thread.runs.load(), 2);
}

TEST(CJXThread, GetMessageTimesOutWhenNothingIsQueued)
{
    RecordingThread thread; // not started: the queue is used from the test thread
    CJXMessageT message;
    EXPECT_EQ(thread.JXGetMessage(message, 0), kJXErrTimeout);
    thread.PostMessage(3, &message, nullptr, 9);
    ASSERT_EQ(thread.JXGetMessage(message, 0), kJXOk);
    EXPECT_EQ(message.Command, 3u);
    EXPECT_EQ(message.Param0, &message);
    EXPECT_EQ(message.Value, 9);
}

TEST(CJXEvent, AutomaticResetLetsOneWaiterThrough)
{
    CJXEvent event(false, true);
    EXPECT_EQ(event.Wait(0), kJXOk);
    EXPECT_EQ(event.Wait(0), kJXErrTimeout);
    CJXEvent manual(true, false);
    manual.Set();
    EXPECT_EQ(manual.Wait(0), kJXOk);
    EXPECT_EQ(manual.Wait(0), kJXOk);
    manual.Reset();
    EXPECT_EQ(manual.Wait(1), kJXErrTimeout);
}
