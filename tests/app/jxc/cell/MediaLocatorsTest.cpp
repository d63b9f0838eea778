#include "cell/media/MediaLocators.h"
#include "cell/media/PlayerWrappers.h"

#include "Plimsa/DAVIrovude.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(MediaLocators, DownloadAndClipLocators)
{
    TempDataDir dir;
    const QString base = dir.filePath(QStringLiteral("rec"));
    struct Case
    {
        DownloadLocatorRequest request;
        QString expected;
    };
    const Case cases[] = {
        {{0, 1, 3, QStringLiteral("Hall NVR"), QStringLiteral("Door/1"), base},
         QStringLiteral("filew://local/type=rec&format=mp4&pathname=%1/Download/Hall NVR/Door_1").arg(base)},
        {{2, 0, 3, QStringLiteral("Hall"), QStringLiteral("Door"), base},
         QStringLiteral("filew://local/type=rec&format=mp4&merge=true&pathname=%1/Cut").arg(base)},
        {{0, 3, 4, QStringLiteral("Hall"), QStringLiteral("Door"), base},
         QStringLiteral("filew://local/type=pic&format=jpg&pathname=%1/Download/Hall").arg(base)},
        {{0, 2, 1, QString(), QString(), base},
         QStringLiteral("filew://local/type=rec&format=dav&pathname=%1/Download").arg(base)},
        {{0, 0, 2, QStringLiteral("../up"), QStringLiteral("a&pathname=b"), base},
         QStringLiteral("filew://local/type=rec&format=avi&pathname=%1/Download/__up/a_pathname_b")
             .arg(base)},
    };
    for (const Case& c : cases) {
        QString locator;
        ASSERT_EQ(BuildDownloadLocator(c.request, &locator), 0);
        EXPECT_EQ(locator, c.expected);
        EXPECT_TRUE(QFileInfo(locator.mid(locator.indexOf(QLatin1String("pathname=")) + 9)).isDir())
            << "the folder is made";
    }
    QString locator = QStringLiteral("old");
    EXPECT_EQ(BuildDownloadLocator({0, 1, 5, {}, {}, base}, &locator), -4);
    EXPECT_TRUE(locator.isEmpty());

    // an empty base folder: the per-user defaults
    QString clip;
    ASSERT_EQ(BuildDownloadLocator({2, 0, 3, {}, {}, {}}, &clip), 0);
    EXPECT_EQ(clip, QStringLiteral("filew://local/type=rec&format=mp4&merge=true&pathname=%1/Record/Cut")
                        .arg(DAVIrovude::GetDataFolder()));
    EXPECT_TRUE(DownloadFolder({0, 3, 4, {}, {}, {}}).endsWith(QLatin1String("/Picture/Download")));
}

TEST(MediaLocators, PlayableSuffixesAndReadLocator)
{
    for (const char* playable : {"mp4", "MP4", "dav", "avi", "jxfs"})
        EXPECT_TRUE(IsPlayableRecordSuffix(QString::fromLatin1(playable))) << playable;
    for (const char* other : {"mkv", "txt", ""})
        EXPECT_FALSE(IsPlayableRecordSuffix(QString::fromLatin1(other))) << other;
    EXPECT_EQ(LocalFileReadLocator(QStringLiteral("/v/clip.MP4")),
              QByteArray("filer://local/type=rec&format=mp4&filename=/v/clip.MP4"));
}

TEST(MediaLocators, SmartStreamAddressFromTheLiveAddress)
{
    SmartStreamRequest request;
    ASSERT_EQ(BuildSmartStreamUrl(QStringLiteral("tovi://admin:p%40ss@10.0.0.5:6000/mode=real&idc=3&ids=1"),
                                  &request),
              0);
    EXPECT_EQ(request.url, QByteArray("tovi://10.0.0.5:6000/mode=smart&idc=3"));
    EXPECT_EQ(request.user, QByteArray("admin"));
    EXPECT_EQ(request.password, QByteArray("p@ss"));
    ASSERT_EQ(BuildSmartStreamUrl(QStringLiteral("tovi://10.0.0.5:6000/mode=real"), &request), 0);
    EXPECT_EQ(request.url, QByteArray("tovi://10.0.0.5:6000/mode=smart&idc=1"));
    EXPECT_TRUE(request.user.isEmpty());
    EXPECT_EQ(BuildSmartStreamUrl(QStringLiteral("tovi://10.0.0.5:6000/mode=real&idc=x"), &request), -4);
    EXPECT_EQ(BuildSmartStreamUrl(QStringLiteral("rtsp://10.0.0.5/live"), &request), -10);
    // only a tovi address has a smart stream: a recorder's or an unreadable one has none
    EXPECT_EQ(BuildSmartStreamUrl(QStringLiteral("vmsr://10.0.0.7:7000/mode=real&idc=2"), &request), -10);
    EXPECT_EQ(BuildSmartStreamUrl(QStringLiteral("10.0.0.5:6000/mode=real&idc=2"), &request), -10);
    ASSERT_EQ(BuildSmartStreamUrl(QStringLiteral("tovi://10.0.0.5:6000/mode=real&idc=0"), &request), 0);
    EXPECT_EQ(request.url, QByteArray("tovi://10.0.0.5:6000/mode=smart&idc=0"));
    EXPECT_EQ(BuildSmartStreamUrl(QString(), &request), -1);
}

