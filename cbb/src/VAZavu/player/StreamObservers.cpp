/*
 * Keeps pairs of observer and member function and calls them under one recursive mutex. An entry
 * holds a reference from Attach until Detach or destruction. Because the mutex stays locked during
 * the calls, Detach on another thread waits for them, while a handler can still attach or detach
 * on its own thread.
 */
#include "StreamObservers.h"

#include "JXBase/CJXMsg.h"
#include "JXBase/RefPtr.h"

#include <algorithm>

StreamObservers::~StreamObservers()
{
    for (auto& entry : m_entries)
        entry.first->Release();
}

int StreamObservers::Attach(IJXCallback* observer, JXStreamFunc function)
{
    if (!observer || !function)
        return JXPLAYER_ERR_ARGUMENT;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Duplicates are kept: a pair attached twice is called twice, and each Detach removes one
    // entry.
    observer->AddRef();
    m_entries.emplace_back(observer, function);
    return JXPLAYER_OK;
}

int StreamObservers::Detach(IJXCallback* observer, JXStreamFunc function)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto it = std::find(m_entries.begin(), m_entries.end(), std::make_pair(observer, function));
    if (it == m_entries.end())
        return JXPLAYER_ERR_ARGUMENT;
    // Copied out first, since erase invalidates the iterator.
    IJXCallback* found = it->first;
    m_entries.erase(it);
    found->Release();
    return JXPLAYER_OK;
}

bool StreamObservers::Empty() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_entries.empty();
}

void StreamObservers::Notify(uint32_t message, long value, IJXRef* object, const CJXUrl* url, intptr_t param)
{
    // Saves building a message nobody hears; the overload below tests again under its own lock.
    if (Empty())
        return;
    RefPtr<CJXMsg> msg(CJXMsg::Create(message));
    msg->SetErrorCode(value);
    if (object)
        msg->SetObject(object);
    if (url)
        msg->SetUrl(*url);
    Notify(message, msg.get(), param);
}

void StreamObservers::Notify(uint32_t message, CJXMsg* msg, intptr_t param)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_entries.empty())
        return;
    // a handler may detach itself: call from a copy that holds its own references
    const auto entries = m_entries;
    for (const auto& entry : entries)
        entry.first->AddRef();
    for (const auto& entry : entries) {
        // one called before may have detached it: its owner may be gone
        if (std::find(m_entries.begin(), m_entries.end(), entry) != m_entries.end())
            (entry.first->*entry.second)(message, param, msg, nullptr);
    }
    for (const auto& entry : entries)
        entry.first->Release();
}
