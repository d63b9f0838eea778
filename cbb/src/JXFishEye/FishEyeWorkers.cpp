/*
 * Splits a job into numbered parts that the calling thread and pooled helper threads take from a
 * shared counter. Run queues the job and wakes the helpers, then works on it itself, so it
 * finishes even when no helper is free. m_mutex guards the queue, the thread list and the
 * settings, while each job has its own mutex for counting finished parts. Helpers stay until the
 * destructor stops them.
 */
#include "FishEyeWorkers.h"

#include <algorithm>
#include <atomic>

namespace {
constexpr int kMaxThreads = 16;
}

struct FishEyeWorkers::Job
{
    // Points at the caller's function, which may be gone once Run returns. A late helper still
    // holds the job through its shared_ptr, but finds next past parts and never calls it.
    const std::function<void(int)>* part = nullptr;
    int parts = 0;
    int helpers = 0; // helpers still allowed to join
    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    int done = 0;
};

FishEyeWorkers& FishEyeWorkers::Instance()
{
    static FishEyeWorkers workers;
    return workers;
}

FishEyeWorkers::~FishEyeWorkers()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock, so a helper cannot miss it between testing the condition and falling
        // asleep.
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void FishEyeWorkers::SetThreadCount(int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_threadCount = std::clamp(count, 1, kMaxThreads);
}

int FishEyeWorkers::ThreadCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_threadCount;
}

void FishEyeWorkers::Work(Job& job)
{
    for (;;) {
        const int index = job.next.fetch_add(1);
        if (index >= job.parts)
            return;
        (*job.part)(index);
        std::lock_guard<std::mutex> lock(job.mutex);
        if (++job.done == job.parts)
            job.finished.notify_all();
    }
}

void FishEyeWorkers::Run(int parts, const std::function<void(int)>& part, int threads)
{
    if (parts <= 0)
        return;
    auto job = std::make_shared<Job>();
    job->part = &part;
    job->parts = parts;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const int allowed = threads > 0 ? std::min(threads, kMaxThreads) : m_threadCount;
        // The caller is one of the allowed threads and takes parts too: 4 allowed threads and 3
        // parts make 2 helpers.
        job->helpers = std::min(allowed - 1, parts - 1);
        if (job->helpers > 0) {
            while (static_cast<int>(m_threads.size()) < job->helpers)
                m_threads.emplace_back([this] { Loop(); });
            m_jobs.push_back(job);
        }
    }
    if (job->helpers > 0)
        m_wake.notify_all();
    Work(*job);
    std::unique_lock<std::mutex> lock(job->mutex);
    job->finished.wait(lock, [&job] { return job->done == job->parts; });
}

void FishEyeWorkers::Loop()
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_stop)
                return;
            job = m_jobs.front();
            // A job leaves the queue once every part is taken or enough helpers are on it.
            if (job->next.load() >= job->parts) {
                m_jobs.pop_front();
                continue;
            }
            if (--job->helpers <= 0)
                m_jobs.pop_front();
        }
        Work(*job);
    }
}
