/*
 * Shares a limited set of worker threads among many objects, running at most one handler call at a
 * time for each object. PostPoolMessage queues a message in the object's Entry and puts that entry
 * in the ready queue; a worker takes the entry, handles one message with the lock released and
 * queues the entry again if more are waiting. A handler can also ask for a later call without a
 * message. One mutex guards the entries, the ready queue and the worker counts.
 */
#include "JXBase/CJXThreadPool.h"

#include "JXBase/JXBaseError.h"
#include "JXBase/JXClock.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>

namespace {
constexpr size_t kMaxThreadNameBytes = 15;
constexpr int64_t kNoIdleCall = -1;
} // namespace

// Held by shared_ptr, so a worker can finish with an entry that Detach has already taken out of
// the map. The pool mutex guards the fields.
struct CJXThreadPool::Entry
{
    const void* object = nullptr;
    Handler handler;
    std::deque<CJXMessageT> queue;
    // Keeps an entry from being queued twice, which is what stops two workers from running the
    // same handler at once.
    bool scheduled = false; // in the ready queue or running
    bool running = false;
    bool detached = false;
    std::thread::id runner;
    int64_t idleDue = kNoIdleCall;
};

CJXThreadPool::CJXThreadPool(int maxThreads, const char* name, int priority, int stopWaitS)
    : m_maxThreads(std::max(1, maxThreads)), m_name(name ? name : "")
{
}

// Messages still queued are dropped, but a handler already running is waited for. Must not run on
// one of the pool's own workers, since a thread cannot join itself.
CJXThreadPool::~CJXThreadPool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_ready.clear();
    }
    m_workAvailable.notify_all();
    for (std::thread& worker : m_workers) {
        if (worker.joinable())
            worker.join();
    }
}

int CJXThreadPool::Attach(const void* object, Handler handler)
{
    if (!object || !handler)
        return kJXErrParam;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping)
        return kJXErrState;
    // An object can have only one handler; Detach it before attaching another.
    if (m_entries.count(object))
        return kJXErrState;
    auto entry = std::make_shared<Entry>();
    entry->object = object;
    entry->handler = std::move(handler);
    m_entries.emplace(object, std::move(entry));
    return kJXOk;
}

// When this returns to a thread other than the handler's own, the handler is not running and will
// not be called again. The caller must not hold a lock the handler needs, or both wait forever.
int CJXThreadPool::Detach(const void* object)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto found = m_entries.find(object);
    if (found == m_entries.end())
        return kJXErrNotFound;
    std::shared_ptr<Entry> entry = found->second;
    m_entries.erase(found);
    entry->detached = true;
    entry->queue.clear();
    m_ready.erase(std::remove(m_ready.begin(), m_ready.end(), entry), m_ready.end());
    // From inside the object's own handler there is nothing to wait for.
    if (entry->running && entry->runner != std::this_thread::get_id())
        m_handlerDone.wait(lock, [&entry] { return !entry->running; });
    return kJXOk;
}

int CJXThreadPool::PostPoolMessage(const void* object, uint32_t command, void* param, intptr_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_entries.find(object);
    if (found == m_entries.end() || m_stopping)
        return kJXErrNotFound;
    Entry& entry = *found->second;
    entry.queue.push_back(CJXMessageT{command, param, nullptr, value});
    // An entry already queued or running needs no wake-up: its worker looks at the queue again
    // after the handler returns.
    if (!entry.scheduled) {
        entry.scheduled = true;
        m_ready.push_back(found->second);
        StartWorkerIfNeeded();
        m_workAvailable.notify_one();
    }
    return kJXOk;
}

int CJXThreadPool::GetThreadCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_workers.size());
}

// Called with m_mutex held. Threads are created only on demand, when no worker counts as idle and
// the limit is not reached.
void CJXThreadPool::StartWorkerIfNeeded()
{
    if (m_idleWorkers > 0 || static_cast<int>(m_workers.size()) >= m_maxThreads)
        return;
    m_workers.emplace_back(&CJXThreadPool::WorkerLoop, this);
    ++m_idleWorkers; // counted idle until it takes work, so a burst does not start one thread per message
}

// Called with m_mutex held. Moves entries whose requested idle call is due into the ready queue;
// clearing idleDue makes each request good for one call.
void CJXThreadPool::PromoteDueEntries(int64_t now)
{
    for (auto& item : m_entries) {
        Entry& entry = *item.second;
        if (!entry.scheduled && entry.idleDue != kNoIdleCall && entry.idleDue <= now) {
            entry.scheduled = true;
            entry.idleDue = kNoIdleCall;
            m_ready.push_back(item.second);
        }
    }
}

int64_t CJXThreadPool::NextIdleDue() const
{
    int64_t next = kNoIdleCall;
    for (const auto& item : m_entries) {
        const Entry& entry = *item.second;
        if (!entry.scheduled && entry.idleDue != kNoIdleCall && (next == kNoIdleCall || entry.idleDue < next))
            next = entry.idleDue;
    }
    return next;
}

void CJXThreadPool::WorkerLoop()
{
    if (!m_name.empty())
        pthread_setname_np(pthread_self(), m_name.substr(0, kMaxThreadNameBytes).c_str());
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        PromoteDueEntries(JXGetTickMS());
        if (m_ready.empty()) {
            const int64_t due = NextIdleDue();
            // With no idle call pending only a notification ends the wait. Otherwise it lasts
            // until the earliest due time, and at least 1 ms in case that time has just passed.
            // Either way the loop starts over, which also covers spurious wake-ups.
            if (due == kNoIdleCall)
                m_workAvailable.wait(lock);
            else
                m_workAvailable.wait_for(
                    lock, std::chrono::milliseconds(std::max<int64_t>(1, due - JXGetTickMS())));
            continue;
        }
        std::shared_ptr<Entry> entry = m_ready.front();
        m_ready.pop_front();
        --m_idleWorkers;
        // More work waiting than idle workers: wake or start another.
        if (!m_ready.empty()) {
            StartWorkerIfNeeded();
            m_workAvailable.notify_one();
        }

        CJXMessageT message;
        // The queue is normally empty for an entry promoted by its due time, and the handler then
        // gets a null message. A message that arrived in the meantime is delivered instead.
        const bool hasMessage = !entry->queue.empty();
        if (hasMessage) {
            message = entry->queue.front();
            entry->queue.pop_front();
        }
        entry->running = true;
        entry->runner = std::this_thread::get_id();
        // The handler runs unlocked, so it may post, attach or detach on this same pool.
        lock.unlock();
        uint32_t idleCallMs = 0;
        entry->handler(hasMessage ? &message : nullptr, &idleCallMs);
        lock.lock();
        entry->running = false;
        entry->runner = std::thread::id();
        ++m_idleWorkers;
        if (entry->detached) {
            entry->scheduled = false;
            // Waiters for different objects share this condition, so all are woken and each checks
            // its own entry.
            m_handlerDone.notify_all();
            continue;
        }
        // Counted from the handler's return: finishing at tick 5000 with 200 requested gives 5200.
        // Each call sets this anew, so a message handled before then replaces the earlier request.
        entry->idleDue = idleCallMs ? JXGetTickMS() + idleCallMs : kNoIdleCall;
        // Going to the back of the queue after a single message gives other ready objects a turn
        // before this one's next message.
        if (!entry->queue.empty())
            m_ready.push_back(entry);
        else
            entry->scheduled = false;
    }
}
