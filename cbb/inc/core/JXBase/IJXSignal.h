#pragma once

#include "JXBase/CJXMutex.h"
#include "JXBase/IJXCallback.h"

#include <cstdint>
#include <vector>

// A list of callbacks called synchronously, in attach order, on the committing thread. The signal holds
// one reference of each attached callback. A callback may detach itself (or others) while it runs;
// Detach on another thread waits for a running Commit, so no call arrives after Detach returns.
class IJXSignal : public CJXObject
{
public:
    explicit IJXSignal(int flags = 0) {}
    ~IJXSignal() override;
    IJXSignal(const IJXSignal&) = delete;
    IJXSignal& operator=(const IJXSignal&) = delete;

    // kJXErrState when already attached, kJXErrParam for null.
    int Attach(IJXCallback* callback);
    // The handler argument of the callers is always IJXCallback::OnSignal; it is not needed here.
    template <class Handler> int Attach(IJXCallback* callback, Handler) { return Attach(callback); }
    // kJXErrNotFound when not attached.
    int Detach(IJXCallback* callback);
    template <class Handler> int Detach(IJXCallback* callback, Handler) { return Detach(callback); }

    // Calls OnSignal(code, sender as the param value, data, object) of every callback; answers the
    // number of callbacks called.
    int Commit(CJXObject* sender, uint32_t code, IJXRef* data = nullptr, IJXRef* object = nullptr);
    int GetCount() const;

private:
    mutable CJXMutex m_mutex;
    std::vector<IJXCallback*> m_callbacks;
};
