#pragma once

#include "Plimsa/TimeLineMarks.h"

#include <array>
#include <cstdint>

class CJXAlarmScheduleCfg;
class IVMSDataCHNRec;
class IVMSDataSCH;

// Record kinds of the schedule editors' lines: a record's schedule k is shown on the lines of kind k. The
// record-server editor labels them manual, event and schedule recording; the device editor Common, MD and
// Alarm.
enum class ScheduleLineKind : int { Kind0 = 0, Kind1 = 1, Kind2 = 2 };
constexpr int kScheduleLineKinds = 3;
constexpr int kScheduleDays = 7;

// Which minute a span's end falls in: a record-server span ends before its end minute, a device period
// includes the minute of its end second.
enum class SpanEnd { BeforeEndMinute, InEndMinute };

// The lines of a whole week, by day (0 Sunday) and kind.
using WeekLines = std::array<std::array<TimeLineMarks, kScheduleLineKinds>, kScheduleDays>;

namespace ScheduleSpanRules {
struct MinuteRange
{
    int first = 0;
    int last = 0;
};

// The minutes a span marks; false for a span that is drawn nowhere: a day above 6, a kind above 2, an end
// before the start, or one that ends before its first minute is whole (end below 60 seconds on a
// record-server line, start equal to end).
bool SpanToMinutes(uint32_t day, uint32_t kind, uint32_t start, uint32_t end, SpanEnd rule, MinuteRange* out);
// Copies the source day's three lines onto every day of the mask (bit d for day d); the source day may be
// among them.
void CopyDay(WeekLines& lines, int sourceDay, unsigned dayMask);
// A record built from a device schedule: a period goes, once per flag, into schedule 0 (Common),
// 1 (MD) or 2 (Alarm) as (day, start second, length in whole seconds).
void DeviceScheduleToRecord(const CJXAlarmScheduleCfg& schedule, IVMSDataCHNRec& record);
} // namespace ScheduleSpanRules
