#pragma once

#include <QString>

#include <cstdint>

class IVMSEventCFG;

// Texts of the rule table: each rule's event name, urgency and actions.
namespace EventRuleTexts {
// The translation key of a rule's event code; empty for a code the table does not list.
QString NameKey(uint32_t code);
// The event name of a rule: its key translated, with the input's number for alarm inputs (id - 512) and
// network alarms (id - 2000); a code the table does not list shows as its hexadecimal code.
QString EventRuleName(uint32_t code, uint16_t chanId);
// "K5006_Urgent", "K5007_Important" or "K5008_Normal" translated; empty for any other priority.
QString UrgencyText(int priority);
// The names of the rule's actions joined by "/", or "N/A".
QString ActionText(const IVMSEventCFG* rule);
} // namespace EventRuleTexts
