/*
 * Runs one body on its own thread, with a message queue and a stop that waits for the body to end.
 * ThreadStart launches Run, which calls the start, run and close hooks in turn and then reports
 * completion through m_bodyDone. ThreadStop clears m_running, posts a quit message to wake the
 * body and joins it. m_controlMutex keeps start and stop from overlapping, while the queue and the
 * done flag have mutexes of their own.
 */
#include "JXBase/CJXThread.h"

#include "JXBase/JXBaseError.h"
#include "JXBase/JXPrintf.h"

#include <pthread.h>

#include <chrono>

namespace {
constexpr size_t kMaxThreadNameBytes = 15;
}

CJXThread::CJXThread(const char* name, int priority, int stopWaitS)
    : m_name(name ? name : ""), m_priority(priority), m_stopWaitS(stopWaitS > 0 ? stopWaitS : 30)
{
}

CJXThread::~CJXThread()
{
    ThreadStop();
}

int CJXThread::ThreadStart()
{
    std::lock_guard<std::mutex> control(m_controlMutex);
    if (m_running)
        return kJXOk;
    // A body that ended by itself leaves a joinable std::thread, and assigning over one would
    // terminate the process. This also empties the queue, so messages posted before the start are
    // cancelled, not delivered.
    JoinFinished();
    {
        std::lock_guard<std::mutex> done(m_doneMutex);
        m_bodyDone = false;
    }
    // Set before the thread exists, so the body already sees IsRunning() as true on its first
    // check.
    m_running = true;
    m_thread = std::thread(&CJXThread::Run, this);
    return kJXOk;
}

int CJXThread::RunPeriodically(int periodMs, const std::function<void()>& step)
{
    CJXMessageT message;
    while (IsRunning()) {
        step();
        // The wait for a message serves as the pause between steps, so a quit message ends it
        // early. Another message also cuts the pause short and leads to the next step.
        if (JXGetMessage(message, periodMs) == 0 && message.Command == kJXThreadCommandQuit)
            break;
    }
    return 0;
}

int CJXThread::ThreadStop()
{
    // A thread cannot join itself. It only asks itself to end here; a later stop or start from
    // another thread does the join.
    if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id()) {
        m_running = false;
        PostMessage(kJXThreadCommandQuit);
        return kJXOk;
    }
    std::lock_guard<std::mutex> control(m_controlMutex);
    if (!m_thread.joinable())
        return kJXOk;
    const bool wasRunning = m_running.exchange(false);
    if (wasRunning) {
        PostMessage(kJXThreadCommandQuit);
        OnThreadStop();
    }
    {
        std::unique_lock<std::mutex> done(m_doneMutex);
        // The wait never gives up: after every m_stopWaitS seconds it logs a line and waits again.
        while (
            !m_doneChanged.wait_for(done, std::chrono::seconds(m_stopWaitS), [this] { return m_bodyDone; }))
            JXPrintf("CJXThread::ThreadStop: thread \"%s\" still running after %d s", m_name.c_str(),
                     m_stopWaitS);
    }
    JoinFinished();
    return kJXOk;
}

// Callers hold m_controlMutex.
void CJXThread::JoinFinished()
{
    if (m_thread.joinable())
        m_thread.join();
    std::deque<CJXMessageT> left;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // Swapping the queue out lets OnMessageCancel run without m_queueMutex, so it may post
        // messages itself.
        left.swap(m_queue);
    }
    for (CJXMessageT& message : left) {
        if (message.Command != kJXThreadCommandQuit)
            OnMessageCancel(message);
    }
}

void CJXThread::Run()
{
    if (!m_name.empty())
        pthread_setname_np(pthread_self(), m_name.substr(0, kMaxThreadNameBytes).c_str());
    OnThreadStart();
    OnThreadRun();
    OnThreadClose();
    m_running = false;
    std::lock_guard<std::mutex> done(m_doneMutex);
    m_bodyDone = true;
    m_doneChanged.notify_all();
}

int CJXThread::PostMessage(uint32_t command, void* param0, void* param1, intptr_t value)
{
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queue.push_back(CJXMessageT{command, param0, param1, value});
    }
    m_queueChanged.notify_one();
    return kJXOk;
}

int CJXThread::JXGetMessage(CJXMessageT& message, int ms)
{
    std::unique_lock<std::mutex> lock(m_queueMutex);
    const auto hasMessage = [this] { return !m_queue.empty(); };
    if (ms < 0)
        m_queueChanged.wait(lock, hasMessage);
    else if (!m_queueChanged.wait_for(lock, std::chrono::milliseconds(ms), hasMessage))
        return kJXErrTimeout;
    message = m_queue.front();
    m_queue.pop_front();
    return kJXOk;
}

size_t CJXThread::GetMessageCount() const
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_queue.size();
}
