/*
 * Checks the picture page's rules as plain functions, without a window, server or device. They
 * cover the channel masks of a search, save names and download folders, cloud locators, error
 * texts, slide show steps, the checks before a search and Persian dates. Most tests walk a table
 * of inputs and expected results, so a new case is usually one more row.
 */
#include "playback/calendar/JalaaliDate.h"
#include "playback/classic/picture/PictureRules.h"

#include "JXBase/CJXTime.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace PictureRules;

TEST(PictureRulesTest, ChannelsFoldIntoOneMaskPerDeviceInAscendingOrder)
{
    std::map<uint32_t, QList<MediaSearch::ChannelRef>> groups;
    // Keys are groups, and each pair is a device followed by a channel counted from 1. Device 9
    // stands in groups 5 and 2, so its channels have to merge into one entry.
    groups[5] = {{9, 3}, {9, 300}};
    groups[2] = {{9, 70}, {4, 64}, {4, 65}, {4, 256}};
    groups[7] = {{11, 257}};
    const std::map<uint32_t, MaskWords> table = BuildMaskTable(groups);
    ASSERT_EQ(table.size(), 3u);
    // The table is ordered by device, so 4 comes first although group 2 names device 9 before it.
    EXPECT_EQ(table.begin()->first, 4u);
    // Channel n sets bit (n - 1) % 64 of word (n - 1) / 64. Channel 3 gives bit 2 of word 0, and
    // channel 70 gives 69 = 64 + 5, bit 5 of word 1. Channel 300 lies beyond the 256 bits and
    // leaves no trace.
    EXPECT_EQ(table.at(9), (MaskWords{uint64_t(1) << 2, uint64_t(1) << 5, 0, 0}));
    // The word borders: 64 is the last bit of word 0, 65 the first of word 1 and 256 the last of
    // word 3.
    EXPECT_EQ(table.at(4), (MaskWords{uint64_t(1) << 63, 1, 0, uint64_t(1) << 63}));
    // only channels above 256: searched with every word zero
    EXPECT_EQ(table.at(11), (MaskWords{0, 0, 0, 0}));
    EXPECT_TRUE(BuildMaskTable({}).empty());
}

TEST(PictureRulesTest, StartTimesAndSaveNames)
{
    // Single digits are padded to two, so 5 January gives 0105 and 9 seconds give 09.
    EXPECT_EQ(StartTimeText(CJXTime(2024, 1, 5, 13, 4, 9)), QStringLiteral("20240105 13:04:09"));
    const QString end = QStringLiteral("2024-01-05T13:04:09");
    struct Case
    {
        const char* locator;
        const char* name;
    };
    const Case cases[] = {
        {"tovi://h:1/mode=file&type=pic&idx=1704459849&filename=a.jpg/authen=u&p",
         "c3_t2024-01-05T130409_i1704459849.jpg"},
        // no "idx" part: no save name
        {"tovi://h:1/mode=file&type=pic&filename=a.jpg/authen=u&p", ""},
        // device text that would climb out of the folder stays one plain name
        {"tovi://h:1/mode=file&type=pic&idx=../../../etc/x&filename=a.jpg",
         "c3_t2024-01-05T130409_ietcx.jpg"},
        {"tovi://h:1/mode=file&type=pic&idx=a/b\\c:d&filename=a.jpg", "c3_t2024-01-05T130409_iabcd.jpg"},
    };
    for (const Case& c : cases) {
        // The name joins the channel, the end time without its colons and the "idx" value up to
        // the next "&". Separators and dots in that value are dropped, not replaced:
        // "../../../etc/x" leaves "etcx".
        const QString name = SaveName(3, end, QString::fromLatin1(c.locator));
        EXPECT_EQ(name, QString::fromLatin1(c.name)) << c.locator;
        EXPECT_FALSE(name.contains(QLatin1Char('/')));
    }
}

