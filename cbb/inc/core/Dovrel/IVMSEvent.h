#pragma once

#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/CJXTime.h"

#include <QString>

#include <cstdint>
#include <set>

// Status of an event (GetCode): it began, or it ended.
enum VMSEventStatus : int { VMS_EVENT_END = 0, VMS_EVENT_START = 1 };

// Urgency of an event (GetPriority).
enum VMSEventPriority : uint8_t { VMS_EVENT_URGENT = 0, VMS_EVENT_IMPORTANT = 1, VMS_EVENT_NORMAL = 2 };

// Device type of an event's source (GetDeviceType).
enum VMSEventDeviceType : uint8_t {
    VMS_EVENT_DEV_IPC = 0,
    VMS_EVENT_DEV_NVR = 1,
    VMS_EVENT_DEV_UVR = 2,
    VMS_EVENT_DEV_IOT = 3,
    VMS_EVENT_DEV_JXR = 50,
};

// Sources of an event (IVMSEvent::GetEventMode).
enum VMSEventMode : int { VMS_EVENT_MODE_DEVICE = 1, VMS_EVENT_MODE_ALARM_IN = 2, VMS_EVENT_MODE_VIDEO = 3 };

// Linkage actions of an event rule and of the events it produces: the cruise task to run (0 none), the
// alarm sound (0 none), alert e-mail and marking on the e-map. Events of a device without rules ask for the
// e-map only.
struct tag_EVTACT
{
    uint32_t cruiseTask = 0;
    uint8_t sound = 0;
    bool email = false;
    bool emap = true;

    bool Exchange(QJsonObject& node, bool save);
    bool operator==(const tag_EVTACT& other) const;
    bool operator!=(const tag_EVTACT& other) const { return !(*this == other); }
};

// One event of a device as the event store keeps it. The record id is the store's event id; the event
// device is the store that keeps it.
class IVMSEvent : public IVMSData
{
public:
    static IVMSEvent* CreateObject() { return new IVMSEvent(); }

    uint32_t GetEVTDeviceID() const { return m_evtDevice; }
    void SetEVTDeviceID(uint32_t id) { m_evtDevice = id; }
    uint32_t GetDevID() const { return m_device; }
    void SetDevID(uint32_t id) { m_device = id; }
    // Channel number counted from 1; 0 for the device itself.
    uint16_t GetChnID() const { return m_channel; }
    void SetChnID(uint16_t channel) { m_channel = channel; }
    // Type code 0xCCSSNNNN.
    uint32_t GetEvent() const { return m_type; }
    void SetEvent(uint32_t type) { m_type = type; }
    int GetCode() const { return m_status; }
    void SetCode(int status) { m_status = status; }
    uint8_t GetPriority() const { return m_priority; }
    void SetPriority(uint8_t priority) { m_priority = priority; }
    uint8_t GetDeviceType() const { return m_deviceType; }
    void SetDeviceType(uint8_t type) { m_deviceType = type; }
    CJXTime& GetTimeS() { return m_timeS; }
    const CJXTime& GetTimeS() const { return m_timeS; }
    CJXTime& GetTimeE() { return m_timeE; }
    const CJXTime& GetTimeE() const { return m_timeE; }
    QString GetDeviceName() const { return m_deviceName; }
    void SetDeviceName(const QString& name) { m_deviceName = name; }
    QString GetChannelName() const { return m_channelName; }
    void SetChannelName(const QString& name) { m_channelName = name; }
    QString GetAddress() const { return m_address; }
    void SetAddress(const QString& address) { m_address = address; }
    uint32_t GetSrcID() const { return m_source; }
    void SetSrcID(uint32_t source) { m_source = source; }
    uint16_t GetNoteNum() const { return m_notes; }
    void SetNoteNum(uint16_t count) { m_notes = count; }
    // Asked of the alert e-mail: write a log entry, notify.
    bool GetNotify() const { return m_notify; }
    void SetNotify(bool notify) { m_notify = notify; }
    bool GetWriteLog() const { return m_writeLog; }
    void SetWriteLog(bool writeLog) { m_writeLog = writeLog; }
    // Alarm-input events (type class 0x02) come from an input, others with a channel from a video channel.
    int GetEventMode() const;
    const tag_EVTACT& GetEventACT() const { return m_act; }
    void SetEventACT(const tag_EVTACT& act) { m_act = act; }
    uint8_t GetACTSound() const { return m_act.sound; }
    // The key of the event configuration (rule) of a type code on a channel: the code in the low 32 bits,
    // the channel above (IVMSEventDEV::GetConfig).
    static uint64_t GetEventID(uint32_t type, uint16_t channel) { return (uint64_t(channel) << 32) | type; }

