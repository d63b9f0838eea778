#pragma once

#include "cell/video/RecordTimePeriod.h"

// How the playback page plays the selected window while a record-type filter or smart-search result is in
// force: inside the found periods at the concerned speed, outside at the non-concerned speed, or skipped.
namespace FocusVideoRule {
struct Input
{
    int seconds = 0;         // the window's second of the day
    int state = 0;           // its play state (1 playing, 2 paused)
    bool inPeriod = false;   // the second lies in a period
    bool pauseShown = false; // the pause button shows (the operator plays)
    bool skipNonFocus = false;
    int concernedSpeed = 1;
    int nonConcernedSpeed = 1;
    bool speedRead = false; // the window's speed could be read
    int speed = 1;
};

// How a jump's second is meant: the second itself, or the start of the first period after it.
enum JumpMode { JumpNone = 0, JumpGiven = 1, JumpNext = 2 };

struct Action
{
    bool pause = false;
    bool resume = false;
    int speed = 0; // a speed to set, 0 for none
    JumpMode jumpMode = JumpNone;
    int jumpSeconds = -1;
};

Action Decide(const Input& input, const RecordTimePeriods& periods);
// The start of the first period whose start or end lies in [from, to], walking in order and stopping at
// the first period that starts after to; -1 for none.
int FindPeriodAhead(const RecordTimePeriods& periods, int from, int to);
// The start of the first period that starts after the second; -1 for none.
int NextPeriodStart(const RecordTimePeriods& periods, int seconds);
} // namespace FocusVideoRule