TEST(PictureRulesTest, DownloadFoldersStayInsideThePictureFolder)
{
    const QString root = QStringLiteral("/data/pics");
    struct Case
    {
        const char* address;
        const char* channel;
        const char* folder;
    };
    // Address and channel become one folder level each, and an empty one adds no level. Each
    // slash, backslash and ".." turns into one underscore, so "../../.." with three ".." and two
    // slashes gives five. The single dots of an IP address stay.
    const Case cases[] = {
        {"192.168.1.9", "Cam 1", "/data/pics/Download/192.168.1.9/Cam 1"},
        {"CLOUD123", "", "/data/pics/Download/CLOUD123"},
        {"../../..", "..", "/data/pics/Download/_____/_"},
        {"a/../../b", "c\\d", "/data/pics/Download/a_____b/c_d"},
        {"", "", "/data/pics/Download"},
    };
    for (const Case& c : cases) {
        const QString folder = DownloadFolder(root, QStringLiteral("/home/x"), QString::fromUtf8(c.address),
                                              QString::fromUtf8(c.channel));
        EXPECT_EQ(folder, QString::fromUtf8(c.folder)) << c.address;
        EXPECT_TRUE(IsInside(folder, root + QStringLiteral("/Download")));
    }
    // With no picture folder set, "Picture" under the second argument takes its place.
    EXPECT_EQ(DownloadFolder(QString(), QStringLiteral("/home/x"), QString(), QString()),
              QStringLiteral("/home/x/Picture/Download"));
    // A path that merely begins with the folder's text is not inside it: ".." leads out again, and
    // "Downloads" is a sibling.
    EXPECT_FALSE(IsInside(QStringLiteral("/data/pics/Download/../x"), QStringLiteral("/data/pics/Download")));
    EXPECT_FALSE(IsInside(QStringLiteral("/data/pics/Downloads"), QStringLiteral("/data/pics/Download")));
}

TEST(PictureRulesTest, CloudAuthenticationGoesBeforeTheCloudId)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // The new part goes right before "cloudid" and replaces an "authen" already standing there. A
    // locator whose "authen" follows the cloud ID, or that has no cloud ID, comes back unchanged.
    const Case cases[] = {
        {"tovi://h:1/mode=file&type=pic&filename=a/cloudid=X1",
         "tovi://h:1/mode=file&type=pic&filename=a/authen=admin&sub/cloudid=X1"},
        {"tovi://h:1/mode=file&filename=a/authen=old&pw/cloudid=X1",
         "tovi://h:1/mode=file&filename=a/authen=admin&sub/cloudid=X1"},
        {"tovi://h:1/mode=file&filename=a/cloudid=X1/authen=old&pw",
         "tovi://h:1/mode=file&filename=a/cloudid=X1/authen=old&pw"},
        {"tovi://h:1/mode=file&filename=a/authen=old&pw", "tovi://h:1/mode=file&filename=a/authen=old&pw"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithCloudAuthen(QString::fromLatin1(c.in), QStringLiteral("admin"), QStringLiteral("sub")),
                  QString::fromLatin1(c.out));
}

TEST(PictureRulesTest, DownloadCodesTheirTexts)
{
    // Codes -46, -45 and -2 have texts of their own, while -18 shares the general one with -1.
    const std::pair<int, const char*> cases[] = {{-46, "K8687_ShareNoPeriod"},
                                                 {-45, "K8686_ShareNoPermission"},
                                                 {-2, "K8689_ConnectTimeout"},
                                                 {-1, "K3522_MsgDownloadFileErr"},
                                                 {-18, "K3522_MsgDownloadFileErr"}};
    for (const auto& c : cases)
        EXPECT_EQ(DownloadErrorKey(c.first), QString::fromLatin1(c.second)) << c.first;
}

