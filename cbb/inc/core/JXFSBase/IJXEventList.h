#pragma once

#include <cstdint>
#include <vector>

// One event a device logged (28 bytes). Time is a packed local date-time (RADEVI).
struct JXDeviceEventRecord
{
    uint16_t source;      // 0: the event's channel, from 0 (its low byte is the channel's bit in a search)
    uint8_t reserved2[3]; // 2
    uint8_t code;         // 5: 1 an alarm input, a smart target code (32-50), else the event's own code
    uint8_t channel;      // 6: from 0
    uint8_t alarmIn;      // 7: alarm input, from 0
    uint32_t mask;        // 8: the event's bit in plain event searches
    uint32_t time;        // 12: packed local date-time
    uint16_t subSecond;   // 16: milliseconds
    uint8_t reserved18[10];
};
static_assert(sizeof(JXDeviceEventRecord) == 28, "event record layout");

// The events an event search found, in order.
class IJXEventList
{
public:
    void Add(const JXDeviceEventRecord& event) { m_events.push_back(event); }
    int GetCount() const { return static_cast<int>(m_events.size()); }
    bool IsEmpty() const { return m_events.empty(); }
    // Null beyond the list.
    const JXDeviceEventRecord* GetAt(int index) const
    {
        return index >= 0 && index < GetCount() ? &m_events[static_cast<size_t>(index)] : nullptr;
    }
    void RemoveAll() { m_events.clear(); }
    std::vector<JXDeviceEventRecord>::const_iterator begin() const { return m_events.begin(); }
    std::vector<JXDeviceEventRecord>::const_iterator end() const { return m_events.end(); }

private:
    std::vector<JXDeviceEventRecord> m_events;
};
