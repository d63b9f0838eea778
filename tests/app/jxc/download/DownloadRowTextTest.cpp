// The status line of a download row: speed, sizes, time left and failure texts.
#include "download/DownloadRowText.h"
#include "download/DownloadTaskState.h"

#include "Plimsa/VMSTranslator.h"

#include <gtest/gtest.h>

using namespace DownloadRowText;

namespace {
// Expected texts go through the same translator as the code under test, so the comparisons do not
// depend on the language in use.
QString Key(const char* key)
{
    return VMSTranslator::Text(QLatin1String(key));
}
} // namespace

// The input is in bits. Up to 8 it is shown in bits, above that it is divided by 8. A unit changes
// only when the value exceeds 1024, not when it reaches it: 8192 bits are 1024 bytes and stay
// "1024.00B/s", while 8193 bits already show "1.00KB/s".
TEST(DownloadRowText, SpeedUnitsAtTheirBoundaries)
{
    const struct
    {
        unsigned bits;
        const char* text;
    } cases[] = {{8, "8.00b/s"},           {16, "2.00B/s"},       {8192, "1024.00B/s"}, {8193, "1.00KB/s"},
                 {8388608, "1024.00KB/s"}, {8388609, "1.00MB/s"}, {0, "0.00b/s"}};
    for (const auto& c : cases)
        EXPECT_EQ(Speed(c.bits), QString::fromLatin1(c.text)) << c.bits;
}

// The boundary rule is the same as for speeds. Megabytes are the largest unit, so 3221225472
// bytes, which no longer fit 32 bits, show as "3072.00MB".
TEST(DownloadRowText, SizeUnitsAtTheirBoundaries)
{
    const struct
    {
        uint64_t bytes;
        const char* text;
    } cases[] = {{1024, "1024.00B"},          {1025, "1.00KB"}, {1048576, "1024.00KB"},
                 {1048577, "1.00MB"},         {0, "0.00B"},     {1073741824, "1024.00MB"},
                 {3221225472ull, "3072.00MB"}};
    for (const auto& c : cases)
        EXPECT_EQ(Size(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

// Exactly 3600 s is still "60 minutes" and exactly 60 s is still "60 seconds"; the larger unit
// starts one second later. Numbers are rounded down, so 7199 s is 1 hour, and the plural text
// starts at 2.
TEST(DownloadRowText, TimeLeftWithItsUnit)
{
    const struct
    {
        uint64_t seconds;
        int number;
        const char* key;
    } cases[] = {{7200, 2, "K3584_Hours"},    {7199, 1, "K3552_Hour"},   {3601, 1, "K3552_Hour"},
                 {3600, 60, "K3583_Minutes"}, {120, 2, "K3583_Minutes"}, {119, 1, "K3553_Minute"},
                 {61, 1, "K3553_Minute"},     {60, 60, "K3582_Seconds"}, {2, 2, "K3582_Seconds"},
                 {1, 1, "K3554_Second"},      {0, 0, "K3554_Second"}};
    for (const auto& c : cases)
        EXPECT_EQ(TimeLeft(c.seconds), QStringLiteral("%1 ").arg(c.number) + Key(c.key)) << c.seconds;
}

TEST(DownloadRowText, FailureTextsAndTheLineOfEachState)
{
    EXPECT_EQ(DownloadErrorText(-2), QStringLiteral("-2, ") + Key("K8689_ConnectTimeout"));
    EXPECT_EQ(DownloadErrorText(-45), QStringLiteral("-45, ") + Key("K8686_ShareNoPermission"));
    EXPECT_EQ(DownloadErrorText(-46), QStringLiteral("-46, ") + Key("K8687_ShareNoPeriod"));
    EXPECT_EQ(DownloadErrorText(-9), QStringLiteral("-9, ") + Key("K3564_Unknown"));

    // Starts as true so that the false below proves StatusLine wrote it. While a task waits, the
    // speed and size arguments do not show in the line.
    bool keep = true;
    EXPECT_EQ(StatusLine(TaskWaiting, 0, 99, 1, 2, 3, &keep), Key("K3557_Waiting"));
    EXPECT_FALSE(keep);
    EXPECT_EQ(StatusLine(TaskWaiting, -45, 0, 0, 0, 0, &keep),
              Key("K3557_Waiting") + QStringLiteral(" -45, ") + Key("K8686_ShareNoPermission"));
    // The returned text is of no interest here: with keep set, the caller leaves the label as it
    // is.
    StatusLine(TaskStopped, 0, 1, 1, 1, 1, &keep);
    EXPECT_TRUE(keep) << "a finished row keeps its last line";
    EXPECT_EQ(StatusLine(TaskDownloading, 0, kNoSpeed, 1, 2, 3, &keep), QString());
    // An error takes the place of the whole speed line, even when a speed is known.
    EXPECT_EQ(StatusLine(TaskDownloading, -2, 16, 1, 2, 3, &keep), DownloadErrorText(-2));
    // The numbers are speed, bytes done, total and seconds left: 16 bits are 2.00B/s, 1025 bytes
    // 1.00KB, 1048577 bytes 1.00MB, and 61 s round down to 1 minute.
    EXPECT_EQ(StatusLine(TaskDownloading, 0, 16, 1025, 1048577, 61, &keep),
              QStringLiteral("2.00B/s - 1.00KB,") + Key("K3556_TotalFileSize") + QStringLiteral(" 1.00MB,") +
                  Key("K3555_FileSizeLeft") + QStringLiteral(" 1 ") + Key("K3553_Minute"));
}
