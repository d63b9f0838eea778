#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// One thread that runs posted jobs in posting order. Stop ends it, either after the jobs already posted
// or dropping them; no job runs after Stop returns.
class CWorkThread
{
public:
    CWorkThread() = default;
    ~CWorkThread();
    CWorkThread(const CWorkThread&) = delete;
    CWorkThread& operator=(const CWorkThread&) = delete;

    void Start();
    // false once the thread is stopping: the job was not taken.
    bool Post(std::function<void()> job);
    void Stop(bool runPending);
    bool IsCurrentThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    bool m_runPending = false;
    std::thread m_thread;
};
