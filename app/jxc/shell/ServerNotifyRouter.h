#pragma once

#include <QMutex>

#include <cstdint>
#include <map>

class IJXRef;
class VMSAppEvent;

// Turns the local server's notifications into application events. Keeps which categories the server has
// reported loaded since the last attach: changes of a category are dropped until it is loaded.
// Translate runs on the server's callback thread; the other calls may come from any thread.
class ServerNotifyRouter
{
public:
    // The event to post for one notification, or null when it is dropped. loggedIn: whether a server
    // exit is still worth telling the pages. record and object gain a reference in the event.
    VMSAppEvent* Translate(uint32_t code, IJXRef* record, IJXRef* object, bool loggedIn);
    bool IsCategoryInitialised(int category) const;
    // After a detach: every category must be reported loaded again.
    void Clear();

private:
    mutable QMutex m_mutex;
    std::map<int, bool> m_initialised;
};
