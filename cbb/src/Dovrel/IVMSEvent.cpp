/*
 * Stores alarm events, the notes users attach to them and the filter for searching them as JSON.
 * Each record runs the base exchange first, then sends its plain fields through VMSJsonIO. Times
 * and sets go through the two helpers TimeField and IdSetField, which convert to a number or a
 * list, pass that through the same reader and writer, and convert back only on a good load. The
 * actions tied to an event form a nested object of their own.
 */
#include "Dovrel/IVMSEvent.h"

#include "Dovrel/VMSJsonIO.h"

#include <vector>

namespace {
// Times travel as the milliseconds of their fields (local time), 0 for an empty time.
void TimeField(VMSJsonIO& io, const QString& key, CJXTime& time)
{
    int64_t ticks = time.IsEmpty() ? 0 : time.GetTicks();
    io.Field(key, ticks);
    if (!io.IsSave() && io.Ok()) {
        // Zero has to become an empty time again, since SetTicks would set it as a real point in
        // time.
        if (ticks == 0)
            time.Empty();
        else
            time.SetTicks(ticks);
    }
}

void IdSetField(VMSJsonIO& io, const QString& key, std::set<uint32_t>& ids)
{
    // The set is written in ascending order. On load, repeated ids collapse into one and the old
    // content is replaced, not merged.
    std::vector<uint32_t> list(ids.begin(), ids.end());
    io.Field(key, list);
    if (!io.IsSave() && io.Ok())
        ids = std::set<uint32_t>(list.begin(), list.end());
}
} // namespace

bool tag_EVTACT::Exchange(QJsonObject& node, bool save)
{
    // An empty object while loading means no actions were stored, so everything goes back to its
    // defaults and the call succeeds.
    if (!save && node.isEmpty()) {
        *this = tag_EVTACT();
        return true;
    }
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("cruise_task"), cruiseTask)
        .Field(QStringLiteral("sound"), sound)
        .Field(QStringLiteral("email"), email)
        .Field(QStringLiteral("emap"), emap);
    return io.Ok();
}

bool tag_EVTACT::operator==(const tag_EVTACT& other) const
{
    return cruiseTask == other.cruiseTask && sound == other.sound && email == other.email &&
           emap == other.emap;
}

int IVMSEvent::GetEventMode() const
{
    constexpr uint32_t kAlarmInClass = 0x02;
    // The class sits in the top byte of the event code. A code of 0x02000005 shifted by 24 bits
    // gives 2, so it counts as an alarm input whatever the channel is.
    if ((m_type >> 24) == kAlarmInClass)
        return VMS_EVENT_MODE_ALARM_IN;
    // Outside that class, the channel decides: 3 gives a video event, while 0 means the device
    // itself raised it.
    return m_channel > 0 ? VMS_EVENT_MODE_VIDEO : VMS_EVENT_MODE_DEVICE;
}

bool IVMSEvent::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    // The times are read last through the same io object, so the final Ok covers them as well as
    // the fields.
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("evt_device"), m_evtDevice)
        .Field(QStringLiteral("device"), m_device)
        .Field(QStringLiteral("channel"), m_channel)
        .Field(QStringLiteral("event"), m_type)
        .Field(QStringLiteral("status"), m_status)
        .Field(QStringLiteral("priority"), m_priority)
        .Field(QStringLiteral("device_type"), m_deviceType)
        .Field(QStringLiteral("device_name"), m_deviceName)
        .Field(QStringLiteral("channel_name"), m_channelName)
        .Field(QStringLiteral("address"), m_address)
        .Field(QStringLiteral("source"), m_source)
        .Field(QStringLiteral("notes"), m_notes)
        .Field(QStringLiteral("notify"), m_notify)
        .Field(QStringLiteral("write_log"), m_writeLog)
        .Object(QStringLiteral("act"), m_act);
    TimeField(io, QStringLiteral("time_s"), m_timeS);
    TimeField(io, QStringLiteral("time_e"), m_timeE);
    return io.Ok();
}

bool IVMSEventNote::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("user"), m_user)
        .Field(QStringLiteral("note"), m_note)
        .Field(QStringLiteral("evt_device"), m_evtDevice)
        .Field(QStringLiteral("event"), m_event);
    TimeField(io, QStringLiteral("time"), m_time);
    return io.Ok();
}

// Unlike IVMSEventNote, which names a single event and has a time, this note applies to a whole
// set of events.
bool IVMSEventNote2::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("user"), m_user)
        .Field(QStringLiteral("note"), m_note)
        .Field(QStringLiteral("evt_device"), m_evtDevice);
    IdSetField(io, QStringLiteral("events"), m_events);
    return io.Ok();
}

bool IVMSEventQuery::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    TimeField(io, QStringLiteral("time_s"), m_timeS);
    TimeField(io, QStringLiteral("time_e"), m_timeE);
    // The set is copied into a string list for the exchange, and the members are replaced only
    // after a good read.
    QStringList devices(m_devices.begin(), m_devices.end());
    io.Field(QStringLiteral("devices"), devices);
    if (!io.IsSave() && io.Ok())
        m_devices = std::set<QString>(devices.begin(), devices.end());
    IdSetField(io, QStringLiteral("sources"), m_sources);
    IdSetField(io, QStringLiteral("types"), m_types);
    io.Field(QStringLiteral("handle"), m_handle).Field(QStringLiteral("priority_mask"), m_priorityMask);
    return io.Ok();
}
