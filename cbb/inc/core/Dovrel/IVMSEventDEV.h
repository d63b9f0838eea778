#pragma once

#include "Dovrel/IVMSData.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/VMSObjectType.h"

#include <QString>

#include <cstdint>
#include <map>

// Groups of event codes, the top byte of a code and of a rule key.
enum RuleCategory : uint32_t { RULE_CAT_DEVICE = 1, RULE_CAT_ALARM = 2, RULE_CAT_VIDEO = 3 };

// Channel ids of rules that are not video channels: alarm input n has id 512 + n, network alarm n 2000 + n.
constexpr uint16_t kAlarmInChanBase = 512;
constexpr uint16_t kNetAlarmChanBase = 2000;
constexpr uint32_t kAlarmInEventCode = 0x02000001;
constexpr uint32_t kNetAlarmEventCode = 0x02010001;

// One event rule of a device: whether the events of one code on one channel are taken, their urgency, the
// linkage actions they trigger and the channels whose live video the alarm preview opens.
class IVMSEventCFG : public IVMSData
{
public:
    static IVMSEventCFG* CreateObject() { return new IVMSEventCFG(); }

    uint32_t GetEvent() const { return m_event; }
    void SetEvent(uint32_t code) { m_event = code; }
    uint16_t GetChanID() const { return m_chan; }
    void SetChanID(uint16_t chan) { m_chan = chan; }
    bool IsEnabled() const { return m_enabled; }
    void Enable(bool enabled) { m_enabled = enabled; }
    uint8_t GetPriority() const { return m_priority; }
    void SetPriority(uint8_t priority) { m_priority = priority; }
    tag_EVTACT& GetEventACT() { return m_act; }
    const tag_EVTACT& GetEventACT() const { return m_act; }
    void SetEventACT(const tag_EVTACT& act) { m_act = act; }
    uint8_t GetACTSound() const { return m_act.sound; }
    bool IsACTEmail() const { return m_act.email; }
    bool IsACTEmap() const { return m_act.emap; }
    uint32_t GetACTTask() const { return m_act.cruiseTask; }
    // "device_channel" items joined by ",", at most four; a null text when the rule has no alarm preview (an
    // empty one is a preview of no channels), kept apart through a save.
    QString GetAlarmPreview() const { return m_preview; }
    void SetAlarmPreview(const QString& preview) { m_preview = preview; }

    uint64_t GetKey() const { return MakeKey(m_event, m_chan); }
    // The key of a rule: the event code in the low 32 bits (its category in bits 24 to 31), the channel id
    // above.
    static uint64_t MakeKey(uint32_t code, uint16_t chan) { return IVMSEvent::GetEventID(code, chan); }
    static uint32_t CategoryOf(uint64_t key) { return uint32_t(key >> 24) & 0xFF; }

    bool Exchange(QJsonObject& node, bool save) override;

protected:
    IVMSEventCFG() : IVMSData(VMS_OBJ_EVENT_CFG) {}
    ~IVMSEventCFG() override = default;

private:
    uint32_t m_event = 0;
    uint16_t m_chan = 0;
    bool m_enabled = true;
    uint8_t m_priority = VMS_EVENT_NORMAL;
    tag_EVTACT m_act;
    QString m_preview;
};

// The event record of one device (its id is the device's): the device's rules by key.
class IVMSEventDEV : public IVMSData
{
public:
    using Table = std::map<uint64_t, IVMSEventCFG*>;

    static IVMSEventDEV* CreateObject() { return new IVMSEventDEV(); }

    // The rules by key; each holds one reference that the record owns.
    const Table& GetTable() const { return m_rules; }
    // Keeps a reference to the rule, in place of one with the same key.
    void SetRule(IVMSEventCFG* rule);
    IVMSEventCFG* FindRule(uint32_t code, uint16_t chan) const;
    // The rule of a key (IVMSEvent::GetEventID), or null.
    IVMSEventCFG* GetConfig(uint64_t key) const
    {
        const auto it = m_rules.find(key);
        return it == m_rules.end() ? nullptr : it->second;
    }
    void ClearRules();

    bool Exchange(QJsonObject& node, bool save) override;
    int GetRelateObjectNum() const override { return 1; }
    uint32_t GetRelateObjectID(int index) const override
    {
        return index == 0 ? static_cast<uint32_t>(VMS_OBJ_DEV) : 0u;
    }
    uint32_t GetRelateDataID(uint32_t objectType) const override
    {
        return objectType == VMS_OBJ_DEV ? GetID() : 0;
    }

protected:
    IVMSEventDEV() : IVMSData(VMS_OBJ_EVENT_DEV) {}
    ~IVMSEventDEV() override { ClearRules(); }

private:
    Table m_rules;
};
