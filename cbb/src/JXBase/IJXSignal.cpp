/*
 * Keeps a list of callbacks and calls them on Commit. The list holds one reference to each
 * callback, taken in Attach and given back in Detach or the destructor, and one mutex guards it.
 */
#include "JXBase/IJXSignal.h"

#include "JXBase/JXBaseError.h"

#include <algorithm>

IJXSignal::~IJXSignal()
{
    CJXGuard guard(m_mutex);
    for (IJXCallback* callback : m_callbacks)
        callback->Release();
    m_callbacks.clear();
}

int IJXSignal::Attach(IJXCallback* callback)
{
    if (!callback)
        return kJXErrParam;
    CJXGuard guard(m_mutex);
    if (std::find(m_callbacks.begin(), m_callbacks.end(), callback) != m_callbacks.end())
        return kJXErrState;
    callback->AddRef();
    m_callbacks.push_back(callback);
    return kJXOk;
}

int IJXSignal::Detach(IJXCallback* callback)
{
    CJXGuard guard(m_mutex);
    auto found = std::find(m_callbacks.begin(), m_callbacks.end(), callback);
    if (found == m_callbacks.end())
        return kJXErrNotFound;
    m_callbacks.erase(found);
    callback->Release();
    return kJXOk;
}

int IJXSignal::Commit(CJXObject* sender, uint32_t code, IJXRef* data, IJXRef* object)
{
    // The recursive lock lets handlers attach and detach; the snapshot keeps the walk valid meanwhile.
    CJXGuard guard(m_mutex);
    std::vector<IJXCallback*> snapshot = m_callbacks;
    // The extra reference keeps a callback alive through the walk even if a handler detaches it.
    for (IJXCallback* callback : snapshot)
        callback->AddRef();
    int called = 0;
    for (IJXCallback* callback : snapshot) {
        // An earlier handler may have detached this one: if A detaches C from the list A, B, C,
        // then C is skipped and the result is 2. A callback attached meanwhile waits for the next
        // Commit.
        if (std::find(m_callbacks.begin(), m_callbacks.end(), callback) != m_callbacks.end()) {
            callback->OnSignal(code, reinterpret_cast<intptr_t>(sender), data, object);
            ++called;
        }
        callback->Release();
    }
    return called;
}

int IJXSignal::GetCount() const
{
    CJXGuard guard(m_mutex);
    return static_cast<int>(m_callbacks.size());
}
