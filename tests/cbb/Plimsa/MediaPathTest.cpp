/*
 * Checks how recordings and pictures are named and where they are stored, along with a few small
 * channel and window helpers. The name tests pass values in directly and need no configuration.
 * The fixture points the save folders into a temporary directory; its test then gives the strings
 * built by getSaveUrl to ParseLocalLocator, so the builder and the parser are held to the same
 * format.
 */
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/JXCConfiguration.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"
#include "VAZavu/VAZavuLocator.h"
#include "support/TempDataDir.h"

#include <QDateTime>
#include <QDir>
#include <gtest/gtest.h>

namespace {
class MediaPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Discards a configuration left by an earlier test, so that the options start fresh.
        // GetFileOption returns a reference, and the two assignments therefore change the live
        // configuration.
        JXCConfiguration::Teardown();
        JXC::FileSaveOption& files = JXCConfiguration::GetJXCConfig()->GetFileOption();
        files.recordFolder = m_dir.filePath("rec");
        files.pictureFolder = m_dir.filePath("pic");
    }
    void TearDown() override { JXCConfiguration::Teardown(); }

    TempDataDir m_dir;
};
} // namespace

TEST(MediaNameTest, SanitizeNameKeepsOneSafeComponent)
{
    // Each ".." and each separator becomes one underscore, so "../../" turns into four. A leading
    // single dot is dropped, "&" and "=" are replaced because they divide the fields of a locator,
    // and a name with nothing left becomes "_".
    const struct
    {
        const char* input;
        const char* expected;
    } cases[] = {
        {"Front door", "Front door"},
        {"../../etc/passwd", "____etc_passwd"},
        {"a/b\\c", "a_b_c"},
        {"..", "_"},
        {".hidden", "hidden"},
        {"R&D=1", "R_D_1"},
        {"tab\there", "tab_here"},
        {"", "_"},
        {"   ", "_"},
    };
    for (const auto& c : cases) {
        const QString safe = DAVIrovude::SanitizeName(QString::fromUtf8(c.input));
        EXPECT_EQ(safe, QString::fromUtf8(c.expected)) << c.input;
        EXPECT_FALSE(safe.contains(QLatin1Char('/')) || safe.contains(QLatin1String("..")));
    }
    // Long names are cut: 200 characters come back as 64.
    EXPECT_EQ(DAVIrovude::SanitizeName(QString(200, QLatin1Char('x'))).size(), 64);
}

TEST(MediaNameTest, FileNamesAndSnapshotFolders)
{
    const QDateTime time(QDate(2024, 3, 5), QTime(7, 8, 9, 45));
    // Channel numbers are padded to two digits. With the first flag false the milliseconds are
    // added as three digits, so 45 becomes "-045"; with the last flag false the time is left out
    // altogether.
    EXPECT_EQ(DAVIrovude::getSaveFileName(12, 1, 2, time, true, false, true), "D12-CH01-S2-20240305-070809");
    EXPECT_EQ(DAVIrovude::getSaveFileName(12, 10, 1, time, false, false, true),
              "D12-CH10-S1-20240305-070809-045");
    EXPECT_EQ(DAVIrovude::getSaveFileName(12, 1, 1, time, true, false, false), "D12-CH01-S1");

    RefPtr<IVMSDataCHN> channel(static_cast<IVMSDataCHN*>(VMSCreateObject(VMS_OBJ_CHN)));
    channel->SetChnIndex(3);
    channel->SetChnName(QStringLiteral("../Gate"));
    const QString named = DAVIrovude::getSaveFileName(channel.get(), time, false, true, true);
    // The channel's name is sanitized before it becomes the prefix: ".." and "/" give two
    // underscores ahead of "Gate".
    EXPECT_TRUE(named.startsWith(QStringLiteral("__Gate-"))) << named.toStdString();
    EXPECT_TRUE(named.contains(QStringLiteral("-CH03-"))) << named.toStdString();

    EXPECT_EQ(DAVIrovude::GetSnapshotPath(0, 7, 1), "Live/7");
    EXPECT_EQ(DAVIrovude::GetSnapshotPath(1, 7, 0), "Playback/7");
    EXPECT_EQ(DAVIrovude::GetSnapshotPath(2, 0, 0), "Local");
}

