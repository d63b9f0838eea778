#include "Plimsa/TimeLineMarks.h"

#include <algorithm>

void TimeLineMarks::Mark(int first, int last, bool on)
{
    first = std::max(first, 0);
    last = std::min(last, kMinutes - 1);
    for (int minute = first; minute <= last; ++minute)
        m_minutes.set(static_cast<size_t>(minute), on);
}

std::vector<TimeLineMarks::Run> TimeLineMarks::Runs() const
{
    std::vector<Run> runs;
    int start = -1;
    for (int minute = 0; minute <= kMinutes; ++minute) {
        const bool marked = minute < kMinutes && m_minutes.test(static_cast<size_t>(minute));
        if (marked && start < 0)
            start = minute;
        else if (!marked && start >= 0) {
            runs.emplace_back(start, minute - 1);
            start = -1;
        }
    }
    return runs;
}

std::vector<std::pair<uint32_t, uint32_t>> TimeLineMarks::Spans() const
{
    std::vector<std::pair<uint32_t, uint32_t>> spans;
    for (const Run& run : Runs())
        spans.emplace_back(static_cast<uint32_t>(run.first) * 60, static_cast<uint32_t>(run.second + 1) * 60);
    return spans;
}
