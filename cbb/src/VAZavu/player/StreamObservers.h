#pragma once

#include "VAZavu/JXPlayer.h"

#include <mutex>
#include <utility>
#include <vector>

class CJXMsg;
class CJXUrl;

// Observers of a player or a recording. A call in progress finishes before Detach returns, so an owner
// that detached is never called again.
class StreamObservers
{
public:
    StreamObservers() = default;
    ~StreamObservers();
    StreamObservers(const StreamObservers&) = delete;
    StreamObservers& operator=(const StreamObservers&) = delete;

    int Attach(IJXCallback* observer, JXStreamFunc function);
    int Detach(IJXCallback* observer, JXStreamFunc function);
    bool Empty() const;
    // Calls each observer with (message, param, a CJXMsg holding the value as its error code, the object
    // and, when given, an address).
    void Notify(uint32_t message, long value, IJXRef* object, const CJXUrl* url = nullptr,
                intptr_t param = 0);
    // The same with a message the caller filled.
    void Notify(uint32_t message, CJXMsg* msg, intptr_t param = 0);

private:
    mutable std::recursive_mutex m_mutex;
    std::vector<std::pair<IJXCallback*, JXStreamFunc>> m_entries;
};
