#include "playback/classic/panel/EventDownload.h"
#include "playback/classic/panel/PlaybackResultRules.h"
#include "playback/classic/panel/RecordSearchRules.h"

#include <gtest/gtest.h>

using namespace RecordSearchRules;

TEST(RecordSearchRulesTest, EventTypeMasks)
{
    const struct
    {
        int style;
        int type;
        uint32_t mask;
    } cases[] = {
        {0, 0, 100},       {0, 7, 100},     {5, 0, 4},        {5, 1, 8},        {5, 2, 16},  {5, 3, 256},
        {5, 8, 8192},      {5, 9, 0x4000},  {5, 11, 0x10000}, {5, 12, 42},      {5, 13, 43}, {6, 0, 2},
        {6, 1, 0x2000000}, {7, 1, 0x40000}, {8, 2, 0x800000}, {9, 3, 0x200000}, {5, 14, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EventTypeMask(c.style, c.type), c.mask) << c.style << "/" << c.type;
    EXPECT_EQ(EventTypeKeys(5).size(), 14);
    EXPECT_TRUE(EventTypeKeys(0).isEmpty());
    EXPECT_TRUE(EventTypeKeys(9).isEmpty());
}

TEST(RecordSearchRulesTest, TargetCodesAndFilters)
{
    EXPECT_EQ(TargetCodes(5, 0), (QList<int>{32, 33, 44}));
    EXPECT_EQ(TargetCodes(5, 4), (QList<int>{512, 40, 41, 48}));
    EXPECT_TRUE(TargetCodes(5, 5).isEmpty());
    EXPECT_TRUE(HasTargetFilter(5, 12));
    EXPECT_FALSE(HasSmartTargetFilter(5, 12));
    EXPECT_TRUE(HasSmartTargetFilter(5, 4));
    const struct
    {
        int code;
        bool peds, vehicles, bikes;
        bool shown;
    } cases[] = {
        {34, false, true, false, false}, {35, false, true, false, true}, {46, false, false, true, true},
        {46, true, false, false, false}, {0, true, true, true, false},   {34, false, false, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TargetShown(c.code, c.peds, c.vehicles, c.bikes), c.shown) << c.code;
}

TEST(RecordSearchRulesTest, FilterPattern)
{
    EXPECT_EQ(FilterKeies(QStringLiteral("cam   hall")), QStringLiteral(".*cam.*|.*hall.*"));
    EXPECT_EQ(FilterKeies(QStringLiteral("   ")), QString());
    // each word is a pattern of its own: "a.b" also finds "axb"
    EXPECT_EQ(FilterKeies(QStringLiteral("a.b")), QStringLiteral(".*a.b.*"));
}

TEST(RecordSearchRulesTest, DownloadFoldersAndLocators)
{
    EXPECT_EQ(DownloadFolder(0, QStringLiteral("/r"), QString(), QStringLiteral("/home/op"),
                             QStringLiteral("NVR"), QStringLiteral("Cam 1")),
              QStringLiteral("/r/Download/NVR/Cam 1"));
    EXPECT_EQ(
        DownloadFolder(1, QString(), QString(), QStringLiteral("/home/op"), QStringLiteral("NVR"), QString()),
        QStringLiteral("/home/op/Record/Download/NVR"));
    EXPECT_EQ(DownloadFolder(3, QStringLiteral("/r"), QString(), QStringLiteral("/home/op"),
                             QStringLiteral("NVR"), QStringLiteral("Cam 1")),
              QStringLiteral("/home/op/Picture/Download/NVR"));
    // names of devices and channels stay one folder level each
    const QString hostile = DownloadFolder(0, QStringLiteral("/r"), QString(), QString(),
                                           QStringLiteral("../../x"), QStringLiteral("a/b&c"));
    EXPECT_FALSE(hostile.contains(QStringLiteral("..")));
    EXPECT_EQ(hostile.count(QLatin1Char('/')), 4);

    EXPECT_EQ(WriterLocator(0, 3, QStringLiteral("/d")),
              QStringLiteral("filew://local/type=rec&format=mp4&pathname=/d"));
    EXPECT_EQ(WriterLocator(0, 0, QStringLiteral("/d")),
              QStringLiteral("filew://local/type=rec&pathname=/d"));
    EXPECT_EQ(WriterLocator(3, 4, QStringLiteral("/d")),
              QStringLiteral("filew://local/type=pic&format=jpg&pathname=/d"));
    EXPECT_EQ(DownloadFormat(0, false, true, false), 1);
    EXPECT_EQ(DownloadFormat(3, true, false, false), 4);
    EXPECT_EQ(DownloadFormat(0, false, false, false), 0);
    EXPECT_EQ(ClampPersianYear(1420), 1416);
    EXPECT_EQ(ClampPersianYear(1300), 1379);
    EXPECT_EQ(WindowLabel(2, QStringLiteral("Cam 3")), QStringLiteral("Grid3(Cam 3)"));
    EXPECT_EQ(WindowLabel(0, QString()), QStringLiteral("Grid1"));
}

TEST(RecordSearchRulesTest, ResultTexts)
{
    using namespace PlaybackResultRules;
    EXPECT_EQ(SizeText(1023), QStringLiteral("1023.000B"));
    EXPECT_EQ(SizeText(1024), QStringLiteral("  1.000KB"));
    EXPECT_EQ(SizeText(52428800), QStringLiteral(" 50.000MB"));
    EXPECT_EQ(ResolutionText(1920, 1080), QStringLiteral("1920X1080"));
    EXPECT_EQ(ResolutionText(704, 576), QStringLiteral(" 704X 576"));
    EXPECT_EQ(ResolutionText(0, 576), QStringLiteral("N/A"));
    EXPECT_EQ(EncodingText(16, 5), QStringLiteral("H264+/PCMU"));
    EXPECT_EQ(EncodingText(2, 4), QStringLiteral("H265/PCMA"));
    EXPECT_EQ(EncodingText(48, 0), QStringLiteral("N/A"));
    EXPECT_EQ(RecordTypeKey(4), QStringLiteral("K3731_ManualRecord"));
    EXPECT_EQ(RecordTypeKey(7), QStringLiteral("--"));
}

// The clip around an event is searched on the event's own channel (bytes 0-1 of its record), on the stream it
// was recorded on; the channel shown in the table (byte 6 or 7) names nothing searched.
TEST(RecordSearchRulesTest, AnEventsClipIsSearchedOnTheEventsChannel)
{
    const struct
    {
        uint16_t source;
        uint8_t shown;
        uint8_t subStream;
        int stream;
        uint64_t mask;
    } cases[] = {{2, 5, 0, 0, 0x4}, {0, 7, 3, 1, 0x1}, {63, 0, 0, 0, uint64_t(1) << 63}};
    for (const auto& c : cases) {
        DeviceEventRecord event{};
        event.source = c.source;
        event.channel = c.shown;
        event.alarmIn = c.subStream;
        event.time = CJXTime(2026, 3, 4, 10, 0, 0).GetRADEVI();
        IJXFSSearchParam param(1);
        ASSERT_TRUE(EventDownload::FillEventSearchParam(&event, &param, 5, 10));
        EXPECT_EQ(param.GetStreamType(), c.stream) << c.source;
        EXPECT_EQ(param.GetMaskWord(c.stream, 0), c.mask) << c.source;
        EXPECT_EQ(param.GetMaskWord(1 - c.stream, 0), 0u) << c.source;
    }
    EXPECT_FALSE(EventDownload::FillEventSearchParam(nullptr, nullptr, 5, 10));
}
