/*
 * Hands signals to callbacks on one worker thread. Publish queues a signal with references of its
 * own; Deliver then walks a snapshot of the callbacks and calls each with m_mutex released.
 * m_delivering names the callback in progress, and Detach and Replace wait on m_idle until that
 * call has returned.
 */
#include "CCallbackBus.h"

#include <algorithm>

void CCallbackBus::Stop()
{
    // The thread is stopped with m_mutex free, since a running Deliver needs it to finish. The
    // references are let go after the lock, so a callback's destructor may call the bus again.
    m_thread.Stop(false);
    std::vector<RefPtr<IJXCallback>> callbacks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        callbacks.swap(m_callbacks);
    }
}

void CCallbackBus::Attach(IJXCallback* callback)
{
    if (!callback)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto same = [callback](const RefPtr<IJXCallback>& item) { return item.get() == callback; };
    if (std::none_of(m_callbacks.begin(), m_callbacks.end(), same))
        m_callbacks.push_back(RefPtr<IJXCallback>::Share(callback));
}

void CCallbackBus::Replace(IJXCallback* callback)
{
    std::vector<RefPtr<IJXCallback>> old;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        old.swap(m_callbacks);
        // A callback that is being replaced by itself stays attached, so its running call need not
        // be waited for.
        if (m_delivering && m_delivering != callback)
            WaitWhileDelivering(m_delivering, lock);
        if (callback)
            m_callbacks.push_back(RefPtr<IJXCallback>::Share(callback));
    }
}

bool CCallbackBus::Detach(IJXCallback* callback)
{
    RefPtr<IJXCallback> removed;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto it =
            std::find_if(m_callbacks.begin(), m_callbacks.end(),
                         [callback](const RefPtr<IJXCallback>& item) { return item.get() == callback; });
        if (it == m_callbacks.end())
            return false;
        removed = *it;
        m_callbacks.erase(it);
        WaitWhileDelivering(callback, lock);
    }
    return true;
}

bool CCallbackBus::HasCallbacks() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_callbacks.empty();
}

void CCallbackBus::WaitWhileDelivering(IJXCallback* callback, std::unique_lock<std::mutex>& lock)
{
    // Inside OnSignal the wait would be for this very thread and would not end.
    if (m_thread.IsCurrentThread())
        return;
    m_idle.wait(lock, [this, callback] { return m_delivering != callback; });
}

void CCallbackBus::Publish(uint32_t code, intptr_t param, IJXRef* data, IJXRef* object)
{
    if (data)
        data->AddRef();
    if (object)
        object->AddRef();
    // These take over the references added above; the queued lambda holds copies, which keep both
    // objects alive until delivery.
    RefPtr<IJXRef> heldData(data);
    RefPtr<IJXRef> heldObject(object);
    m_thread.Post([this, code, param, heldData, heldObject] {
        Deliver(code, param, heldData.get(), heldObject.get());
    });
}

void CCallbackBus::Deliver(uint32_t code, intptr_t param, IJXRef* data, IJXRef* object)
{
    std::vector<RefPtr<IJXCallback>> snapshot;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        snapshot = m_callbacks;
    }
    for (const RefPtr<IJXCallback>& callback : snapshot) {
        {
            // Looked up again before each call, since a callback detached after the snapshot must
            // not be called.
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto attached = std::any_of(
                m_callbacks.begin(), m_callbacks.end(),
                [&callback](const RefPtr<IJXCallback>& item) { return item.get() == callback.get(); });
            if (!attached)
                continue;
            m_delivering = callback.get();
        }
        callback->OnSignal(code, param, data, object);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_delivering = nullptr;
        }
        m_idle.notify_all();
    }
}
