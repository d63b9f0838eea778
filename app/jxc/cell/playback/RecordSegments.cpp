/*
 * Turns record files, device events and smart search day maps into time-line periods in seconds of
 * one day, 0 to kLastSecond, and intersects two lists of them. One table ties each event type to
 * its search mask and codes, and the lookups answer kNotSupported where a row has none. The Append
 * functions add to the caller's list and leave what it already holds.
 */
#include "cell/playback/RecordSegments.h"

#include "JXBase/CJXTime.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXFSBase/IJXEventList.h"

#include <algorithm>

namespace RecordSegments {

namespace {

// Empty smartCodes mean no smart search, and human 0 means no filter by target. The filter lookup
// tests human alone, so a row gives all three target codes or none.
struct EventRow
{
    int code;
    int mask; // 0: no plain search
    QVector<int> smartCodes;
    int human;
    int vehicle;
    int bike;
};

const QVector<EventRow>& Table()
{
    static const QVector<EventRow> table = {
        {kMotionDetection, 0x4, {}, 0, 0, 0},
        {kLocalAlarmInput, 0x2, {}, 0, 0, 0},
        {kNetworkAlarm, 0x2000000, {}, 0, 0, 0},
        {kAudioAnomaly, 0x80000, {}, 0, 0, 0},
        {kSoundSurge, 0x400000, {}, 0, 0, 0},
        {kSoundPlunge, 0x800000, {}, 0, 0, 0},
        {kSmartMotion, 0, {32, 33, 44}, 32, 33, 44},
        {kLineCrossing, 0x8, {8, 34, 35, 45}, 34, 35, 45},
        {kAreaIntrusion, 0x10, {16, 36, 37, 46}, 36, 37, 46},
        {kRegionEntrance, 0x100, {256, 38, 39, 47}, 38, 39, 47},
        {kRegionExiting, 0x200, {512, 40, 41, 48}, 40, 41, 48},
        {kFastMoving, 0x400, {}, 0, 0, 0},
        {kUnattendedObject, 0x800, {}, 0, 0, 0},
        {kObjectMissing, 0x1000, {}, 0, 0, 0},
        {kFaceRecognition, 0x2000, {}, 0, 0, 0},
        {kLoitering, 0x4000, {}, 0, 0, 0},
        {kParking, 0x8000, {}, 0, 0, 0},
        {kPeopleGathering, 0x10000, {}, 0, 0, 0},
        {kPeopleFlowCounting, 42, {42}, 0, 0, 0}, // a value, not a bit
        {kCrowdDensity, 43, {43}, 0, 0, 0},       // a value, not a bit
        {kFocusChange, 0x20000, {}, 0, 0, 0},
        {kSceneChange, 0x40000, {}, 0, 0, 0},
        {kPlateDetection, 0, {49}, 0, 0, 0},
        {kPlateRecognition, 0, {50}, 0, 0, 0},
        {kNetworkReplenishment, 0x200000, {}, 0, 0, 0},
    };
    return table;
}

// The pointer leads into the static table and stays valid.
const EventRow* Find(int code)
{
    for (const EventRow& row : Table()) {
        if (row.code == code)
            return &row;
    }
    return nullptr;
}

// Answers the bit's index, not its value: 6 gives 2. Both 0 and 1 give 0.
int HighestBit(int value)
{
    int index = 0;
    for (int bit = 0; bit < 32; ++bit) {
        if (value & (1 << bit))
            index = bit;
    }
    return index;
}

// Clamped while still 64 bits wide, so a far-off time cannot overflow the int. A file that began
// 600 seconds before the day gives 0.
int SecondsFrom(const CJXTime& begin, const CJXTime& time)
{
    const int64_t seconds = CJXTime::GetTimeSpan(time, begin) / 1000;
    return static_cast<int>(std::clamp<int64_t>(seconds, 0, kLastSecond));
}

} // namespace

// On kNotSupported the mask is left untouched, so the caller must check the result first.
int EventTypeToMask(int code, int* mask)
{
    const EventRow* row = Find(code);
    if (!row || row->mask == 0)
        return kNotSupported;
    *mask = row->mask;
    return 0;
}

int SmartTypeToCodes(int code, QVector<int>* codes)
{
    const EventRow* row = Find(code);
    if (!row || row->smartCodes.isEmpty())
        return kNotSupported;
    *codes = row->smartCodes;
    return 0;
}

// For kLineCrossing, human and bike together give 34 and 45. A filter with none of the three bits
// succeeds with an empty list.
int EventFilterToCodes(int code, int filter, QVector<int>* codes)
{
    const EventRow* row = Find(code);
    if (!row || row->human == 0)
        return kNotSupported;
    codes->clear();
    if (filter & kFilterHuman)
        codes->append(row->human);
    if (filter & kFilterVehicle)
        codes->append(row->vehicle);
    if (filter & kFilterBike)
        codes->append(row->bike);
    return 0;
}

bool IsSmartEventType(int code)
{
    const EventRow* row = Find(code);
    return row && !row->smartCodes.isEmpty();
}

// Bit 0x20 is dropped first. With source flag 2 the rest is read as a bit mask and its highest
// bit's index decides: 0x24 becomes 4, index 2, kind 1. Without that flag the 4 itself is compared
// and gives kind 0.
int RecordKind(int recordType, int sourceFlags)
{
    int value = recordType & ~0x20;
    if (sourceFlags & 2)
        value = HighestBit(value);
    return value == 1 || value == 2 ? 1 : 0;
}

void AppendRecordSegments(const CJXFileDescList& files, const CJXTime& dayBegin, int sourceFlags,
                          RecordTimePeriods* out)
{
    for (const CJXFileDesc* file : files) {
        // a file that runs over midnight is cut at the day's ends, not drawn over the whole day
        RecordTimePeriod period;
        period.begin = SecondsFrom(dayBegin, file->GetTimeS());
        period.end = SecondsFrom(dayBegin, file->GetTimeE());
        period.kind = RecordKind(file->GetRecordType(), sourceFlags);
        out->append(period);
    }
}

// With filter 0 every event in the list is taken and eventType is not looked at. Periods that
// overlap stay separate here, unlike in AppendSmartSegments.
int AppendEventSegments(const IJXEventList& events, const CJXTime& dayBegin, int eventType, int filter,
                        int lead, int lag, RecordTimePeriods* out)
{
    QVector<int> codes;
    if (filter != 0) {
        const int rc = EventFilterToCodes(eventType, filter, &codes);
        if (rc != 0)
            return rc;
        if (codes.isEmpty())
            return 0;
    }
    for (const JXDeviceEventRecord& event : events) {
        if (filter != 0 && !codes.contains(event.code))
            continue;
        const int64_t t = CJXTime::GetTimeSpan(CJXTime(static_cast<RADEVI>(event.time)), dayBegin) / 1000;
        RecordTimePeriod period;
        // An event at second 3 with lead 5 and lag 10 gives 0 to 13.
        period.begin = static_cast<int>(std::max<int64_t>(t - lead, 0));
        period.end = static_cast<int>(std::min<int64_t>(t + lag, kLastSecond));
        period.kind = 2;
        out->append(period);
    }
    return 0;
}

// Collects runs of matching seconds, widens them by lead and lag, then merges those that meet.
// dayMap needs one byte for each of the kDaySeconds seconds. Without a map (-1) or a match (-9),
// out is unchanged.
int AppendSmartSegments(const uint8_t* dayMap, int filter, int lead, int lag, RecordTimePeriods* out)
{
    if (!dayMap)
        return -1;
    auto matches = [&](uint8_t value) {
        return value > 0 && (filter == 0 || ((filter & kFilterHuman) && (value & kSmartHuman)) ||
                             ((filter & kFilterVehicle) && (value & kSmartVehicle)) ||
                             ((filter & kFilterBike) && (value & kSmartBike)));
    };
    RecordTimePeriods runs;
    int runStart = -1;
    for (int second = 0; second < kDaySeconds; ++second) {
        const bool on = matches(dayMap[second]);
        if (on && runStart < 0)
            runStart = second;
        // The run ended one second earlier: matches at 10, 11 and 12 are closed at 13 as 10 to 12.
        if (!on && runStart >= 0) {
            runs.append({runStart, second - 1, 0});
            runStart = -1;
        }
    }
    // A run that lasts to the end of the day meets no closing second in the loop.
    if (runStart >= 0)
        runs.append({runStart, kLastSecond, 0});
    if (runs.isEmpty())
        return -9;
    RecordTimePeriods merged;
    for (RecordTimePeriod run : runs) {
        run.begin = std::max(run.begin - lead, 0);
        run.end = std::min(run.end + lag, kLastSecond);
        // The runs ascend and share one lead, so comparing with the last merged period is enough.
        // Periods that merely touch are joined too: 10-12 and 20-22 with lead 3 and lag 4 become
        // 7-16 and 17-26, then 7-26.
        if (merged.isEmpty() || merged.last().end < run.begin - 1)
            merged.append(run);
        else
            merged.last().end = std::max(merged.last().end, run.end);
    }
    *out += merged;
    return 0;
}

// Walks both lists side by side, which needs them in order of start; copies are sorted, so the
// caller's lists may come in any order.
RecordTimePeriods IntersectSegments(const RecordTimePeriods& a, const RecordTimePeriods& b)
{
    auto byStart = [](const RecordTimePeriod& x, const RecordTimePeriod& y) {
        return x.begin != y.begin ? x.begin < y.begin : x.end < y.end;
    };
    RecordTimePeriods first = a;
    RecordTimePeriods second = b;
    std::sort(first.begin(), first.end(), byStart);
    std::sort(second.begin(), second.end(), byStart);
    RecordTimePeriods result;
    int i = 0;
    int j = 0;
    while (i < first.size() && j < second.size()) {
        const int s = std::max(first[i].begin, second[j].begin);
        const int e = std::min(first[i].end, second[j].end);
        // Sharing a single second is no overlap: 0-10 and 10-20 give nothing.
        if (s < e)
            result.append({s, e, 2});
        // Only the period that ends first is left behind, as the longer one may reach the other
        // list's next: 0-100 against 10-20 and 30-40 yields both.
        if (first[i].end < second[j].end)
            ++i;
        else if (second[j].end < first[i].end)
            ++j;
        else {
            ++i;
            ++j;
        }
    }
    std::sort(result.begin(), result.end(), byStart);
    return result;
}

} // namespace RecordSegments
