#pragma once

#include "cell/video/RecordTimePeriod.h"

#include <QVector>

#include <array>
#include <cstdint>

class CJXFileDescList;
class CJXTime;
class IJXEventList;

// What the playback time line shows of a day: record segments of the found files, event segments of the
// event searches, smart segments of the smart search's day map, and their intersection; and the tables that
// turn the playback page's event type codes into search masks and event codes. Plain functions.
namespace RecordSegments {

// Event type codes of the playback page besides 1 (plain records) and 2 (smart search).
enum EventType : int {
    kMotionDetection = 100,
    kLocalAlarmInput = 201,
    kNetworkAlarm = 202,
    kAudioAnomaly = 301,
    kSoundSurge = 302,
    kSoundPlunge = 303,
    kSmartMotion = 401,
    kLineCrossing = 402,
    kAreaIntrusion = 403,
    kRegionEntrance = 404,
    kRegionExiting = 405,
    kFastMoving = 406,
    kUnattendedObject = 407,
    kObjectMissing = 408,
    kFaceRecognition = 409,
    kLoitering = 410,
    kParking = 411,
    kPeopleGathering = 412,
    kPeopleFlowCounting = 413,
    kCrowdDensity = 414,
    kFocusChange = 415,
    kSceneChange = 416,
    kPlateDetection = 417,
    kPlateRecognition = 418,
    kNetworkReplenishment = 1000,
};

// Target filter flags of the smart bar.
enum TargetFilter : int { kFilterHuman = 1, kFilterVehicle = 2, kFilterBike = 4 };

// Bits of a smart day map byte.
enum SmartDayBit : uint8_t {
    kSmartAnyMotion = 0x1,
    kSmartHuman = 0x2,
    kSmartVehicle = 0x4,
    kSmartBike = 0x8
};
constexpr int kDaySeconds = 86400;
constexpr int kLastSecond = kDaySeconds - 1;
// One byte a second of the played day, its bits SmartDayBit.
using SmartDayMap = std::array<uint8_t, kDaySeconds>;
constexpr int kNotSupported = -10;

// 0 and the plain search mask, or -10.
int EventTypeToMask(int code, int* mask);
// 0 and the smart event codes searched one by one, or -10.
int SmartTypeToCodes(int code, QVector<int>* codes);
// 0 and the codes kept for the filter (empty when it holds none of 1, 2, 4), or -10 outside 401-405.
int EventFilterToCodes(int code, int filter, QVector<int>* codes);
bool IsSmartEventType(int code);

// Kind of a file for the time line and the download list: the record type without bit 0x20; for a record
// server (source flags holding 2) the index of its highest set bit instead; 1 when that is 1 or 2, else 0.
int RecordKind(int recordType, int sourceFlags);

// Appends one segment per file: start and end in seconds from dayBegin, clamped to the day (0 for a file that
// began the day before, 86,399 for one that ends after it), kind by RecordKind.
void AppendRecordSegments(const CJXFileDescList& files, const CJXTime& dayBegin, int sourceFlags,
                          RecordTimePeriods* out);
// Appends {max(t - lead, 0), min(t + lag, 86399), 2} for every event (at second t of the day) whose code the
// filter keeps. 0, or the table's -10 for a filter with an event type outside 401-405.
int AppendEventSegments(const IJXEventList& events, const CJXTime& dayBegin, int eventType, int filter,
                        int lead, int lag, RecordTimePeriods* out);
// Runs of matching seconds of the day map, widened by lead and lag and merged when they touch or overlap.
// -1 without a map, -9 when no second matches, else 0.
int AppendSmartSegments(const uint8_t* dayMap, int filter, int lead, int lag, RecordTimePeriods* out);
// Where the two lists overlap (s < e), kind 2, sorted by start then end.
RecordTimePeriods IntersectSegments(const RecordTimePeriods& a, const RecordTimePeriods& b);

} // namespace RecordSegments