TEST(PictureRulesTest, SlideShowTicks)
{
    struct Case
    {
        int panels, page, count;
        bool arrived;
        qint64 since;
        Tick tick;
    };
    // Pages count from 0, so page p begins after panels * p pictures. The show stops once that
    // reaches the count: 4 * 1 = 4 of 6 goes on, 4 * 2 = 8 of 8 stops.
    const Case cases[] = {
        {1, 0, 3, false, 0, Tick::Wait},      // the page's picture has not come
        {1, 0, 3, true, 1999, Tick::Wait},    // shown, but not for the dwell yet
        {1, 0, 3, true, 2000, Tick::Advance}, //
        {1, 3, 3, true, 5000, Tick::Stop},    // past the last picture
        {4, 1, 6, true, 2500, Tick::Advance}, // page 1 of 6 on four panels still shows pictures 5 and 6
        {4, 2, 8, true, 2500, Tick::Stop},    // an empty page after an exact fit: the next tick stops
    };
    for (const Case& c : cases)
        EXPECT_EQ(OnTick(c.panels, c.page, c.count, c.arrived, c.since), c.tick)
            << c.panels << " " << c.page << " " << c.count;
    EXPECT_EQ(NextPageIndex(-1), 0);
    EXPECT_EQ(NextPageIndex(2), 3);
    // Looser than the stop above: 4 * 2 = 8 equals the count and is not yet past it, but 4 * 3 =
    // 12 is.
    EXPECT_FALSE(PastEnd(4, 2, 8)); // the empty page is reached
    EXPECT_TRUE(PastEnd(4, 3, 8));
}

TEST(PictureRulesTest, ChecksBeforeASearch)
{
    struct Case
    {
        int ticked, refused;
        bool disconnected;
        const char* key;
        int result;
    };
    // The search is refused with -1 only when no channel is left: 3 refused of 3 fails, while 1 of
    // 3 gives a notice and goes on. With nothing ticked, a disconnected state drops the notice but
    // still refuses.
    const Case cases[] = {
        {0, 0, false, "K0649_PleaseSelectChannels", -1},
        {0, 0, true, "", -1},
        {3, 3, false, "K4755_ErrNoPri", -1},
        {3, 1, false, "K0215_TheresChannelNoAuth", 0},
        {3, 0, true, "", 0},
    };
    for (const Case& c : cases) {
        const RequestCheck check = CheckRequest(c.ticked, c.refused, c.disconnected);
        EXPECT_EQ(check.noticeKey, QString::fromLatin1(c.key));
        EXPECT_EQ(check.result, c.result);
    }
    EXPECT_TRUE(IsValidRange(CJXTime(2024, 1, 5, 0, 0, 0), CJXTime(2024, 1, 5, 23, 59, 59)));
    // An empty range is refused as well as a reversed one; the end must lie after the start.
    EXPECT_FALSE(IsValidRange(CJXTime(2024, 1, 5, 8, 0, 0), CJXTime(2024, 1, 5, 8, 0, 0)));
    EXPECT_FALSE(IsValidRange(CJXTime(2024, 1, 5, 9, 0, 0), CJXTime(2024, 1, 5, 8, 0, 0)));
}

TEST(PictureRulesTest, PersianDatesAgainstKnownDays)
{
    struct Case
    {
        int gy, gm, gd, jy, jm, jd;
    };
    // The rows sit around the turn of the year. 1402 ends with day 29 on 19 March 2024, but 1403
    // is a leap year and ends with day 30 on 20 March 2025, which moves the next new year to 21
    // March.
    const Case cases[] = {
        {2024, 3, 20, 1403, 1, 1},   {2025, 3, 21, 1404, 1, 1},    {1979, 2, 11, 1357, 11, 22},
        {2000, 1, 1, 1378, 10, 11},  {2023, 12, 31, 1402, 10, 10}, {2024, 3, 19, 1402, 12, 29},
        {2025, 3, 20, 1403, 12, 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JalaaliDate::GregorianToJalaali(c.gy, c.gm, c.gd), (QVector<int>{c.jy, c.jm, c.jd}))
            << c.gy << "-" << c.gm << "-" << c.gd;
        // Converting back must give the same day, so an error in one direction cannot hide.
        EXPECT_EQ(JalaaliDate::JalaaliToGregorian(c.jy, c.jm, c.jd), (QVector<int>{c.gy, c.gm, c.gd}));
    }
    // month lengths the day list is filled with
    EXPECT_EQ(JalaaliDate::JalaaliMonthDays(1403, 1), 31);
    EXPECT_EQ(JalaaliDate::JalaaliMonthDays(1403, 7), 30);
    EXPECT_EQ(JalaaliDate::JalaaliMonthDays(1402, 12), 29);
    EXPECT_EQ(JalaaliDate::JalaaliMonthDays(1403, 12), 30);
}
