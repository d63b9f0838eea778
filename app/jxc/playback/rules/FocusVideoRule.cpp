/*
 * Decides, without touching a player, what a playback window should do next while only certain
 * periods matter. Decide first settles pause or resume, then follows one of two paths: skipping
 * jumps over everything outside the periods, while the other path changes speed at their edges. It
 * keeps no state, so the caller passes fresh input each time.
 */
#include "playback/rules/FocusVideoRule.h"

namespace FocusVideoRule {
namespace {
constexpr int kLastSecond = 86399;
constexpr int kPlaying = 1;
constexpr int kPaused = 2;
} // namespace

int FindPeriodAhead(const RecordTimePeriods& periods, int from, int to)
{
    // The early stop relies on periods ordered by begin; in an unordered list a later match would
    // be missed.
    for (const RecordTimePeriod& period : periods) {
        if (period.begin > to)
            break;
        if ((period.begin >= from && period.begin <= to) || (period.end >= from && period.end <= to))
            return period.begin;
    }
    return -1;
}

int NextPeriodStart(const RecordTimePeriods& periods, int seconds)
{
    for (const RecordTimePeriod& period : periods)
        if (period.begin > seconds)
            return period.begin;
    return -1;
}

Action Decide(const Input& input, const RecordTimePeriods& periods)
{
    Action action;
    const int s = input.seconds;
    if (s > kLastSecond)
        return action;
    // Resuming needs the pause button to show, so a window the operator paused stays paused.
    if (input.inPeriod) {
        action.resume = input.state == kPaused && input.pauseShown;
    } else if (input.state == kPlaying && input.skipNonFocus) {
        action.pause = true;
    } else if (input.state == kPaused && input.pauseShown && !input.skipNonFocus) {
        action.resume = true;
    }
    if (input.skipNonFocus) {
        if (input.speedRead && input.speed != input.concernedSpeed)
            action.speed = input.concernedSpeed;
        if (input.inPeriod) {
            for (const RecordTimePeriod& period : periods) {
                // Jumps to the period's end when the next step would pass it: at second 95 with
                // speed 8, a period ending at 100 matches because 100 < 103.
                if (period.begin <= s && s < period.end && period.end < s + input.concernedSpeed) {
                    action.jumpMode = JumpGiven;
                    action.jumpSeconds = period.end;
                }
            }
        } else {
            action.jumpMode = JumpNext;
            action.jumpSeconds = s;
        }
        return action;
    }
    int wanted = 0;
    if (input.inPeriod) {
        if (input.speedRead)
            wanted = input.concernedSpeed;
    } else {
        // Looks one step ahead at the fast speed: from second 100 at speed 16, a period 110 to 200
        // gives a jump to 110, so its start is not overrun.
        const int ahead = FindPeriodAhead(periods, s, s + input.nonConcernedSpeed);
        if (ahead > 0) {
            action.speed = input.concernedSpeed;
            action.jumpMode = JumpGiven;
            action.jumpSeconds = ahead;
            return action;
        }
        if (input.speedRead)
            wanted = input.nonConcernedSpeed;
    }
    // A speed is requested only when it differs from the current one; 0 leaves the window alone.
    if (wanted != 0 && wanted != input.speed)
        action.speed = wanted;
    return action;
}
} // namespace FocusVideoRule
