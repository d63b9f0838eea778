#pragma once

#include "JXConfig/CJXTimePeriod.h"

#include <array>

class CJXAlarmScheduleCfg;

// The time-period dialog's decisions: the rows it edits of one day, which rows are refused, and how a save
// writes the rows into the ticked days.
namespace TimePeriodRules {
constexpr int kRows = 6;
constexpr unsigned kAllDays = 0x7F;

// Which time edit last had the keyboard focus.
enum class FocusedEdit { None = 0, Begin = 1, End = 2 };

struct Row
{
    CJXTime begin;
    CJXTime end;
    int flags = 0; // JXEmDefenseType bits
    bool operator==(const Row& other) const
    {
        return begin == other.begin && end == other.end && flags == other.flags;
    }
};
using Rows = std::array<Row, kRows>;

// The first six periods of the day; rows without a period stay 00:00:00 and unticked.
Rows LoadRows(const CJXAlarmScheduleCfg& schedule, int day);
// The first row (0 .. 5) whose begin is later than its end, or -1. Equal times pass; flags, order and
// overlaps are not looked at.
int FirstRefusedRow(const Rows& rows);
// Writes one kind's flag of a row into period `row` of the day, and the row's begin and end (hour, minute and
// second only); the period's other flags and the rest of its times stay.
void SavePeriod(const Row& value, JXEmDefenseType kind, int day, int row, CJXAlarmScheduleCfg& schedule);
// Writes the rows into the first six periods of every day in the mask (bit d for day d), topping a shorter
// day up to six periods first, by SavePeriod for each kind of kindMask (JXEmDefenseType bits: the kinds
// whose column heading shows) in the order Common, MD, Alarm; periods after the sixth are kept. The dialog
// has refused reversed rows (FirstRefusedRow) before.
void SaveRows(const Rows& rows, unsigned dayMask, int kindMask, CJXAlarmScheduleCfg& schedule);
// The days ticked after "all days" was clicked (the edited day 0 .. 6): every day or only the edited one,
// which is always ticked.
unsigned TickAllDays(int editedDay, bool checked);
// The time "default time" gives the focused edit: 00:00:00 for a begin, 23:59:59 for an end.
CJXTime DefaultTime(FocusedEdit edit);
} // namespace TimePeriodRules
