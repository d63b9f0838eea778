#pragma once

#include "JXBase/CJXMessageT.h"
#include "JXBase/IJXRef.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// A worker thread running OnThreadRun with a message queue. The body usually loops while IsRunning(),
// taking messages with JXGetMessage and ending on command 1; a body may also do one job and return.
// ThreadStop asks the body to end (running flag cleared, command 1 posted) and joins it.
//
// The destructor stops the thread too, but by then a subclass is already gone: a subclass whose body
// uses its own members calls ThreadStop in its own destructor.
class CJXThread : public CJXObject
{
public:
    // name: the system thread name (first 15 bytes), may be null. priority is kept for the callers'
    // sake (threads run at the normal priority); stopWaitS is how long ThreadStop waits before it logs
    // that the body does not end (it keeps waiting: abandoning a running body is never safe).
    explicit CJXThread(const char* name = nullptr, int priority = 0, int stopWaitS = 30);
    ~CJXThread() override;
    CJXThread(const CJXThread&) = delete;
    CJXThread& operator=(const CJXThread&) = delete;

    virtual bool IsRunning() const { return m_running.load(); }

    // kJXOk; a no-op when the thread already runs. A body that has ended is joined and run again.
    int ThreadStart();
    // kJXOk. Called on the thread itself it only asks the body to end.
    int ThreadStop();

    // Queues a message for the body; kJXOk.
    int PostMessage(uint32_t command, void* param0 = nullptr, void* param1 = nullptr, intptr_t value = 0);
    int PostMessageW(uint32_t command, void* param0 = nullptr, void* param1 = nullptr, intptr_t value = 0)
    {
        return PostMessage(command, param0, param1, value);
    }
    // Takes the oldest message, waiting up to ms (negative: without limit); kJXOk or kJXErrTimeout.
    int JXGetMessage(CJXMessageT& message, int ms);
    size_t GetMessageCount() const;

protected:
    // Called for each message still queued when the thread has stopped (to free what it carries).
    virtual void OnMessageCancel(CJXMessageT& message) {}
    // On the new thread before the body, and after the body returned.
    virtual void OnThreadStart() {}
    // On the caller's thread when a stop is requested, before the join.
    virtual void OnThreadStop() {}
    virtual void OnThreadClose() {}
    virtual int OnThreadRun() { return 0; }
    // A body that runs step, then waits up to periodMs for a message, until the thread is stopped (the
    // stop request's message ends the wait at once); 0. Other messages are dropped.
    int RunPeriodically(int periodMs, const std::function<void()>& step);

private:
    void Run();
    void JoinFinished();

    std::string m_name;
    int m_priority;
    int m_stopWaitS;
    std::atomic<bool> m_running{false};
    std::mutex m_controlMutex; // serialises start and stop
    std::thread m_thread;
    mutable std::mutex m_queueMutex;
    std::condition_variable m_queueChanged;
    std::deque<CJXMessageT> m_queue;
    std::mutex m_doneMutex;
    std::condition_variable m_doneChanged;
    bool m_bodyDone = true;
};
