#pragma once

#include "JXConfig/CJXAlarmScheduleCfg.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// Kinds of recording; the numbers are the record types that searches report.
enum RecordKind : int {
    kRecordRegular = 0,
    kRecordAlarm = 1,
    kRecordMotion = 2,
    kRecordSmart = 0x21, // intelligent (smart) event recording
};

// Bits of a search's record type mask (0xFFFF: every kind).
enum RecordKindBit : int {
    kRecordBitRegular = 0x1,
    kRecordBitAlarm = 0x2,
    kRecordBitMotion = 0x4,
    kRecordBitSmart = 0x8,
};

// What a smart recording caught: the smart search kind that finds it.
enum SmartTarget : int {
    kTargetNone = 0,
    kCrossesLine = 2, // smart search kinds that find the moving box by a drawn line or area
    kEntersRegion = 3,
    kTargetHuman = 10,
    kTargetVehicle = 11,
    kTargetBike = 12,
};

// An event a device logged while recording: an alarm input, motion, or a smart event with its target.
struct RecordEvent
{
    int channel = 0;
    qint64 timeMs = 0;
    uint32_t mask = 0; // the event's bit in plain event searches (0: found by its code only)
    int code = 0;      // 1 alarm input, 0 motion, smart events: the target code (32-48)
};

// Event bits of plain searches and the smart codes of the events devsim logs.
enum RecordEventBits : uint32_t {
    kEventBitAlarmIn = 0x2,
    kEventBitMotion = 0x4,
    kEventBitLineCrossing = 0x8,
    kEventBitIntrusion = 0x10,
};

// Times are "naive" local milliseconds: the device clock's calendar fields counted as if they were UTC,
// so that a day always has 86,400 seconds.
qint64 NaiveMs(const QDateTime& local);
QDateTime NaiveToDateTime(qint64 ms); // a QDateTime in UTC carrying the local fields

// One recorded stretch of a channel: one record file. End is exclusive.
struct RecordSegment
{
    int channel = 0; // from 1
    int stream = 1;  // 1 main, 2 sub
    qint64 beginMs = 0;
    qint64 endMs = 0;
    int kind = kRecordRegular;
    int target = kTargetNone; // smart recordings only
    bool Contains(qint64 ms) const { return ms >= beginMs && ms < endMs; }
};

// A stored alarm picture: a snapshot of the channel at one moment of an event recording.
struct RecordPictureInfo
{
    int channel = 0;
    qint64 timeMs = 0;
    int kind = kRecordAlarm;
};

// The recordings of one device: a schedule made up per channel and day from a fixed seed, so that the same
// device always has the same recordings and nothing needs storing. Main and sub stream record the same
// stretches, but on different days; today's recordings end at the device clock's "now".
class RecordSchedule
{
public:
    static constexpr int kFps = 25;
    static constexpr int kFrameMs = 1000 / kFps;
    static constexpr int kLastSecondOfDay = 86399;
    // Stored alarm pictures: one at the start of an event recording and one every this many seconds.
    static constexpr int kPictureEverySec = 300;

    static constexpr int kLongestFileSec = 3600;

    // gapless: every day records without a break, so that the last minutes before "now" are always there.
    // longestFileSec: the longest recording file (tests that download whole files keep them short).
    RecordSchedule(int deviceIndex, int channels, int daysBack, bool gapless = false,
                   int longestFileSec = kLongestFileSec);

    int Channels() const { return m_channels; }
    // Recordings of one channel, stream and day, in time order.
    std::vector<RecordSegment> Day(int channel, int stream, const QDate& day, qint64 nowMs) const;
    bool HasDay(int channel, int stream, const QDate& day, qint64 nowMs) const;
    // Every recording of the channels that overlaps [fromMs, toMs), ordered by begin, then channel.
    std::vector<RecordSegment> Find(const std::vector<int>& channels, int stream, int kindMask, qint64 fromMs,
                                    qint64 toMs, qint64 nowMs) const;
    // Stored pictures of the channels in [fromMs, toMs], in time order.
    std::vector<RecordPictureInfo> FindPictures(const std::vector<int>& channels, int kindMask, qint64 fromMs,
                                                qint64 toMs, qint64 nowMs) const;
    // The recording of the channel and stream that holds the moment, or false.
    bool SegmentAt(int channel, int stream, qint64 ms, qint64 nowMs, RecordSegment* out) const;

