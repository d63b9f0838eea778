#include "device/tools/DevicesStatusText.h"

#include "JXConfig/CJXHDDInfo.h"

#include <gtest/gtest.h>

TEST(DevicesStatusText, DiskSizes)
{
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "0.00MB"},    {512, "512.00MB"},      {1023, "1023.00MB"}, {1024, "1.00GB"},
        {2048, "2.00GB"}, {1048575, "1024.00GB"}, {1048576, "1.00TB"}, {1907729, "1.82TB"}};
    for (const auto& c : cases)
        EXPECT_EQ(DevicesStatusText::DiskSizeText(c.first), QLatin1String(c.second)) << c.first;
}

TEST(DevicesStatusText, PasswordStrength)
{
    const std::pair<QString, const char*> cases[] = {
        {QString(), "K0036_Weak"},
        {QStringLiteral(""), "K0036_Weak"},
        {QStringLiteral("abc123"), "K0036_Weak"},
        {QStringLiteral("abc123X"), "K0037_Middle"},
        {QStringLiteral("abc123X!"), "K0035_Strong"},
        {QStringLiteral("abc!?"), "K0037_Middle"}, // two different punctuation characters are two kinds
        {QStringLiteral("abc!!1"), "K0037_Middle"},
        {QStringLiteral("abcdefghijk12"), "K0037_Middle"},
        {QStringLiteral("abcdefghijk1X"), "K0035_Strong"},
        {QStringLiteral("abcdefghijklm"), "K0036_Weak"}};
    for (const auto& c : cases)
        EXPECT_EQ(DevicesStatusText::PasswordStrengthText(c.first), QLatin1String(c.second))
            << qPrintable(c.first);
}

TEST(DevicesStatusText, VersionAndBuildDate)
{
    struct Case
    {
        QString text;
        QString version;
        QString build;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("-/-"), QStringLiteral("-/-")},
        {QStringLiteral(" V2.1 "), QStringLiteral("V2.1"), QStringLiteral("-/-")},
        {QStringLiteral("V2.1 Build:2024-01-02"), QStringLiteral("V2.1 "), QStringLiteral("2024-01-02")},
        {QStringLiteral("V2.1 Build 7"), QStringLiteral("V2.1 "), QStringLiteral("V2.1 Build 7")},
        {QStringLiteral("Build:1"), QStringLiteral("Build:1"), QStringLiteral("-/-")}};
    for (const Case& c : cases) {
        EXPECT_EQ(DevicesStatusText::VersionText(c.text), c.version) << qPrintable(c.text);
        EXPECT_EQ(DevicesStatusText::BuildDateText(c.text), c.build) << qPrintable(c.text);
    }
}

TEST(DevicesStatusText, DiskStates)
{
    CJXHDDInfo normal;
    normal.SetName("HDD1");
    normal.SetStatus(7); // low bits only
    CJXHDDInfo missing;
    missing.SetName("N/A");
    CJXHDDInfo flagged;
    flagged.SetName("HDD2");
    flagged.SetStatus(1 << 10);
    CJXHDDInfo backup;
    backup.SetName("HDD3");
    backup.SetIsBackup(true);
    EXPECT_EQ(DevicesStatusText::DiskStateText(&normal), QStringLiteral("Normal"));
    EXPECT_EQ(DevicesStatusText::DiskStateText(&missing), QStringLiteral("No Disk"));
    EXPECT_EQ(DevicesStatusText::DiskStateText(nullptr), QStringLiteral("No Disk"));
    EXPECT_EQ(DevicesStatusText::DiskStateText(&flagged), QStringLiteral("Abnormal"));
    EXPECT_EQ(DevicesStatusText::DiskStateText(&backup), QStringLiteral("Abnormal"));
}
