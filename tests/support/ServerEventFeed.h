#pragma once

#include "base/JXCDispatcher.h"
#include "base/VMSAppEvent.h"
#include "shell/ServerNotifyRouter.h"

#include "DUVIdoror/DUVIdoror.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"

#include <QCoreApplication>
#include <QMetaObject>

// Hands a data server's notices to the pages the way the client does: translated on the server's thread,
// dispatched on the GUI thread. Header only: it needs the client library, which not every test links.
class ServerEventFeed
{
public:
    ServerEventFeed() = default;
    ServerEventFeed(const ServerEventFeed&) = delete;
    ServerEventFeed& operator=(const ServerEventFeed&) = delete;
    // The server may outlive the feed: its callback is taken back, and a delivery still running ends,
    // before the router goes.
    ~ServerEventFeed() { Detach(); }

    // Attaches to the server; answers the attach result.
    int Attach(JXCServer* server)
    {
        Detach();
        m_callback.reset(IJXCallback::Create([this](uint32_t code, intptr_t, IJXRef* record, IJXRef* object) {
            if (VMSAppEvent* event = m_router.Translate(code, record, object, true)) {
                QMetaObject::invokeMethod(qApp, [event] {
                    DispatchAppEvent(event);
                    delete event;
                });
            }
            return 0L;
        }));
        const int attached = JXCAttachServer(server, m_callback.get());
        if (attached == 0)
            m_server = server;
        return attached;
    }
    // Nothing is delivered to the feed once it returns. A server deleted already answers an invalid handle.
    void Detach()
    {
        if (m_server && m_callback)
            JXCDetachServer(m_server, m_callback.get());
        m_server = nullptr;
    }

    ServerNotifyRouter& Router() { return m_router; }

private:
    ServerNotifyRouter m_router;
    RefPtr<IJXCallback> m_callback;
    JXCServer* m_server = nullptr;
};
