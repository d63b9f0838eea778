/*
 * Copies the settings of edited rows onto the matching rules already in an event record; it adds
 * and removes no rules, and a rule without a matching row keeps its values.
 */
#include "eventcenter/rules/EventRuleWriter.h"

#include "Dovrel/IVMSEventDEV.h"

namespace EventRuleWriter {
void CopyRows(IVMSEventDEV* record, uint32_t category, int chanIndex,
              const std::vector<const IVMSEventCFG*>& rows)
{
    if (!record)
        return;
    for (const auto& entry : record->GetTable()) {
        IVMSEventCFG* rule = entry.second;
        if (IVMSEventCFG::CategoryOf(entry.first) != category)
            continue;
        if (chanIndex != 0 && rule->GetChanID() != chanIndex)
            continue;
        for (const IVMSEventCFG* row : rows) {
            if (!row || row->GetEvent() != rule->GetEvent())
                continue;
            // Video rows may come from another channel, so their id is not compared. Elsewhere the
            // id separates rules with the same event code.
            if (category != RULE_CAT_VIDEO && row->GetChanID() != rule->GetChanID())
                continue;
            rule->Enable(row->IsEnabled());
            rule->SetPriority(row->GetPriority());
            rule->SetEventACT(row->GetEventACT());
            rule->SetAlarmPreview(row->GetAlarmPreview());
            break;
        }
    }
}
} // namespace EventRuleWriter
