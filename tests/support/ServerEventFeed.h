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
    // Attaches to the server; answers the attach result.
    int Attach(JXCServer* server)
    {
        m_callback.reset(IJXCallback::Create([this](uint32_t code, intptr_t, IJXRef* record, IJXRef* object) {
            if (VMSAppEvent* event = m_router.Translate(code, record, object, true)) {
                QMetaObject::invokeMethod(qApp, [event] {
                    DispatchAppEvent(event);
                    delete event;
                });
            }
            return 0L;
        }));
        return JXCAttachServer(server, m_callback.get());
    }

    ServerNotifyRouter& Router() { return m_router; }

private:
    ServerNotifyRouter m_router;
    RefPtr<IJXCallback> m_callback;
};
