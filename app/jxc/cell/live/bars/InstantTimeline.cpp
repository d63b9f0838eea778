#include "cell/live/bars/InstantTimeline.h"

void InstantTimeline::AddSegment(int start, int end, int kind)
{
    if (start < 0 || start >= end)
        return;
    int at = m_segments.size();
    for (int i = 0; i < m_segments.size(); ++i) {
        if (m_segments[i].begin >= end && (i == 0 || m_segments[i - 1].end <= start)) {
            at = i;
            break;
        }
    }
    m_segments.insert(at, RecordTimePeriod{start, end, kind});
    m_begin = m_segments.first().begin;
    m_end = m_segments.last().end;
}

double InstantTimeline::Scale(int width) const
{
    return m_end - m_begin > 0 ? double(width) / (m_end - m_begin) : 0.0;
}

std::optional<int> InstantTimeline::SecondAt(int x, int width) const
{
    const double scale = Scale(width);
    if (scale <= 0)
        return std::nullopt;
    for (const RecordTimePeriod& segment : m_segments) {
        const int left = static_cast<int>((segment.begin - m_begin) * scale);
        const int right = static_cast<int>((segment.end - m_begin) * scale);
        // the time under the pointer on the shown range: x / scale alone is that only for a range that
        // starts at 0 (a replay's does), and would seek before the range of a bar whose range starts later
        if (x >= left && x <= right)
            return m_begin + static_cast<int>(x / scale);
    }
    return std::nullopt;
}
