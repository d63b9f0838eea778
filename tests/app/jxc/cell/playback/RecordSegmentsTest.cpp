/*
 * Checks the RecordSegments helpers that turn recordings, device events and per-second smart hits
 * into periods, each written as first second, last second and kind. The code tables are tested
 * first, because the event tests further down rely on which codes a type and a target filter keep.
 * At and Event build the input times around the played day, kDay. Failures are compared as plain
 * return codes, so a changed code shows up here.
 */
#include "cell/playback/RecordSegments.h"

#include "JXBase/CJXTime.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXFSBase/IJXEventList.h"

#include <gtest/gtest.h>

#include <vector>

using namespace RecordSegments;

namespace {
const CJXTime kDay(2024, 3, 5, 0, 0, 0);

CJXTime At(int day, int hour, int minute, int second = 0)
{
    return CJXTime(2024, 3, day, hour, minute, second);
}

JXDeviceEventRecord Event(int secondOfDay, int code)
{
    JXDeviceEventRecord event{};
    // The second of the day is added to midnight in milliseconds, and only the finished time is
    // packed for the record.
    CJXTime time = kDay;
    time.AddMS(secondOfDay * 1000LL);
    event.time = time.GetRADEVI();
    event.code = static_cast<uint8_t>(code);
    return event;
}
} // namespace

TEST(RecordSegments, EventTypeTables)
{
    struct Case
    {
        int code;
        // The same -10 is also the return value expected from EventTypeToMask.
        int mask; // -10: none
        QVector<int> smart;
        QVector<int> humanVehicleBike;
    };
    const Case cases[] = {
        {100, 0x4, {}, {}},
        {202, 0x2000000, {}, {}},
        {401, -10, {32, 33, 44}, {32, 33, 44}},
        {402, 0x8, {8, 34, 35, 45}, {34, 35, 45}},
        {405, 0x200, {512, 40, 41, 48}, {40, 41, 48}},
        {413, 42, {42}, {}},
        {414, 43, {43}, {}},
        {417, -10, {49}, {}},
        {1000, 0x200000, {}, {}},
        {999, -10, {}, {}},
    };
    // An empty list in the table means the lookup must return -10, so lists and masks are compared
    // only where a call is expected to succeed.
    for (const Case& c : cases) {
        int mask = 0;
        EXPECT_EQ(EventTypeToMask(c.code, &mask), c.mask == -10 ? -10 : 0) << c.code;
        if (c.mask != -10) {
            EXPECT_EQ(mask, c.mask) << c.code;
        }
        QVector<int> codes;
        EXPECT_EQ(SmartTypeToCodes(c.code, &codes), c.smart.isEmpty() ? -10 : 0) << c.code;
        if (!c.smart.isEmpty()) {
            EXPECT_EQ(codes, c.smart) << c.code;
        }
        EXPECT_EQ(IsSmartEventType(c.code), !c.smart.isEmpty()) << c.code;
        QVector<int> kept;
        EXPECT_EQ(EventFilterToCodes(c.code, kFilterHuman | kFilterVehicle | kFilterBike, &kept),
                  c.humanVehicleBike.isEmpty() ? -10 : 0)
            << c.code;
        if (!c.humanVehicleBike.isEmpty()) {
            EXPECT_EQ(kept, c.humanVehicleBike) << c.code;
        }
    }
    // The filter picks from the smart codes of 402: without bikes, 45 drops out and 34 and 35 stay
    // in order.
    QVector<int> kept;
    EXPECT_EQ(EventFilterToCodes(402, kFilterHuman | kFilterVehicle, &kept), 0);
    EXPECT_EQ(kept, (QVector<int>{34, 35}));
    // No code of 402 passes this filter, yet the call succeeds. The list still held 34 and 35, so
    // the empty result also shows that it is reset.
    EXPECT_EQ(EventFilterToCodes(402, 8, &kept), 0);
    EXPECT_TRUE(kept.isEmpty());
}

TEST(RecordSegments, RecordKindIgnoresBit0x20AndReadsTheHighestBitOfRecordServers)
{
    struct Case
    {
        int type;
        int sources;
        int kind;
    };
    // The same type can change kind with the sources: 4 gives 0 for sources 1 but 1 for sources 2,
    // and 1 after dropping bit 0x20 from 0x21 gives 1 for sources 1 but 0 for sources 2.
    for (const Case& c : {Case{0x21, 1, 1}, Case{0, 1, 0}, Case{2, 1, 1}, Case{4, 1, 0}, Case{4, 2, 1},
                          Case{1, 2, 0}, Case{0x22, 2, 1}, Case{0, 2, 0}, Case{2, 3, 1}})
        EXPECT_EQ(RecordKind(c.type, c.sources), c.kind) << c.type << " " << c.sources;
}