TEST(MediaLocators, CloudAuthenticationGoesBeforeTheCloudId)
{
    const QString plain = QStringLiteral("tovi://127.0.0.1:9000/mode=file&type=rec&filename=a.dav");
    EXPECT_EQ(AddCloudAuthentication(plain, QStringLiteral("u"), QStringLiteral("p")), plain);
    EXPECT_EQ(AddCloudAuthentication(QStringLiteral("tovi://h/mode=file/cloudid=ABC"),
                                     QStringLiteral("admin"), QStringLiteral("a&b/c")),
              QStringLiteral("tovi://h/mode=file/authen=admin&a%26b%2Fc/cloudid=ABC"))
        << "a password cannot break the address";
    EXPECT_EQ(AddCloudAuthentication(QStringLiteral("tovi://h/x/authen=old&old/cloudid=ABC"),
                                     QStringLiteral("new"), QStringLiteral("pw")),
              QStringLiteral("tovi://h/x/authen=new&pw/cloudid=ABC"));
    const QString after = QStringLiteral("tovi://h/x/cloudid=ABC/authen=keep&me");
    EXPECT_EQ(AddCloudAuthentication(after, QStringLiteral("new"), QStringLiteral("pw")), after);
}

TEST(MediaLocators, TheRecordSearchMasksItsChannelByIndex)
{
    const struct
    {
        int channel;
        int mask;
        uint64_t bit;
    } cases[] = {{1, 0, 1},   {64, 0, uint64_t(1) << 63},  {65, 1, 1},  {128, 1, uint64_t(1) << 63},
                 {129, 2, 1}, {192, 2, uint64_t(1) << 63}, {193, 3, 1}, {256, 3, uint64_t(1) << 63}};
    for (const auto& c : cases) {
        const std::array<uint64_t, 4> masks = RecordChannelMasks(c.channel);
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ(masks[static_cast<size_t>(m)], m == c.mask ? c.bit : 0u) << c.channel << " mask " << m;
    }
    for (int outside : {0, -3, 257, 1000})
        EXPECT_EQ(RecordChannelMasks(outside), (std::array<uint64_t, 4>{})) << outside;
}

TEST(PlayerWrappers, LocatorsAndRefusalsBeforeAnythingOpens)
{
    SnapshotRequest snapshot{1, QStringLiteral("/pics"), QStringLiteral("D1-CH01")};
    EXPECT_EQ(SnapshotLocator(snapshot),
              QByteArray("filew://local/type=pic&format=bmp&pathname=/pics&filename=D1-CH01"));
    snapshot.pictureFormat = 7;
    EXPECT_TRUE(SnapshotLocator(snapshot).contains("&format=bmp")) << "any non-zero choice is bmp";
    snapshot.pictureFormat = 0;
    EXPECT_TRUE(SnapshotLocator(snapshot).contains("&format=jpg"));
    EXPECT_EQ(SnapshotToFile(nullptr, snapshot), -4);

    LocalRecordRequest record;
    record.format = 2;
    record.packSeconds = 1800;
    record.folder = QStringLiteral("/rec");
    record.fileName = QStringLiteral("D1-CH01");
    EXPECT_EQ(LocalRecordLocator(record),
              QByteArray("filew://local/type=rec&format=avi&time=1800&pathname=/rec&filename=D1-CH01"));
    // files of no set length: the recording's locator still names it
    record.packSeconds = 0;
    EXPECT_EQ(LocalRecordLocator(record),
              QByteArray("filew://local/type=rec&format=avi&time=0&pathname=/rec&filename=D1-CH01"));
    record.format = 4;
    JXDOWNLOAD download = reinterpret_cast<JXDOWNLOAD>(0x1);
    EXPECT_EQ(StartLocalRecord(&download, record), -4);
    EXPECT_EQ(download, nullptr) << "nothing opened, no handle";
    EXPECT_EQ(StopLocalRecord(&download, nullptr, nullptr), -4);

    JXPLAYER player = nullptr;
    EXPECT_EQ(StopPlayer(&player), 0);
    EXPECT_NE(PlayerSwitchStream(nullptr, 2), 0) << "the player's refusal comes back";
}

TEST(MediaLocators, WriteFormKeepsItsItemsInOrderAndLeavesOutWhatIsNotGiven)
{
    LocalMediaLocator all;
    all.format = "mp4";
    all.merge = true;
    all.seconds = 600;
    all.folder = QStringLiteral("/r/Cut");
    all.fileName = QStringLiteral("clip");
    EXPECT_EQ(
        all.Write(),
        QByteArray("filew://local/type=rec&format=mp4&merge=true&time=600&pathname=/r/Cut&filename=clip"));
    LocalMediaLocator download;
    download.picture = true;
    download.format = LocalMediaLocator::FormatName(4);
    download.folder = QStringLiteral("/p/Download");
    EXPECT_EQ(download.Write(), QByteArray("filew://local/type=pic&format=jpg&pathname=/p/Download"));
    EXPECT_TRUE(LocalMediaLocator::FormatName(5).isEmpty());
    EXPECT_EQ(SmartStreamUrl(QStringLiteral("10.0.0.5"), 6000, 3),
              QByteArray("tovi://10.0.0.5:6000/mode=smart&idc=3"));
    EXPECT_EQ(CloudUrlSuffix(QStringLiteral("admin"), QStringLiteral("x/cloudid=Y")),
              QStringLiteral("/authen=admin&x%2Fcloudid%3DY"))
        << "a password cannot add a cloud identifier";
    EXPECT_EQ(CloudUrlSuffix(QStringLiteral("admin"), QString()), QStringLiteral("/authen=admin&"))
        << "an empty password keeps its separator";
}
