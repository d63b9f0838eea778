#pragma once

#include <bitset>
#include <cstdint>
#include <utility>
#include <vector>

// The marked minutes of one 24-hour time line (0 .. 1439). Marking joins overlapping and adjacent stretches
// into one run, which is how periods drawn over each other merge.
class TimeLineMarks
{
public:
    static constexpr int kMinutes = 24 * 60;
    using Run = std::pair<int, int>; // first and last marked minute, both included

    // Marks (on) or clears minutes first .. last, clipped to the day; nothing when last < first.
    void Mark(int first, int last, bool on);
    void Fill() { m_minutes.set(); }
    void Clear() { m_minutes.reset(); }
    bool IsMarked(int minute) const { return minute >= 0 && minute < kMinutes && m_minutes.test(minute); }
    bool IsEmpty() const { return m_minutes.none(); }
    bool IsFull() const { return m_minutes.all(); }
    // Runs of marked minutes in time order.
    std::vector<Run> Runs() const;
    // The runs as spans of seconds of the day: minutes m1 .. m2 stand for m1 x 60 .. (m2 + 1) x 60, so the
    // whole day is 0 .. 86400 and a save and a load keep every period to the minute.
    std::vector<std::pair<uint32_t, uint32_t>> Spans() const;

    bool operator==(const TimeLineMarks& other) const { return m_minutes == other.m_minutes; }
    bool operator!=(const TimeLineMarks& other) const { return !(*this == other); }

private:
    std::bitset<kMinutes> m_minutes;
};
