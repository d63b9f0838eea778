#pragma once

#include "cell/video/RecordTimePeriod.h"

#include <optional>

// The recorded stretches an instant playback bar draws, in time order, and where a point of the bar
// falls on them. Plain arithmetic for the bar widget.
class InstantTimeline
{
public:
    // Ignored for a negative start or an empty or reversed span.
    void AddSegment(int start, int end, int kind);
    // Begin and end keep their values.
    void Clear() { m_segments.clear(); }
    int Begin() const { return m_begin; }
    int End() const { return m_end; }
    const RecordTimePeriods& Segments() const { return m_segments; }
    // Pixels per second on a bar this wide; 0 while the span is empty.
    double Scale(int width) const;
    // The second at x on a bar this wide when x lies on a stretch (ends included).
    std::optional<int> SecondAt(int x, int width) const;

private:
    int m_begin = 0;
    int m_end = 0;
    RecordTimePeriods m_segments;
};
