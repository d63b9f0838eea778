/*
 * Works out from plain numbers which window takes which channels and which plan entries have come
 * due, keeping no state between calls.
 */
#include "base/tour/TourRules.h"

namespace TourRules {

std::vector<std::pair<int, int>> Assign(int channelCount, int windowCount, int window)
{
    std::vector<std::pair<int, int>> assigned;
    if (channelCount <= 0)
        return assigned;
    if (window >= 0) {
        for (int i = 0; i < channelCount; ++i)
            assigned.emplace_back(i, window);
        return assigned;
    }
    if (windowCount <= 0)
        return assigned;
    // Handled apart because positions below stay under channelCount: a window number at or above
    // it would not come round again and the loop would not end.
    if (channelCount < windowCount) {
        for (int i = 0; i < channelCount; ++i)
            assigned.emplace_back(i, i);
        return assigned;
    }
    for (int w = 0; w < windowCount; ++w) {
        int position = w;
        // With 5 channels and 2 windows, window 0 takes 0, 2, 4, 1, 3 and window 1 takes 1, 3, 0,
        // 2, 4.
        do {
            assigned.emplace_back(position, w);
            position = (position + windowCount) % channelCount;
        } while (position != w);
    }
    return assigned;
}

std::vector<uint32_t> DuePlanTasks(const std::vector<PlanEntry>& entries, int lastSecond, int nowSecond)
{
    std::vector<uint32_t> due;
    for (const PlanEntry& entry : entries) {
        // Over midnight, from 86390 to 5, entries at 86395 and at 3 are both due.
        bool inSpan = false;
        if (lastSecond == nowSecond)
            inSpan = false; // a second tick within the same second: its starts have gone already
        else if (lastSecond < 0)
            inSpan = entry.second == nowSecond;
        else if (lastSecond < nowSecond)
            inSpan = entry.second > lastSecond && entry.second <= nowSecond;
        else
            inSpan = entry.second > lastSecond || entry.second <= nowSecond;
        if (inSpan)
            due.push_back(entry.taskId);
    }
    return due;
}

} // namespace TourRules
