#pragma once

#include "JXBase/CJXTime.h"

// A time of day of a schedule period: hour, minute and second of a CJXTime whose date stays empty.
inline CJXTime JXTimeOfDay(int hour, int minute, int second)
{
    CJXTime time;
    time.SetHour(hour);
    time.SetMinute(minute);
    time.SetSecond(second);
    return time;
}

inline int JXSecondsOfDay(const CJXTime& time)
{
    return time.GetHour() * 3600 + time.GetMinute() * 60 + time.GetSecond();
}

// Weekdays of device schedules.
enum JXEmWeekday : int {
    JX_SUNDAY = 0,
    JX_MONDAY = 1,
    JX_TUESDAY = 2,
    JX_WEDNESDAY = 3,
    JX_THURSDAY = 4,
    JX_FRIDAY = 5,
    JX_SATURDAY = 6,
    JX_WEEKDAY_COUNT = 7,
};

// Record kinds a period of a device schedule enables; the values are the bits of the device's flag mask.
enum JXEmDefenseType : int {
    JX_DEFENSE_MD = 1,     // motion detection
    JX_DEFENSE_ALARM = 2,  // alarm input
    JX_DEFENSE_COMMON = 4, // regular recording
};
constexpr int kJXDefenseAll = JX_DEFENSE_MD | JX_DEFENSE_ALARM | JX_DEFENSE_COMMON;

// One period of a day of a device schedule: begin and end to the second, one enable flag per record kind.
class CJXTimePeriod
{
public:
    CJXTimePeriod() = default;
    CJXTimePeriod(const CJXTime& begin, const CJXTime& end, int flags)
        : m_begin(begin), m_end(end), m_flags(flags & kJXDefenseAll)
    {
    }

    CJXTime& GetBeginTime() { return m_begin; }
    const CJXTime& GetBeginTime() const { return m_begin; }
    CJXTime& GetEndtime() { return m_end; }
    const CJXTime& GetEndtime() const { return m_end; }
    bool IsEnabled(JXEmDefenseType kind) const { return (m_flags & kind) != 0; }
    void SetEnable(JXEmDefenseType kind, bool enabled)
    {
        m_flags = enabled ? m_flags | kind : m_flags & ~kind;
    }
    int GetFlags() const { return m_flags; }
    void SetFlags(int flags) { m_flags = flags & kJXDefenseAll; }

    bool operator==(const CJXTimePeriod& other) const
    {
        return m_begin == other.m_begin && m_end == other.m_end && m_flags == other.m_flags;
    }
    bool operator!=(const CJXTimePeriod& other) const { return !(*this == other); }

private:
    CJXTime m_begin;
    CJXTime m_end;
    int m_flags = 0;
};