TEST_F(MediaPathTest, LocatorsAreAcceptedByTheMediaLibraryAndStayInTheFolder)
{
    const QString record = DAVIrovude::getSaveUrl(true, 5, 1281, 1800, 0);
    const int pathAt = record.indexOf(QStringLiteral("pathname="));
    ASSERT_GT(pathAt, 0);
    // 9 is the length of "pathname=". The text is compared up to its end, so the path must be the
    // last field; the file name is appended after it.
    EXPECT_EQ(record.mid(pathAt + 9), DAVIrovude::GetRecordFolder() + "/Record/5");

    const QString full = record + "&filename=" + DAVIrovude::getSaveFileName(5, 0, 1, {}, true, false, true);
    LocalLocator parsed;
    ASSERT_EQ(ParseLocalLocator(full.toUtf8(), &parsed), 0);
    EXPECT_EQ(parsed.type, "rec");
    EXPECT_EQ(parsed.packSeconds, 1800);
    // The expected folder is converted to forward slashes so that the comparison also holds on
    // Windows.
    EXPECT_TRUE(LocalLocatorFilePath(parsed).startsWith(QDir::fromNativeSeparators(m_dir.filePath("rec"))));

    const QString picture = DAVIrovude::getSaveUrl(false, 5, 0, 900, 0);
    ASSERT_EQ(ParseLocalLocator((picture + "&filename=x").toUtf8(), &parsed), 0);
    EXPECT_EQ(parsed.type, "pic");
    EXPECT_EQ(parsed.format, "jpg");
    EXPECT_EQ(parsed.pathname, DAVIrovude::GetPictureFolder() + "/Live/5");

    // Format 1 selects bmp; the picture locator above was built before this change and got jpg.
    JXCConfiguration::GetJXCConfig()->GetVideoOption().pictureFormat = 1;
    const QString smart = DAVIrovude::getSaveUrlSmart(m_dir.filePath("smart"), 5, 0, 900, 0);
    ASSERT_EQ(ParseLocalLocator((smart + "&filename=y").toUtf8(), &parsed), 0);
    EXPECT_EQ(parsed.format, "bmp");
}

TEST(MediaNameTest, ChannelKindsSplitsAndPlayerSettingsWithoutPlayer)
{
    RefPtr<IVMSDataDEV> device(static_cast<IVMSDataDEV*>(VMSCreateObject(VMS_OBJ_DEV)));
    // With 4 analog channels and 8 in total, the digital ones have the zero-based indexes 4 to 7:
    // 3 lies below that range and 8 just past it.
    device->SetAnalogChanNumber(4);
    device->SetChanNumber(8);
    EXPECT_FALSE(DAVIrovude::CheckIsDigitChannel(device.get(), 3));
    EXPECT_TRUE(DAVIrovude::CheckIsDigitChannel(device.get(), 4));
    EXPECT_FALSE(DAVIrovude::CheckIsDigitChannel(device.get(), 8));
    EXPECT_FALSE(DAVIrovude::CheckIsDigitChannel(nullptr, 0));

    // The count is raised to the next available layout and limited by the second argument: 5
    // becomes 6, and 30 with a limit of 16 becomes 16.
    EXPECT_EQ(DAVIrovude::getDefaultWndSplit(8, 9), 8);
    EXPECT_EQ(DAVIrovude::getDefaultWndSplit(5, 64), 6);
    EXPECT_EQ(DAVIrovude::getDefaultWndSplit(30, 16), 16);

    EXPECT_LT(DAVIrovude::SetDisplayScale(nullptr), 0);
    EXPECT_LT(DAVIrovude::SetShowSmart(nullptr), 0);
}
