#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class IVMSEvent;

// The vocabulary of event types: names, start and end icons, source device types and urgencies, as the
// operator sees them. No state.

// Every type code with a name, ascending.
std::vector<uint32_t> EventTypeCodes();
// Translated name of a type code, "--" translated for a code without a name.
QString EventTypeName(uint32_t type);
// Resource path of the start icon (status 1) or end icon (any other status); empty without an icon.
QString EventTypeIconPath(uint32_t type, int status);
// Translated device type of the event's source; empty for a null event.
QString DeviceTypeName(const IVMSEvent* event);
// Translated urgency; empty for a null event or an urgency outside urgent, important and normal.
QString EventUrgencyName(const IVMSEvent* event);
