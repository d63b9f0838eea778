#pragma once

#include <QSet>

#include <cstdint>

class VMSAppEvent;

// The devices that status records (application event 2009) last reported online. Pages that act on a
// device only while it is online keep one and hand it every application event.
class DeviceOnlineSet
{
public:
    // Takes the status records of a status event (one record or a list); other events change nothing.
    void Apply(const VMSAppEvent* event);
    bool IsOnline(uint32_t deviceId) const { return m_online.contains(deviceId); }

private:
    QSet<uint32_t> m_online;
};
