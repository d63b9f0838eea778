/*
 * Compares what the JXCGI calls report about recordings with what the simulated device lists for
 * itself. RecordedSeconds turns the simulator's text into the seconds of one day, and Search
 * brings the call's per-second map into the same form, so the two vectors can be compared
 * directly. Both come out in ascending order without duplicates, which the binary searches rely
 * on. The month test does the same with sets of days. SetUp opens a new handle for each test, and
 * the simulator is reached through s_devsim.
 */
#include "support/DevsimLauncher.h"
#include "support/DevsimSuite.h"

#include "ZOZizIRI/JXCGIConfig.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace {

class JXCGIRecordTest : public DevsimSuite<JXCGIRecordTest>
{
public:
    // Three channels cover channels 1 and 2 that the tests query and leave channel 9 free as one
    // the device does not have.
    static QStringList DevsimArguments() { return {QStringLiteral("--channels"), QStringLiteral("3")}; }

protected:
    // A fatal failure here skips the test body, but googletest still calls TearDown.
    void SetUp() override
    {
        ASSERT_EQ(JXCGIConfigCreate(&m_handle, s_devsim->CgiUrl().toUtf8().constData()), ZOZ_OK);
    }
    void TearDown() override { JXCGIConfigDelete(m_handle); }

    // Seconds of the day recorded by recordings of the given types (and smart target, when not 0).
    static std::vector<int> RecordedSeconds(const QDate& day, int channel, const QSet<int>& types, int target)
    {
        // One flag per second, so overlapping recordings count once and the result comes out
        // sorted.
        std::vector<uint8_t> marked(86400, 0);
        const QString text = s_devsim->Recordings(QStringLiteral("idc=%1&ids=1&date=%2")
                                                      .arg(channel)
                                                      .arg(day.toString(QStringLiteral("yyyy-MM-dd"))));
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(QLatin1Char(' '));
            if (!types.contains(parts[4].toInt()) || (target && parts[5].toInt() != target))
                continue;
            const int begin =
                QTime::fromString(parts[1], QStringLiteral("hh:mm:ss")).msecsSinceStartOfDay() / 1000;
            const int end =
                QTime::fromString(parts[3], QStringLiteral("hh:mm:ss")).msecsSinceStartOfDay() / 1000;
            // The end is exclusive: a recording from 00:00:10 to 00:00:12 marks seconds 10 and 11.
            for (int s = begin; s < end; ++s)
                marked[static_cast<size_t>(s)] = 1;
        }
        std::vector<int> seconds;
        for (int s = 0; s < 86400; ++s) {
            if (marked[static_cast<size_t>(s)])
                seconds.push_back(s);
        }
        return seconds;
    }

    // Searches one whole day. The tests count channels from 1 and the call from 0, so channel 1
    // goes out as 0. The call's own outcome is handed back through result, apart from the seconds
    // found.
    static std::vector<int> Search(JXCGIHANDLE handle, const QDate& day, int channel, int kind,
                                   const uint8_t* area, int* result)
    {
        JXCGISmartSearchRequest request{};
        request.kind = kind;
        const int begin[8] = {day.year(), day.month(), day.day(), 0, 0, 0, 0, 0};
        // Hour, minute and second sit at indexes 4 to 6, so the range runs from 00:00:00 to
        // 23:59:59 of the same day.
        const int end[8] = {day.year(), day.month(), day.day(), 0, 23, 59, 59, 0};
        std::copy(begin, begin + 8, request.begin);
        std::copy(end, end + 8, request.end);
        request.area = area;
        std::vector<uint8_t> map(kJXCGISmartDaySeconds, 0);
        *result = JXCGIConfigSmartSearch(handle, channel - 1, &request, map.data());
        std::vector<int> seconds;
        for (int s = 0; s < kJXCGISmartDaySeconds; ++s) {
            if (map[static_cast<size_t>(s)])
                seconds.push_back(s);
        }
        return seconds;
    }

    // Starts as null because TearDown passes it on even when SetUp failed.
    JXCGIHANDLE m_handle = nullptr;
};
} // namespace

TEST_F(JXCGIRecordTest, DaysOfAMonthFollowTheStreamWord)
{
    // Only the year and month are used. Qt shortens the day where needed, so 31 March still gives
    // February.
    const QDate month = QDate::currentDate().addMonths(-1);
    QSet<int> main;
    QSet<int> sub;
    for (int stream : {1, 2}) {
        const QString text = s_devsim->Recordings(QStringLiteral("idc=2&ids=%1&month=%2")
                                                      .arg(stream)
                                                      .arg(month.toString(QStringLiteral("yyyy-MM"))));
        // The list of days starts after a prefix of five characters; what follows is split at the
        // commas.
        for (const QString& day : text.mid(5).split(QLatin1Char(','), Qt::SkipEmptyParts))
            (stream == 1 ? main : sub).insert(day.toInt());
    }
    struct Case
    {
        const char* stream;
        QSet<int> expected;
    };
    // The sum of two QSets is their union, so "all" expects a day that has a recording in either
    // stream.
    for (const Case& c : {Case{"main", main}, Case{"sub", sub}, Case{"all", main + sub}}) {
        uint8_t days[kJXCGIMonthDays + 1];
        ASSERT_EQ(JXCGIGetAVDaysInMonth(m_handle, month.year(), month.month(), c.stream, "2", days), ZOZ_OK);
        EXPECT_EQ(days[0], 0);
        // The array is indexed by the day itself, which leaves slot 0 unused. A day without
        // recordings is checked too, as it must stay 0.
        for (int day = 1; day <= kJXCGIMonthDays; ++day)
            EXPECT_EQ(days[day] != 0, c.expected.contains(day)) << c.stream << " day " << day;
    }
    uint8_t days[kJXCGIMonthDays + 1];
    // Month 13 comes back as a device error, whereas a null channel is an argument error.
    EXPECT_EQ(JXCGIGetAVDaysInMonth(m_handle, month.year(), 13, "main", "2", days), ZOZ_ERR_DEVICE);
    EXPECT_EQ(JXCGIGetAVDaysInMonth(m_handle, month.year(), month.month(), "main", nullptr, days),
              ZOZ_ERR_ARGUMENT);
}

