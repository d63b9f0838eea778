#pragma once

#include "JXBase/CJXMessageT.h"
#include "JXBase/IJXRef.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Up to maxThreads workers serving attached objects. Messages posted to one object reach its handler in
// order and never two at a time; different objects run in parallel. The handler is called with the
// message, or with null for an idle call; it may set its out-value to the milliseconds after which it
// wants an idle call when no message comes (0, the value it is given, means none).
class CJXThreadPool : public CJXObject
{
public:
    using Handler = std::function<long(CJXMessageT* message, uint32_t* idleCallMs)>;

    // Workers are started when work needs them, up to maxThreads. priority and stopWaitS as CJXThread.
    CJXThreadPool(int maxThreads, const char* name = nullptr, int priority = 0, int stopWaitS = 30);
    // Waits for running handlers and ends the workers; queued messages are dropped.
    ~CJXThreadPool() override;
    CJXThreadPool(const CJXThreadPool&) = delete;
    CJXThreadPool& operator=(const CJXThreadPool&) = delete;

    // kJXErrState when the object is already attached.
    int Attach(const void* object, Handler handler);
    template <class T> int Attach(T* object, long (T::*member)(CJXMessageT*, uint32_t*))
    {
        return Attach(static_cast<const void*>(object),
                      [object, member](CJXMessageT* message, uint32_t* idleCallMs) {
                          return (object->*member)(message, idleCallMs);
                      });
    }
    // Drops the object's queued messages and waits until a handler of it running on another thread has
    // returned, so the caller may delete the object afterwards. kJXErrNotFound when not attached.
    int Detach(const void* object);
    template <class T> int Detach(T* object, long (T::*)(CJXMessageT*, uint32_t*))
    {
        return Detach(static_cast<const void*>(object));
    }

    // kJXErrNotFound when the object is not attached.
    int PostPoolMessage(const void* object, uint32_t command, void* param = nullptr, intptr_t value = 0);
    int GetThreadCount() const;

private:
    struct Entry;
    void WorkerLoop();
    void PromoteDueEntries(int64_t now);
    int64_t NextIdleDue() const;
    void StartWorkerIfNeeded();

    const int m_maxThreads;
    const std::string m_name;
    mutable std::mutex m_mutex;
    std::condition_variable m_workAvailable;
    std::condition_variable m_handlerDone;
    std::map<const void*, std::shared_ptr<Entry>> m_entries;
    std::deque<std::shared_ptr<Entry>> m_ready;
    std::vector<std::thread> m_workers;
    int m_idleWorkers = 0;
    bool m_stopping = false;
};
