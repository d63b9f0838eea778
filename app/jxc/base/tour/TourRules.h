#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The arithmetic of a tour: which window shows which channels, when a window moves on, and the stepping of
// a window's channel queue. No widgets, no records.
namespace TourRules {

// Tour kinds of a running tour record.
enum TourType : int { kTourSingleWindow = 1, kTourMultiWindow = 2, kTourMonitorTask = 3 };

// The tour bar's interval at set-up: what a group tour gives every channel unless the operator chose other.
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

// Turns a ring (front: the channel that comes next, back: the one shown) back: with n channels the front
// goes to the back n - 2 times, so that the next step shows the channel shown before the current one.
template <class Ring> void RotateBack(Ring& ring)
{
    for (std::size_t turns = ring.size() > 2 ? ring.size() - 2 : 0; turns > 0; --turns) {
        ring.push_back(ring.front());
        ring.pop_front();
    }
}

} // namespace TourRules
