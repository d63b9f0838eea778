#pragma once

#include "Dovrel/IVMSEvent.h"

#include <cstdint>
#include <map>
#include <vector>

class IVMSEventDEV;

// What a device's rule says of its events of one code on one channel.
struct EventRuleOutcome
{
    bool enabled = true;
    uint8_t priority = VMS_EVENT_NORMAL;
    tag_EVTACT act;
};

// The rules of the local server: which rules a device gets, and how an event a device hands over finds its
// rule.
namespace EventRuleBook {
// Video codes every channel gets a rule for, and device codes the device gets one for.
const std::vector<uint32_t>& VideoCodes();
const std::vector<uint32_t>& DeviceCodes();

// The channel id of the rule that an event of this type on this channel (from 1; 0 the device) falls
// under: alarm inputs 512 + n, network alarms 2000 + n, device events 0, video events the channel.
uint16_t RuleChanOf(uint32_t type, int channel);

// Adds the rules the device lacks for its video channels and alarm inputs (numbers from 1); answers
// whether anything was added. New rules are taken, urgent as the store's default urgency, and ask for the
// e-map and the pop-up.
bool AddMissingRules(IVMSEventDEV* record, const std::vector<int>& videoChannels,
                     const std::vector<int>& alarmInputs);

// The outcome of every rule of the record by key.
std::map<uint64_t, EventRuleOutcome> Outcomes(const IVMSEventDEV* record);
} // namespace EventRuleBook