TEST(RecordSegments, RecordSegmentsAreCutToThePlayedDay)
{
    CJXFileDescList files(1);
    auto add = [&](const CJXTime& begin, const CJXTime& end, int type) {
        auto* file = new CJXFileDesc();
        file->SetTimeS(begin);
        file->SetTimeE(end);
        file->SetRecordType(type);
        files.Add(file);
    };
    add(At(4, 23, 50), At(5, 0, 10), 0);  // began the day before
    add(At(5, 7, 0), At(5, 7, 30), 0x21); // inside
    add(At(5, 23, 50), At(6, 0, 10), 1);  // runs into the next day
    RecordTimePeriods periods;
    AppendRecordSegments(files, kDay, 1, &periods);
    // Times become seconds from midnight of kDay: 00:10 is 600, 07:00 is 25200 and 23:50 is 85800.
    // The outer ends are cut to 0 and to 86399, the last second of the day, not 86400.
    const RecordTimePeriods expected = {{0, 600, 0}, {25200, 27000, 1}, {85800, 86399, 1}};
    EXPECT_EQ(periods, expected);
}

TEST(RecordSegments, EventSegmentsWidenByLeadAndLagWithinTheDayAndFilterTargets)
{
    IJXEventList events;
    events.Add(Event(10, 34));
    events.Add(Event(86390, 35));
    events.Add(Event(5000, 45));
    RecordTimePeriods all;
    ASSERT_EQ(AppendEventSegments(events, kDay, 402, 0, 30, 30, &all), 0);
    // 10 - 30 is cut to 0 and 86390 + 30 to 86399, while 5000 becomes 4970 to 5030. The periods
    // follow the order of the events and are not sorted by time.
    EXPECT_EQ(all, (RecordTimePeriods{{0, 40, 2}, {86360, 86399, 2}, {4970, 5030, 2}}));
    RecordTimePeriods humansAndVehicles;
    ASSERT_EQ(AppendEventSegments(events, kDay, 402, kFilterHuman | kFilterVehicle, 0, 0, &humansAndVehicles),
              0);
    // Code 45 is filtered out, and without lead or lag an event is a period that begins and ends
    // in the same second.
    EXPECT_EQ(humansAndVehicles, (RecordTimePeriods{{10, 10, 2}, {86390, 86390, 2}}));
    RecordTimePeriods none;
    EXPECT_EQ(AppendEventSegments(events, kDay, 402, 8, 0, 0, &none), 0);
    EXPECT_TRUE(none.isEmpty());
    // Type 100 has no smart codes to filter, so asking for a target fails, unlike the filter above
    // that merely matches nothing.
    EXPECT_EQ(AppendEventSegments(events, kDay, 100, kFilterHuman, 0, 0, &none), -10);
}

TEST(RecordSegments, SmartRunsWidenAndMergeWhenTheyTouch)
{
    // One byte for each second of the day, holding the flags of what was seen in it.
    std::vector<uint8_t> map(kDaySeconds, 0);
    for (int s = 100; s <= 110; ++s)
        map[static_cast<size_t>(s)] = kSmartAnyMotion | kSmartHuman;
    for (int s = 150; s <= 160; ++s)
        map[static_cast<size_t>(s)] = kSmartAnyMotion | kSmartVehicle;
    map[kLastSecond] = kSmartAnyMotion | kSmartBike;
    RecordTimePeriods merged;
    ASSERT_EQ(AppendSmartSegments(map.data(), 0, 20, 20, &merged), 0);
    // The runs 100 to 110 and 150 to 160 grow to 80 to 130 and 130 to 180. They share second 130
    // and so become one period; the last one cannot grow past 86399.
    EXPECT_EQ(merged, (RecordTimePeriods{{80, 180, 0}, {86379, 86399, 0}}));
    RecordTimePeriods vehicles;
    ASSERT_EQ(AppendSmartSegments(map.data(), kFilterVehicle, 0, 0, &vehicles), 0);
    EXPECT_EQ(vehicles, (RecordTimePeriods{{150, 160, 0}}));
    RecordTimePeriods none;
    // A null map and a map without hits fail with different codes, so a caller can tell them
    // apart.
    EXPECT_EQ(AppendSmartSegments(nullptr, 0, 0, 0, &none), -1);
    std::vector<uint8_t> quiet(kDaySeconds, 0);
    EXPECT_EQ(AppendSmartSegments(quiet.data(), 0, 0, 0, &none), -9);
}

TEST(RecordSegments, IntersectionKeepsOnlyRealOverlaps)
{
    // Sharing only the boundary second 100 is not an overlap.
    EXPECT_TRUE(IntersectSegments({{0, 100, 0}}, {{100, 200, 2}}).isEmpty());
    EXPECT_EQ(IntersectSegments({{0, 100, 0}}, {{50, 200, 2}}), (RecordTimePeriods{{50, 100, 2}}));
    // The first list is out of order, but the result comes out ascending, and the kind 2 is taken
    // from the second list.
    EXPECT_EQ(IntersectSegments({{300, 400, 1}, {0, 100, 0}}, {{90, 350, 2}}),
              (RecordTimePeriods{{90, 100, 2}, {300, 350, 2}}));
    EXPECT_TRUE(IntersectSegments({}, {{0, 10, 2}}).isEmpty());
}
