#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// The arithmetic of a tour: which window shows which channels, when a window moves on, and the stepping of
// a window's channel queue. No widgets, no records.
namespace TourRules {

// Tour kinds of a running tour record.
enum TourType : int { kTourSingleWindow = 1, kTourMultiWindow = 2, kTourMonitorTask = 3 };

// Seconds a group tour gives every channel unless the operator chose other: the tour bar's first choice.
constexpr int kDefaultIntervalSeconds = 20;
// The step timer's period: how late a window may move on after its channel's interval.
constexpr int kStepMs = 500;
// The interval menu: the choices the operator has, in seconds.
constexpr int kIntervalChoices[] = {5, 20, 40, 60, 180, 300};

// A plan's entry: its task starts at that second of the day.
struct PlanEntry
{
    uint32_t taskId;
    int second;
};
constexpr int kSecondsPerDay = 24 * 60 * 60;

// The tasks whose start second lies after lastSecond and at or before nowSecond (seconds of the day; the
// span runs over midnight when now is below last, and is empty when they are equal). lastSecond -1: only
// those starting at nowSecond.
std::vector<uint32_t> DuePlanTasks(const std::vector<PlanEntry>& entries, int lastSecond, int nowSecond);

// (position of a channel in the group, window number) in the order the tour's channel list takes them.
// window >= 0: every channel to that window. window -1: spread over windowCount windows: with at least as
// many channels as windows, window i takes the channels i, i + n, i + 2n, ... going round the list until it
// comes back to channel i; with fewer, channel i goes to window i.
std::vector<std::pair<int, int>> Assign(int channelCount, int windowCount, int window);

// A window that shows its channel since shownSinceMs (-1: nothing shown yet) moves on at nowMs.
bool IsDue(int64_t shownSinceMs, int intervalSeconds, int64_t nowMs);

// One step of a window's queue (front: the channel shown) forward; a queue of one does not move.
template <class Queue> bool StepForward(Queue& queue)
{
    if (queue.size() < 2)
        return false;
    queue.push_back(queue.front());
    queue.pop_front();
    return true;
}

// One step back: the channel before the shown one comes to the front.
template <class Queue> bool StepBack(Queue& queue)
{
    if (queue.size() < 2)
        return false;
    queue.push_front(queue.back());
    queue.pop_back();
    return true;
}

} // namespace TourRules