    bool Exchange(QJsonObject& node, bool save) override;

protected:
    IVMSEvent() : IVMSData(VMS_OBJ_EVENT) {}
    ~IVMSEvent() override = default;

private:
    uint32_t m_evtDevice = 0;
    uint32_t m_device = 0;
    uint16_t m_channel = 0;
    uint32_t m_type = 0;
    int m_status = VMS_EVENT_START;
    uint8_t m_priority = VMS_EVENT_NORMAL;
    uint8_t m_deviceType = VMS_EVENT_DEV_IPC;
    CJXTime m_timeS;
    CJXTime m_timeE;
    QString m_deviceName;
    QString m_channelName;
    QString m_address;
    uint32_t m_source = 0;
    uint16_t m_notes = 0;
    bool m_notify = false;
    bool m_writeLog = false;
    tag_EVTACT m_act;
};

// A handling note of one event: who wrote it, when, what.
class IVMSEventNote : public IVMSData
{
public:
    static IVMSEventNote* CreateObject() { return new IVMSEventNote(); }

    QString GetUser() const { return m_user; }
    void SetUser(const QString& user) { m_user = user; }
    QString GetNote() const { return m_note; }
    void SetNote(const QString& note) { m_note = note; }
    // Set by the store when it keeps the note.
    CJXTime& GetTime() { return m_time; }
    const CJXTime& GetTime() const { return m_time; }
    uint32_t GetEVTDeviceID() const { return m_evtDevice; }
    void SetEVTDeviceID(uint32_t id) { m_evtDevice = id; }
    uint32_t GetEventID() const { return m_event; }
    void SetEventID(uint32_t id) { m_event = id; }

    bool Exchange(QJsonObject& node, bool save) override;

protected:
    IVMSEventNote() : IVMSData(VMS_OBJ_EVENT_NOTE) {}
    ~IVMSEventNote() override = default;

private:
    QString m_user;
    QString m_note;
    CJXTime m_time;
    uint32_t m_evtDevice = 0;
    uint32_t m_event = 0;
};

// One note for several events of one event device.
class IVMSEventNote2 : public IVMSData
{
public:
    static IVMSEventNote2* CreateObject() { return new IVMSEventNote2(); }

    QString GetUser() const { return m_user; }
    void SetUser(const QString& user) { m_user = user; }
    QString GetNote() const { return m_note; }
    void SetNote(const QString& note) { m_note = note; }
    uint32_t GetEVTDeviceID() const { return m_evtDevice; }
    void SetEVTDeviceID(uint32_t id) { m_evtDevice = id; }
    void AppendEventId(uint32_t id) { m_events.insert(id); }
    const std::set<uint32_t>& GetEventID() const { return m_events; }

    bool Exchange(QJsonObject& node, bool save) override;

protected:
    IVMSEventNote2() : IVMSData(VMS_OBJ_EVENT_NOTE2) {}
    ~IVMSEventNote2() override = default;

private:
    QString m_user;
    QString m_note;
    uint32_t m_evtDevice = 0;
    std::set<uint32_t> m_events;
};

// Criteria of an event search; an empty set does not restrict.
class IVMSEventQuery : public IVMSData
{
public:
    enum HandleStatus : int { ANY = -1, UNHANDLED = 0, HANDLED = 1 };
    enum PriorityBits : int { URGENT_BIT = 1, IMPORTANT_BIT = 2, NORMAL_BIT = 4 };

    static IVMSEventQuery* CreateObject() { return new IVMSEventQuery(); }

    CJXTime& GetTimeS() { return m_timeS; }
    CJXTime& GetTimeE() { return m_timeE; }
    const CJXTime& GetTimeS() const { return m_timeS; }
    const CJXTime& GetTimeE() const { return m_timeE; }
    // The devices whose events are asked for, by their GUIDs (IVMSDataDEV::GetGUID).
    std::set<QString>& GetTableGuid() { return m_devices; }
    const std::set<QString>& GetTableGuid() const { return m_devices; }
    // Source numbers: the channel number of a video channel.
    std::set<uint32_t>& GetEventSRC() { return m_sources; }
    const std::set<uint32_t>& GetEventSRC() const { return m_sources; }
    std::set<uint32_t>& GetEventName() { return m_types; }
    const std::set<uint32_t>& GetEventName() const { return m_types; }
    int GetHandleStatus() const { return m_handle; }
    void SetHandleStatus(int status) { m_handle = status; }
    // 0 does not restrict.
    int GetPriorityMask() const { return m_priorityMask; }
    void SetPriorityMask(int mask) { m_priorityMask = mask; }

    bool Exchange(QJsonObject& node, bool save) override;

protected:
    IVMSEventQuery() : IVMSData(VMS_OBJ_EVENT_QUERY) {}
    ~IVMSEventQuery() override = default;

private:
    CJXTime m_timeS;
    CJXTime m_timeE;
    std::set<QString> m_devices;
    std::set<uint32_t> m_sources;
    std::set<uint32_t> m_types;
    int m_handle = ANY;
    int m_priorityMask = 0;
};
