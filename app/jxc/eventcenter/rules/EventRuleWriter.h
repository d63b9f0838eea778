#pragma once

#include <cstdint>
#include <vector>

class IVMSEventCFG;
class IVMSEventDEV;

// How the rules page's rows go onto an event record: each rule of the category (and of the channel when
// chanIndex is not 0) takes the enabled flag, urgency, actions and preview channels of the first row with
// the same event code and, outside video rules, the same channel id.
namespace EventRuleWriter {
void CopyRows(IVMSEventDEV* record, uint32_t category, int chanIndex,
              const std::vector<const IVMSEventCFG*>& rows);
} // namespace EventRuleWriter
