/*
 * Pins the texts, colours and numbers that the record-server tables show, as plain functions
 * without widgets. Sizes, codecs and record types become text or translation keys, while usage and
 * state flags become Bar values holding a base colour, a fill with its width, and a text or key.
 * The playback slider, file name and download locator are checked the same way. Most tests run a
 * table of cases that sits on the limits where a result changes.
 */
#include "record/server/rules/VMRTableRules.h"

#include <gtest/gtest.h>

using namespace VMRTableRules;

TEST(VMRTableRules, FileSizesStepByThousandsBetweenPowersOfTwo)
{
    // The unit changes at powers of 1024 but the number is divided by powers of 1000. So 1000000
    // is still 1000.000KB, being below 1048576, and 1048576 itself reads 1.049MB. Numbers are
    // padded to seven characters; a longer one such as 1023.000 is not cut.
    const struct
    {
        uint32_t bytes;
        const char* text;
    } cases[] = {
        {0, "  0.000B"},          {1023, "1023.000B"},       {1024, "  1.024KB"},
        {150000, "150.000KB"},    {1000000, "1000.000KB"},   {1048576, "  1.049MB"},
        {52428800, " 52.429MB"},  {1073741824, "  1.074GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileSizeText(c.bytes).toStdString(), c.text) << c.bytes;
}

TEST(VMRTableRules, CodecNames)
{
    // Codes 16 to 31 give H264P and 32 to 47 give H265P; both ends of each range are tested. Codes
    // outside the known ones give an empty name.
    const struct
    {
        int code;
        const char* name;
    } cases[] = {{1, "H264"}, {2, "H265"}, {16, "H264P"}, {31, "H264P"}, {32, "H265P"}, {47, "H265P"}, {48, ""}, {0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(VideoCodecName(c.code).toStdString(), c.name) << c.code;
    // The suffix brings its own slash, so an unknown audio code adds nothing and the video name
    // stands alone.
    EXPECT_EQ(VideoCodecName(1) + AudioSuffix(4), QStringLiteral("H264/PCMA"));
    EXPECT_EQ(AudioSuffix(5), QStringLiteral("/PCMU"));
    EXPECT_TRUE(AudioSuffix(3).isEmpty());
}

TEST(VMRTableRules, SpaceTextAndItsSplit)
{
    // Both numbers are divided by 1024 and rounded down: 1023 becomes 0, and 2097152 becomes 2048.
    EXPECT_EQ(SpaceText(1023, 1023), QStringLiteral("0/0"));
    EXPECT_EQ(SpaceText(4096, 2097152), QStringLiteral("4/2048"));
    int a = -1;
    int b = -1;
    EXPECT_TRUE(SplitUsage(QStringLiteral("16/128"), &a, &b));
    EXPECT_EQ(a, 16);
    EXPECT_EQ(b, 128);
    // A part that is not a number still splits and counts as 0; only a missing slash or an empty
    // side is refused.
    EXPECT_TRUE(SplitUsage(QStringLiteral("x/3"), &a, &b));
    EXPECT_EQ(a, 0);
    EXPECT_FALSE(SplitUsage(QStringLiteral("/3"), &a, &b));
    EXPECT_FALSE(SplitUsage(QStringLiteral("3/"), &a, &b));
    EXPECT_FALSE(SplitUsage(QStringLiteral("33"), &a, &b));
}

TEST(VMRTableRules, BlockBars)
{
    // A block is full at 256, so 128 of a 200-wide bar fills 128 * 200 / 256 = 100 and reads 50%.
    // The state picks green or dark, but zero use leaves no fill at all.
    const struct
    {
        uint32_t state;
        int used;
        BarColor fill;
        int width;
        const char* text;
    } cases[] = {
        {0x10, 0, BarColor::None, 0, "0%"},     {0x10, 128, BarColor::Green, 100, "50%"},
        {0x10, 256, BarColor::Green, 200, "100%"}, {0, 128, BarColor::Dark, 100, "50%"},
    };
    for (const auto& c : cases) {
        const Bar bar = BlockBar(c.state, c.used, 200);
        EXPECT_EQ(bar.base, BarColor::Gray);
        EXPECT_EQ(bar.fill, c.fill) << c.used;
        EXPECT_EQ(bar.fillWidth, c.width) << c.used;
        EXPECT_EQ(bar.text.toStdString(), c.text);
    }
}

TEST(VMRTableRules, DiskSpaceBars)
{
    // A total of zero means an unformatted disk: the whole width is filled dark and a key is set,
    // which also avoids a share of zero.
    const Bar unformatted = DiskSpaceBar(0, 0, 90, QStringLiteral("0/0"));
    EXPECT_EQ(unformatted.fill, BarColor::Dark);
    EXPECT_EQ(unformatted.fillWidth, 90);
    EXPECT_STREQ(unformatted.key, "K3710_UnFormat");
    EXPECT_EQ(DiskSpaceBar(2, 3, 90, QStringLiteral("2/3")).fill, BarColor::Green);
    // Two thirds of 90 is 60. The fill turns red once the disk is full.
    EXPECT_EQ(DiskSpaceBar(2, 3, 90, QStringLiteral("2/3")).fillWidth, 60);
    EXPECT_EQ(DiskSpaceBar(3, 3, 90, QStringLiteral("3/3")).fill, BarColor::Red);
    // The status variant treats a zero total differently: it darkens the base, draws no fill and
    // keeps the given text.
    const Bar statusEmpty = DiskStatusSpaceBar(0, 0, 90, QStringLiteral("0/0"));
    EXPECT_EQ(statusEmpty.base, BarColor::Dark);
    EXPECT_EQ(statusEmpty.fill, BarColor::None);
    EXPECT_EQ(statusEmpty.text, QStringLiteral("0/0"));
    EXPECT_EQ(DiskStatusSpaceBar(1, 3, 90, QStringLiteral("1/3")).base, BarColor::Gray);
}

TEST(VMRTableRules, DiskStateCells)
{
    // In these cases a value without bit 0x02 reads as unformatted, even when 0x08 and 0x10 are
    // set. With 0x02, bit 0x10 alone means writing, 0x08 alone reading and both together read and
    // write. Either of those two bits turns the base green.
    const struct
    {
        uint32_t flags;
        const char* key;
        BarColor base;
    } cases[] = {
        {0x1A, "K3717_OnRW", BarColor::Green},   {0x18, "K3710_UnFormat", BarColor::Green},
        {0x12, "K3781_OnWrite", BarColor::Green}, {0x0A, "K3708_OnRead", BarColor::Green},
        {0x07, "K3709_Idle", BarColor::Gray},     {0x81, "K3710_UnFormat", BarColor::Dark},
    };
    for (const auto& c : cases) {
        const Bar bar = DiskStateBar(c.flags);
        EXPECT_STREQ(bar.key, c.key) << c.flags;
        EXPECT_EQ(bar.base, c.base) << c.flags;
    }
    EXPECT_STREQ(RecordStateBar(17).key, "K3707_OnRecord");
    EXPECT_EQ(RecordStateBar(17).base, BarColor::Green);
    EXPECT_STREQ(RecordStateBar(0).key, "K3709_Idle");
    EXPECT_EQ(RecordStateBar(0).base, BarColor::Gray);
}

TEST(VMRTableRules, RecordTypeTexts)
{
    // 0x13 also contains the 0x02 bit that makes 0x12 an event, so the schedule bit must win.
    EXPECT_STREQ(FileRecordTypeKey(0x13), "K3732_ScheduleRecord");
    EXPECT_STREQ(FileRecordTypeKey(0x12), "K3733_EventRecord");
    EXPECT_STREQ(FileRecordTypeKey(0x10), "K3731_ManualRecord");
    // An unknown file type gives a null pointer, while the stream variant below gives "--";
    // callers have to handle the two differently.
    EXPECT_EQ(FileRecordTypeKey(0x04), nullptr);
    EXPECT_STREQ(StreamRecordTypeKey(16), "K3731_ManualRecord");
    EXPECT_STREQ(StreamRecordTypeKey(3), "--");
    EXPECT_STREQ(StreamNumberKey(3), "K0642_ThirdStream");
    EXPECT_STREQ(BlockStreamKey(5), "K4780_--");
}

TEST(VMRTableRules, DiskFlagValues)
{
    const auto formatted = DiskFlagValues(0x1A);
    // 0x1A has bits 1, 3 and 4 set, and they appear at the same indices, lowest bit first.
    const std::array<int, 12> expected = {0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(formatted, expected);
    // The twelve entries are not simply bits 0 to 11: bit 8 alone sets none of them.
    for (int value : DiskFlagValues(0x100))
        EXPECT_EQ(value, 0);
    for (int value : DiskFlagValues(0xFFFFFFFF))
        EXPECT_EQ(value, 1);
}

TEST(VMRTableRules, PlaySlider)
{
    // The position is elapsed * 100 / length, so 150000 of 600000 gives 25. It is held between 0
    // and 99, and a length of zero gives 0 instead of a division.
    const struct
    {
        int64_t elapsed;
        int64_t length;
        int position;
    } cases[] = {{150000, 600000, 25}, {600000, 600000, 99}, {700000, 600000, 99},
                 {-5000, 600000, 0},   {1000, 0, 0},          {0, 600000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SliderPosition(c.elapsed, c.length), c.position) << c.elapsed << "/" << c.length;
    // The last two numbers are written one higher than passed, so 0 and 0 end the name as 01 and
    // 1.
    EXPECT_EQ(PlaybackFileName(1, 2, 3, 0, 0), QStringLiteral("01-0002-0003-01-1"));
}

TEST(VMRTableRules, DownloadFolderAndLocator)
{
    EXPECT_EQ(DownloadFolder(QStringLiteral("D:/Rec"), QStringLiteral("/home/op")), QStringLiteral("D:/Rec/JXR"));
    // Without a configured folder the path falls back to Record under the home folder; JXR is
    // appended in both cases.
    EXPECT_EQ(DownloadFolder(QString(), QStringLiteral("/home/op")), QStringLiteral("/home/op/Record/JXR"));
    // A format outside 1 to 4 drops the format part from the locator and keeps the path.
    const struct
    {
        int format;
        const char* locator;
    } cases[] = {{3, "filew://local/type=rec&format=mp4&pathname=D:/Rec/JXR"},
                 {1, "filew://local/type=rec&format=dav&pathname=D:/Rec/JXR"},
                 {2, "filew://local/type=rec&format=avi&pathname=D:/Rec/JXR"},
                 {4, "filew://local/type=rec&format=jpg&pathname=D:/Rec/JXR"},
                 {9, "filew://local/type=rec&pathname=D:/Rec/JXR"}};
    for (const auto& c : cases)
        EXPECT_EQ(DownloadLocator(c.format, QStringLiteral("D:/Rec/JXR")).toStdString(), c.locator);
}
