/*
 * Turns schedule spans in seconds of a day into minutes of the week's lines, copies one day's
 * lines to other days, and builds a record from a device schedule. The functions share no state.
 * SpanToMinutes takes a start and an end, while the record built here stores a start and a length.
 */
#include "record/rules/ScheduleSpanRules.h"

#include "Dovrel/IVMSDataCHNRec.h"
#include "Dovrel/IVMSDataSCH.h"
#include "JXConfig/CJXAlarmScheduleCfg.h"

namespace ScheduleSpanRules {
namespace {
constexpr JXEmDefenseType kKindFlags[kScheduleLineKinds] = {JX_DEFENSE_COMMON, JX_DEFENSE_MD,
                                                            JX_DEFENSE_ALARM};
} // namespace

bool SpanToMinutes(uint32_t day, uint32_t kind, uint32_t start, uint32_t end, SpanEnd rule, MinuteRange* out)
{
    if (day >= kScheduleDays || kind >= kScheduleLineKinds || end < start)
        return false;
    const int first = static_cast<int>(start / 60);
    // A span from 0 to 3600 marks minutes 0 to 59 with BeforeEndMinute and reaches minute 60 with
    // InEndMinute.
    const int last = static_cast<int>(end / 60) - (rule == SpanEnd::BeforeEndMinute ? 1 : 0);
    if (last < first || first >= TimeLineMarks::kMinutes)
        return false;
    // An end beyond the day is cut to its last minute, and a null out only asks whether the span
    // is drawn.
    if (out)
        *out = {first, last < TimeLineMarks::kMinutes ? last : TimeLineMarks::kMinutes - 1};
    return true;
}

void CopyDay(WeekLines& lines, int sourceDay, unsigned dayMask)
{
    if (sourceDay < 0 || sourceDay >= kScheduleDays)
        return;
    const std::array<TimeLineMarks, kScheduleLineKinds> source = lines[sourceDay];
    for (int day = 0; day < kScheduleDays; ++day) {
        if (dayMask & (1u << day))
            lines[day] = source;
    }
}

void DeviceScheduleToRecord(const CJXAlarmScheduleCfg& schedule, IVMSDataCHNRec& record)
{
    for (int day = 0; day < kScheduleDays; ++day) {
        for (int i = 0; i < schedule.GetPeriodCount(day); ++i) {
            const CJXTimePeriod* period = schedule.GetPeriod(day, i);
            const uint32_t start = static_cast<uint32_t>(JXSecondsOfDay(period->GetBeginTime()));
            // A period from 08:00:00 to 08:30:00 gives start 28800 and length 1800.
            const int64_t length =
                (period->GetEndtime().GetTicks() - period->GetBeginTime().GetTicks()) / 1000;
            for (int kind = 0; kind < kScheduleLineKinds; ++kind) {
                if (period->IsEnabled(kKindFlags[kind]))
                    record.GetSchedule(kind)->Add(day, start, static_cast<int32_t>(length));
            }
        }
    }
}
} // namespace ScheduleSpanRules
