#pragma once

#include "CWorkThread.h"

#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// Delivers signals to attached callbacks on its own thread, in publishing order. After Detach returns
// (from any other thread) the callback is not called again; Detach from inside a delivery only marks it.
class CCallbackBus
{
public:
    CCallbackBus() = default;
    ~CCallbackBus() { Stop(); }
    CCallbackBus(const CCallbackBus&) = delete;
    CCallbackBus& operator=(const CCallbackBus&) = delete;

    void Start() { m_thread.Start(); }
    // Stops delivering; signals not yet delivered are dropped.
    void Stop();

    void Attach(IJXCallback* callback);
    // Makes callback the only one (the server's notice callback).
    void Replace(IJXCallback* callback);
    bool Detach(IJXCallback* callback);
    bool HasCallbacks() const;

    // Takes a reference of its own to data and object.
    void Publish(uint32_t code, intptr_t param, IJXRef* data, IJXRef* object);

private:
    void Deliver(uint32_t code, intptr_t param, IJXRef* data, IJXRef* object);
    void WaitWhileDelivering(IJXCallback* callback, std::unique_lock<std::mutex>& lock);

    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    std::vector<RefPtr<IJXCallback>> m_callbacks;
    IJXCallback* m_delivering = nullptr;
    CWorkThread m_thread;
};
