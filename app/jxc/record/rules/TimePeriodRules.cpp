/*
 * Carries one day's periods from a schedule into a fixed set of rows and writes the rows back into
 * the chosen days. SavePeriod does not compare begin with end, so FirstRefusedRow has to run
 * before SaveRows.
 */
#include "record/rules/TimePeriodRules.h"

#include "JXConfig/CJXAlarmScheduleCfg.h"

namespace TimePeriodRules {
Rows LoadRows(const CJXAlarmScheduleCfg& schedule, int day)
{
    Rows rows;
    for (int i = 0; i < schedule.GetPeriodCount(day) && i < kRows; ++i) {
        const CJXTimePeriod* period = schedule.GetPeriod(day, i);
        rows[static_cast<size_t>(i)] = {period->GetBeginTime(), period->GetEndtime(), period->GetFlags()};
    }
    return rows;
}

int FirstRefusedRow(const Rows& rows)
{
    for (int i = 0; i < kRows; ++i) {
        const Row& row = rows[static_cast<size_t>(i)];
        if (row.begin.GetTicks() > row.end.GetTicks())
            return i;
    }
    return -1;
}

void SavePeriod(const Row& value, JXEmDefenseType kind, int day, int row, CJXAlarmScheduleCfg& schedule)
{
    CJXTimePeriod* period = schedule.GetPeriod(day, row);
    if (!period)
        return;
    // An unticked kind is written too, which clears its bit in the period.
    period->SetEnable(kind, (value.flags & kind) != 0);
    // Both times are references into the period, so the setters change the schedule in place.
    CJXTime& begin = period->GetBeginTime();
    begin.SetHour(value.begin.GetHour());
    begin.SetMinute(value.begin.GetMinute());
    begin.SetSecond(value.begin.GetSecond());
    CJXTime& end = period->GetEndtime();
    end.SetHour(value.end.GetHour());
    end.SetMinute(value.end.GetMinute());
    end.SetSecond(value.end.GetSecond());
}

void SaveRows(const Rows& rows, unsigned dayMask, int kindMask, CJXAlarmScheduleCfg& schedule)
{
    for (int day = 0; day < JX_WEEKDAY_COUNT; ++day) {
        if (!(dayMask & (1u << day)))
            continue;
        // A day with two periods gets four more, so that SavePeriod finds a period for each of the
        // rows 0 to 5.
        for (int n = schedule.GetPeriodCount(day); n < kRows; ++n)
            schedule.AddPeriod(day, new CJXTimePeriod());
        for (int i = 0; i < kRows; ++i) {
            // The times travel with the flags: when no kind is in the mask, the row's begin and
            // end are not written either.
            for (JXEmDefenseType kind : {JX_DEFENSE_COMMON, JX_DEFENSE_MD, JX_DEFENSE_ALARM}) {
                if (kindMask & kind)
                    SavePeriod(rows[static_cast<size_t>(i)], kind, day, i, schedule);
            }
        }
    }
}

unsigned TickAllDays(int editedDay, bool checked)
{
    // Day 2 gives the mask 4; a day outside the week gives 0 instead of an invalid shift.
    const unsigned edited = editedDay >= 0 && editedDay < JX_WEEKDAY_COUNT ? 1u << editedDay : 0u;
    return checked ? kAllDays : edited;
}

CJXTime DefaultTime(FocusedEdit edit)
{
    return edit == FocusedEdit::End ? JXTimeOfDay(23, 59, 59) : JXTimeOfDay(0, 0, 0);
}
} // namespace TimePeriodRules
