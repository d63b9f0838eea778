#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The process-wide helper threads of the dewarpers: the parts of a job (bands of output rows) run on the
// caller's thread and on up to ThreadCount() - 1 helpers at once. Jobs of several dewarpers share the
// helpers in the order they came.
class FishEyeWorkers
{
public:
    static FishEyeWorkers& Instance();
    ~FishEyeWorkers();

    // Threads a job may use, the caller's included (1-16). Helpers are started when first needed.
    void SetThreadCount(int count);
    int ThreadCount() const;
    // Runs part(0) ... part(parts - 1), each once, on at most threads threads (<= 0: ThreadCount()), and
    // returns when all have ended.
    void Run(int parts, const std::function<void(int)>& part, int threads = 0);

private:
    struct Job;

    FishEyeWorkers() = default;
    void Loop();
    static void Work(Job& job);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Job>> m_jobs;
    std::vector<std::thread> m_threads;
    int m_threadCount = 4;
    bool m_stop = false;
};
