#pragma once

#include <QString>

#include <cstdint>

class IVMSEvent;

// The decisions of the real-time event list, without widgets.
namespace EventListRules {
// Rows the list keeps at most; the oldest leaves for a new one.
constexpr int kMaxRows = 512;

// The device-type and urgency check boxes of the filter bar as they stand.
struct ArrivalFilter
{
    bool ipc = true;
    bool nvr = true;
    bool uvr = true;
    bool urgent = true;
    bool important = true;
    bool normal = true;
};
// Whether an arriving event is listed: a type or urgency with a box needs it checked; others pass.
bool Passes(const ArrivalFilter& filter, uint8_t deviceType, uint8_t priority);

// The filter text as a pattern: each word w of the text (split at white space) becomes ".*w.*", the
// words joined by "|"; an empty text gives an empty pattern.
QString BuildFilterPattern(const QString& text);

// The summary line of an event: start time, name, "channel_device" and urgency, six blanks apart.
QString FormatEventLine(const IVMSEvent* event);

// Header check state for n checked of rows: 2 all, 1 some, 0 none.
int HeaderCheckState(int checked, int rows);

// The type code whose alarm-preview configuration an event uses: people-counting levels take their
// counting rule's, crowd levels the crowd rule's.
uint32_t PreviewConfigType(uint32_t type);

// A note as the store receives it: every apostrophe doubled.
QString StoredNote(const QString& typed);
} // namespace EventListRules