TEST_F(JXCGIRecordTest, AbilityRecordSaysSmartEventsAreSearchable)
{
    uint8_t ability[kJXCGIAbilitySize];
    ASSERT_EQ(JXCGIConfigGetABility(m_handle, ability), ZOZ_OK);
    EXPECT_NE(ability[kJXCGIAbilitySmartSearch], 0);
}

TEST_F(JXCGIRecordTest, SmartSearchMarksTheSecondsOfMotionInsideTheArea)
{
    // a day of the last three with motion on channel 1
    QDate day;
    std::vector<int> moving;
    // Stops at the first day with motion, and day keeps that date: if yesterday is empty and the
    // day before is not, day stays two days back. Target 0 accepts recordings of both types
    // whatever their target.
    for (int back = 1; back <= 3 && moving.empty(); ++back) {
        day = QDate::currentDate().addDays(-back);
        moving = RecordedSeconds(day, 1, {2, 0x21}, 0);
    }
    // Fatal, because the comparisons below mean nothing against an empty list.
    ASSERT_FALSE(moving.empty());
    int result = 0;
    EXPECT_EQ(Search(m_handle, day, 1, 1, nullptr, &result), moving) << "no area: the whole picture";
    EXPECT_EQ(result, ZOZ_OK);

    uint8_t top[kJXCGISmartAreaBytes] = {};
    uint8_t band[kJXCGISmartAreaBytes] = {};
    uint8_t right[kJXCGISmartAreaBytes] = {};
    for (int column = 0; column < 128; ++column) {
        // The area is a bit grid of 16 bytes per row, lowest bit first. Column 19 of row 40 is
        // byte 40 * 16 + 19 / 8 = 642, bit 3.
        top[1 * 16 + column / 8] |= uint8_t(1 << (column % 8));
        band[40 * 16 + column / 8] |= uint8_t(1 << (column % 8));
    }
    for (int row = 32; row < 43; ++row)
        right[row * 16 + 14] = 0xFF; // columns 112-119 of the box's band
    EXPECT_TRUE(Search(m_handle, day, 1, 1, top, &result).empty()) << "nothing moves up there";
    EXPECT_EQ(Search(m_handle, day, 1, 1, band, &result), moving);
    const std::vector<int> narrow = Search(m_handle, day, 1, 1, right, &result);
    EXPECT_FALSE(narrow.empty());
    EXPECT_LT(narrow.size(), moving.size() / 2) << "the box passes a narrow area now and then";
    // Together with the size check this shows a true subset: fewer seconds, and none without
    // recorded motion.
    for (int second : narrow)
        EXPECT_TRUE(std::binary_search(moving.begin(), moving.end(), second));

    // These kinds equal the target numbers in the simulator's list, so kind serves both as the
    // search kind and as the filter on type 0x21.
    for (int kind : {10, 11, 12})
        EXPECT_EQ(Search(m_handle, day, 1, kind, nullptr, &result), RecordedSeconds(day, 1, {0x21}, kind))
            << kind;
    Search(m_handle, day, 1, 4, nullptr, &result);
    EXPECT_EQ(result, ZOZ_ERR_UNSUPPORTED);
    // Goes out as channel 8, beyond the three the simulator was started with.
    Search(m_handle, day, 9, 1, nullptr, &result);
    EXPECT_EQ(result, ZOZ_ERR_DEVICE);

    // a line and an area are points in ten-thousandths of the picture (the box moves along its middle)
    const auto points = [](std::initializer_list<int32_t> values) { return std::vector<int32_t>(values); };
    // Values are x, y pairs. This line runs down the middle from y 1000 to 9000, while the next
    // one ends at 3000, above the path of the box.
    const std::vector<int32_t> across = points({5000, 1000, 5000, 9000});
    const std::vector<int32_t> above = points({5000, 500, 5000, 3000});
    const std::vector<int32_t> around = points({2000, 4000, 8000, 4000, 8000, 8000, 2000, 8000});
    // The same request field carries a bit grid for kind 1 and points for these kinds. The pointer
    // borrows the vector's storage, so the vector must outlive the search.
    const auto bytes = [](const std::vector<int32_t>& values) {
        return reinterpret_cast<const uint8_t*>(values.data());
    };
    const std::vector<int> crossed = Search(m_handle, day, 1, kJXCGISmartKindLine, bytes(across), &result);
    EXPECT_EQ(result, ZOZ_OK);
    EXPECT_FALSE(crossed.empty());
    EXPECT_LT(crossed.size(), moving.size()) << "the box crosses the middle now and then";
    for (int second : crossed)
        EXPECT_TRUE(std::binary_search(moving.begin(), moving.end(), second));
    EXPECT_TRUE(Search(m_handle, day, 1, kJXCGISmartKindLine, bytes(above), &result).empty());
    const std::vector<int> inside = Search(m_handle, day, 1, kJXCGISmartKindRegion, bytes(around), &result);
    EXPECT_EQ(result, ZOZ_OK);
    EXPECT_FALSE(inside.empty());
    for (int second : inside)
        EXPECT_TRUE(std::binary_search(moving.begin(), moving.end(), second));
    // a line or an area is never left out
    Search(m_handle, day, 1, kJXCGISmartKindLine, nullptr, &result);
    EXPECT_EQ(result, ZOZ_ERR_DEVICE);
}
