#pragma once

#include <QRect>
#include <QString>

#include <cstdint>

// The time of the time axis: year, month, day, a spare field, hour, minute, second, a spare field. The spare
// fields travel with the rest and are never read.
struct AxisTime
{
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t reserved3 = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t reserved7 = 0;

    int SecondsOfDay() const { return hour * 3600 + minute * 60 + second; }
};

// -1, 0 or 1 on (hour, minute, second).
int CompareTimeOfDay(const AxisTime& a, const AxisTime& b);
// -1, 0 or 1 on (year, month, day).
int CompareDate(const AxisTime& a, const AxisTime& b);

// Record kinds with colours of their own: 0 and 4 normal, 1 and 2 alarm.
struct AxisRecord
{
    int32_t kind = 0;
    AxisTime start;
    AxisTime end;
};

constexpr int kAxisBlockRecords = 512;

// The recordings of one window; blocks are handed over as an array, each with its full room.
struct AxisRecordBlock
{
    int32_t channel = 0;
    uint16_t count = 0;
    AxisRecord records[kAxisBlockRecords];
};

struct AxisSegment
{
    bool valid = false;
    int32_t window = 0;
    int32_t kind = 0;
    AxisTime start;
    AxisTime end;
    QRect rect;
};

struct AxisTimeRange
{
    AxisTime start;
    AxisTime end;
};

struct AxisWindowEntry
{
    int32_t window = 0;
    QString name;
};

using AxisSeekCallback = void (*)(int32_t window, const AxisTime* time, void* user);
