/*
 * Splits a notification code into category and operation and builds the matching event, or returns
 * null to drop it. System notices are chosen by their full code and skip the loaded check; other
 * categories go by operation. The map behind m_mutex links the calls: a loaded notice opens its
 * category, changes pass only after that, and Clear shuts them all again.
 */
#include "shell/ServerNotifyRouter.h"

#include "base/VMSAppEvent.h"

#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSObjectType.h"

#include <QMutexLocker>

VMSAppEvent* ServerNotifyRouter::Translate(uint32_t code, IJXRef* record, IJXRef* object, bool loggedIn)
{
    const uint32_t category = VMSNotifyCategory(code);
    const uint32_t operation = VMSNotifyOperation(code);
    // Null when the record is no IVMSData; the event is built all the same.
    auto* data = dynamic_cast<IVMSData*>(record);

    if (category == VMS_CAT_SYSTEM) {
        switch (code) {
        case VMS_NOTICE_SERVER_EXIT:
            return loggedIn ? new VMSAppEvent(VMS_EVT_SERVER_EXIT) : nullptr;
        case VMS_NOTICE_USER_UPDATED:
            return new VMSAppEvent(VMS_EVT_USER_UPDATED);
        case VMS_NOTICE_STATUS:
        case VMS_NOTICE_STATUS_ALT: {
            auto* event = new VMSAppEvent(VMS_EVT_STATUS);
            event->SetData(data, object, 0, 0);
            return event;
        }
        default:
            return nullptr;
        }
    }

    int type = 0;
    switch (operation) {
    case VMS_NOTIFY_ADD:
    case VMS_NOTIFY_DELETE:
    case VMS_NOTIFY_MODIFY:
        type = VMS_EVT_DATA_CHANGE;
        break;
    case VMS_NOTIFY_RESET:
        type = VMS_EVT_DATA_RESET;
        break;
    case VMS_NOTIFY_LOADED:
        type = VMS_EVT_DATA_LOADED;
        break;
    default:
        return nullptr;
    }

    {
        // The lock covers only the map and is released before the event is built. An add that
        // comes before its category's loaded notice returns null, the same add after it passes. A
        // reset passes either way and leaves the flag as it was.
        QMutexLocker lock(&m_mutex);
        if (type == VMS_EVT_DATA_LOADED)
            m_initialised[int(category)] = true;
        else if (type == VMS_EVT_DATA_CHANGE) {
            const auto it = m_initialised.find(int(category));
            if (it == m_initialised.end() || !it->second)
                return nullptr;
        }
    }

    auto* event = new VMSAppEvent(type);
    event->SetCategory(int(category));
    event->SetOperation(int(operation));
    event->SetData(data, object, 0, 0);
    return event;
}

bool ServerNotifyRouter::IsCategoryInitialised(int category) const
{
    QMutexLocker lock(&m_mutex);
    // Looked up with find, since operator[] would insert an entry for an unknown category.
    const auto it = m_initialised.find(category);
    return it != m_initialised.end() && it->second;
}

void ServerNotifyRouter::Clear()
{
    QMutexLocker lock(&m_mutex);
    m_initialised.clear();
}
