#pragma once

#include <QMetaType>
#include <QVector>

// One marked span of recordings, in seconds from a begin time, and its kind (0 plain recording). Instant
// playback and the playback time line use them; they travel in queued signals.
struct RecordTimePeriod
{
    int begin = 0;
    int end = 0;
    int kind = 0;

    bool operator==(const RecordTimePeriod& other) const
    {
        return begin == other.begin && end == other.end && kind == other.kind;
    }
};
using RecordTimePeriods = QVector<RecordTimePeriod>;
// The playback page's name for one: start second, end second, type.
using RecordSegment = RecordTimePeriod;

Q_DECLARE_METATYPE(RecordTimePeriod)
