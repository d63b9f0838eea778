/*
 * Builds the default event rules of a device and turns its stored rules into a plain lookup table.
 * AddMissingRules adds enabled rules for device codes, video channels and alarm inputs without
 * touching those the record has, and Outcomes copies what each rule decides under the record's own
 * key.
 */
#include "EventRuleBook.h"

#include "CEventStore.h"

#include "Dovrel/IVMSEventDEV.h"
#include "JXBase/RefPtr.h"

namespace EventRuleBook {
const std::vector<uint32_t>& VideoCodes()
{
    // Video loss, motion, video shelter, line crossing, area intrusion.
    static const std::vector<uint32_t> codes = {0x03010001, 0x03010002, 0x03010003, 0x03030001, 0x03030002};
    return codes;
}

const std::vector<uint32_t>& DeviceCodes()
{
    // Online, offline, disk full, disk error.
    static const std::vector<uint32_t> codes = {0x01000001, 0x01000002, 0x01000004, 0x01000006};
    return codes;
}

// The two alarm codes are tested before the category, so they keep their own number ranges: alarm
// input 3 gives 515, network alarm 2 gives 2002.
uint16_t RuleChanOf(uint32_t type, int channel)
{
    const uint32_t category = type >> 24;
    if (type == kAlarmInEventCode)
        return uint16_t(kAlarmInChanBase + channel);
    if (type == kNetAlarmEventCode)
        return uint16_t(kNetAlarmChanBase + channel);
    if (category == RULE_CAT_DEVICE)
        return 0;
    return uint16_t(channel);
}

namespace {
// An existing rule for the code and channel is left alone, even a disabled one, so running this
// again keeps the user's settings.
bool AddRule(IVMSEventDEV* record, uint32_t code, uint16_t chan)
{
    if (record->FindRule(code, chan))
        return false;
    RefPtr<IVMSEventCFG> rule(IVMSEventCFG::CreateObject());
    rule->SetEvent(code);
    rule->SetChanID(chan);
    rule->Enable(true);
    rule->SetPriority(uint8_t(EventPriorityOf(code)));
    record->SetRule(rule.get());
    return true;
}
} // namespace

bool AddMissingRules(IVMSEventDEV* record, const std::vector<int>& videoChannels,
                     const std::vector<int>& alarmInputs)
{
    if (!record)
        return false;
    bool added = false;
    // AddRule stands left of the || so that it runs for every code; the other way round, the first
    // rule added would stop the rest.
    for (uint32_t code : DeviceCodes())
        added = AddRule(record, code, 0) || added;
    for (int channel : videoChannels) {
        for (uint32_t code : VideoCodes())
            added = AddRule(record, code, uint16_t(channel)) || added;
    }
    for (int input : alarmInputs)
        added = AddRule(record, kAlarmInEventCode, RuleChanOf(kAlarmInEventCode, input)) || added;
    return added;
}

std::map<uint64_t, EventRuleOutcome> Outcomes(const IVMSEventDEV* record)
{
    // Copies of the values, so the table can be used apart from the record; no record gives an
    // empty table.
    std::map<uint64_t, EventRuleOutcome> outcomes;
    if (!record)
        return outcomes;
    for (const auto& entry : record->GetTable()) {
        EventRuleOutcome outcome;
        outcome.enabled = entry.second->IsEnabled();
        outcome.priority = entry.second->GetPriority();
        outcome.act = entry.second->GetEventACT();
        outcomes[entry.first] = outcome;
    }
    return outcomes;
}
} // namespace EventRuleBook
