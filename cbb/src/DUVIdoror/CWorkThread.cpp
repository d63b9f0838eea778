/*
 * Runs queued jobs one at a time on a thread of its own. Post appends under the mutex and wakes
 * Run, which takes jobs from the front. Stop sets its flags under the same mutex, and Post refuses
 * jobs from then on.
 */
#include "CWorkThread.h"

CWorkThread::~CWorkThread()
{
    Stop(false);
}

void CWorkThread::Start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_thread.joinable())
        return;
    m_stopping = false;
    m_thread = std::thread([this] { Run(); });
}

bool CWorkThread::Post(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping || !m_thread.joinable())
            return false;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
    return true;
}

void CWorkThread::Stop(bool runPending)
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_thread.joinable())
            return;
        m_stopping = true;
        m_runPending = runPending;
        if (!runPending)
            dropped.swap(m_jobs);
    }
    m_wake.notify_one();
    // A job may stop its own thread; it cannot wait for itself.
    if (IsCurrentThread())
        m_thread.detach();
    else
        m_thread.join();
    // Jobs hold references (records, callbacks); they are released here, outside the lock.
    dropped.clear();
}

void CWorkThread::Run()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // With m_runPending set, stopping does not end the loop until the queue is empty.
            if (m_jobs.empty() || (m_stopping && !m_runPending))
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Called with the mutex released, so a job may itself call Post without deadlock.
        job();
    }
}