    // Events of the channels in [fromMs, toMs], in time order: one at the start of every alarm, motion and
    // smart recording and one every kEventEverySec after. A smart recording logs smart motion, line crossing
    // or intrusion events (by its start second), with the code of its target.
    std::vector<RecordEvent> FindEvents(const std::vector<int>& channels, qint64 fromMs, qint64 toMs,
                                        qint64 nowMs) const;
    static constexpr int kEventEverySec = 120;
    // Whether a plain search mask or a smart code asked for finds the event: values 32-50 are smart codes,
    // anything else is a mask of event bits.
    static bool EventMatches(const RecordEvent& event, uint32_t asked);

    // Whether the box of the picture moves at that moment (it does in motion and smart recordings).
    static bool BoxMoves(const RecordSegment& segment)
    {
        return segment.kind == kRecordMotion || segment.kind == kRecordSmart;
    }
    // Left edge of the box as a share of the room it has (0 left, 1 right) for frame index of the day.
    static double BoxPosition(int64_t frameOfDay, bool moving);
    // Whether the box lies in the area during that second: area is a grid of 128 x 64 cells over the
    // picture, one bit a cell, row by row, bit (column % 8) of byte row * 16 + column / 8; an empty grid is
    // the whole picture.
    static bool BoxInArea(int secondOfDay, const uint8_t* area);
    // Points of a drawn line or area: x and y in parts of kPointScale of the picture's width and height.
    static constexpr int kPointScale = 10000;
    static constexpr int kLineBytes = 16;   // the two ends
    static constexpr int kRegionBytes = 32; // four corners in order
    // Whether the box's centre crosses the line (x1, y1, x2, y2) during that second.
    static bool BoxCrossesLine(int secondOfDay, const int32_t* line);
    // Whether the box's centre lies inside the area of four corners (x, y each) during that second.
    static bool BoxInRegion(int secondOfDay, const int32_t* corners);
    // Seconds of [fromMs, toMs) in which a smart search of that kind finds activity: kind 1 any motion
    // (in the grid area), 2 the box crossing the line, 3 the box inside the area of four corners (geometry
    // as above), 10 humans, 11 vehicles, 12 bikes. Offsets in seconds from fromMs.
    std::vector<int> SmartActivity(int channel, int kind, const uint8_t* area, qint64 fromMs, qint64 toMs,
                                   qint64 nowMs) const;

    // File names of recordings and pictures as searches report them; parsing checks only the form.
    static QString FileName(const RecordSegment& segment);
    static bool ParseFileName(const QString& name, RecordSegment* out);
    static QString PictureName(const RecordPictureInfo& picture);
    static bool ParsePictureName(const QString& name, RecordPictureInfo* out);
    // The recording a searched file name stands for: the same channel, stream, begin and kind, and an end
    // no later than the recording's (today's last recording grows while the device records).
    bool ResolveFile(const QString& name, qint64 nowMs, RecordSegment* out) const;
    bool ResolvePicture(const QString& name, qint64 nowMs, RecordPictureInfo* out) const;

    // The channel's stream (1 main, 2 sub) records these files every day of its range instead of its made-up
    // ones: spans of seconds of the day (begin, end exclusive; regular recordings), in any order, one
    // inside another allowed. No spans: the made-up recordings again.
    void GiveDay(int channel, int stream, std::vector<std::pair<int, int>> spans);

    // From sinceMs on, the channel records only what its weekly schedule turns on at the second a recording
    // begins: regular recordings need a regular period, motion and smart ones a motion period, alarm ones an
    // alarm period. Recordings that began before stay as they were.
    void FollowSchedule(int channel, qint64 sinceMs, const CJXAlarmScheduleCfg& schedule);

    static constexpr int kGridColumns = 128;
    static constexpr int kGridRows = 64;
    static constexpr int kAreaBytes = kGridColumns * kGridRows / 8;

private:
    std::vector<RecordSegment> MakeDay(int channel, const QDate& day) const;
    uint64_t Seed(int channel, const QDate& day, uint64_t salt) const;
    bool Scheduled(const RecordSegment& segment) const;

    struct Followed
    {
        qint64 sinceMs = 0;
        CJXAlarmScheduleCfg schedule;
    };
    std::map<int, Followed> m_followed; // by channel
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> m_given; // by channel and stream

    int m_deviceIndex;
    int m_channels;
    int m_daysBack;
    bool m_gapless;
    int m_shortestFileSec;
    int m_fileSpreadSec;
};
