// The picture controller on the simulated NVR's stored pictures: a search of several channels with a
// failing one among them, stepping across the lists, fetches (and a picture the device does not deliver),
// close, and downloads of the lists to the picture folder.
#include "CellFixture.h"

#include "cell/picture/PictureActionCtrl.h"
#include "cell/video/CellResult.h"
#include "cell/video/VideoActionState.h"

#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/JXCConfiguration.h"
#include "VAZavu/CPacket.h"

#include <QDate>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTime>

namespace {

// Chooses one past day and compares the controller's answers with the simulator's own listing for
// it. Expected and Entry both read m_day and kHours, so the searched period and the expected
// pictures stay in step. SetUp must have chosen the day before either is used.
class PictureActionCtrlTest : public CellFixture
{
protected:
    void SetUp() override
    {
        CellFixture::SetUp();
        device = AddDevsimNvr();
        ASSERT_TRUE(device);
        // a morning with pictures on channels 1 and 3
        for (int back = 1; back <= 5; ++back) {
            // Tries yesterday first and goes back up to five days. If no day has enough pictures,
            // the last one tried stays, and the tests' own checks on the counts then fail.
            m_day = QDate::currentDate().addDays(-back);
            if (Expected(1).size() >= 2 && Expected(3).size() >= 1)
                break;
        }
    }

    // The simulator's pictures of the channel in the searched period, as "yyyy-MM-dd hh:mm:ss".
    QStringList Expected(int channel) const
    {
        QStringList times;
        const QString text = s_devsim->Recordings(QStringLiteral("idc=%1&pictures=%2")
                                                      .arg(channel)
                                                      .arg(m_day.toString(QStringLiteral("yyyy-MM-dd"))));
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // The first 19 characters hold the date and time, and the time starts at position 11.
            // With kHours at 4, 03:59:59 is kept and 04:00:00 is dropped.
            const QString time = line.left(19);
            if (QTime::fromString(time.mid(11), QStringLiteral("hh:mm:ss")).hour() < kHours)
                times << time;
        }
        return times;
    }
    CellPlaybackParam Entry(int channel, uint32_t deviceId, int sources = 1) const
    {
        CellPlaybackParam item;
        item.deviceId = deviceId;
        item.channelIndex = static_cast<uint32_t>(channel);
        item.sourceFlags = sources;
        item.recordType = 2000;
        item.begin = CJXTime(m_day.year(), m_day.month(), m_day.day());
        // The period ends at 03:59:59, the last second that Expected accepts. Changing kHours
        // moves both limits together.
        item.end = CJXTime(m_day.year(), m_day.month(), m_day.day(), kHours - 1, 59, 59);
        return item;
    }
    // Writes the times in the same form as Expected, so the two lists can be compared directly,
    // order included.
    static QStringList Times(const CJXFileDescList* list)
    {
        QStringList times;
        for (const CJXFileDesc* picture : *list)
            times << picture->GetTimeS().ToString(true);
        return times;
    }

    static constexpr int kHours = 4;
    RefPtr<IVMSDataDEV> device;
    QDate m_day;
};

} // namespace

// Walks through one search from first picture to last and back over a list boundary. The middle
// entry fails on purpose, so the lists on either side of it must still be found and stepped
// through.
TEST_F(PictureActionCtrlTest, SearchesEveryChannelAndStepsAcrossTheListsWithoutWrapping)
{
    const QStringList first = Expected(1);
    const QStringList third = Expected(3);
    ASSERT_GE(first.size(), 2);
    ASSERT_GE(third.size(), 1);
    PictureActionCtrl ctrl;
    QSignalSpy errors(&ctrl, &PictureActionCtrl::sigErrorReported);
    // channel 1, a device that is not stored, channel 3
    ASSERT_EQ(ctrl.StartSearch({Entry(1, device->GetID()), Entry(2, 999), Entry(3, device->GetID())}),
              CELL_OK);
    // The failed entry keeps its place as an empty list, so channel 3 stays at list index 2.
    ASSERT_EQ(ctrl.ListCount(), 3);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().first().toInt(), DEVICE_CHECK_NO_DEVICE);
    QVector<PictureListEntry> items;
    ASSERT_EQ(ctrl.GetDownloadItems(&items), CELL_OK);
    ASSERT_EQ(items.size(), 2) << "the entry without a channel has no download";
    EXPECT_EQ(Times(items[0].files), first);
    EXPECT_EQ(items[0].channelName, QStringLiteral("Cam 1"));
    // The download items skip the failed entry, so the position in the vector is 1 while the
    // stored index is still 2. Use the index, not the position, to refer back to a list.
    EXPECT_EQ(items[1].index, 2);
    EXPECT_EQ(Times(items[1].files), third);

    QSignalSpy packets(&ctrl, &PictureActionCtrl::sigPacketAlready);
    QSignalSpy shown(&ctrl, &PictureActionCtrl::sigPlayFileDesc);
    ASSERT_EQ(ctrl.PlayFirstPicture(), CELL_OK);
    ASSERT_EQ(packets.size(), 1);
    // The signal carries a result code first and the packet second. The receiver must release the
    // packet, which is done here after the picture has been decoded.
    auto* packet = packets.first().at(1).value<CPacket*>();
    ASSERT_NE(packet, nullptr);
    EXPECT_FALSE(QImage::fromData(packet->FrameGetBuffer()).isNull()) << "a real picture";
    packet->Release();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().at(0).toInt(), 0);

    // to the end of list 0, then over the empty list 1 to list 2, and no further
    for (int i = 1; i < first.size(); ++i)
        ASSERT_EQ(ctrl.PlayNextPicture(), CELL_OK);
    // With two pictures in list 0, the loop above makes one step and stands on the second. This
    // step then finds list 1 empty and lands on list 2.
    ASSERT_EQ(ctrl.PlayNextPicture(), CELL_OK);
    EXPECT_EQ(shown.last().at(0).toInt(), 2);
    for (int i = 1; i < third.size(); ++i)
        ASSERT_EQ(ctrl.PlayNextPicture(), CELL_OK);
    // The count is taken before the step past the end, to show that the refusal comes without
    // another packet being delivered.
    const int fetched = packets.size();
    EXPECT_EQ(ctrl.PlayNextPicture(), CELL_ERR_NOT_FOUND);
    EXPECT_EQ(packets.size(), fetched) << "nothing fetched past the last picture";
    // back from the head of list 2: the tail of list 0
    ASSERT_EQ(ctrl.PlayPicture(2, QString::fromUtf8(items[1].files->GetHead()->GetUri().ToByteArray())),
              CELL_OK);
    // Playing the head of list 2 set the position, so one step back has to pass the empty list
    // again and choose the tail of list 0, not its head.
    ASSERT_EQ(ctrl.PlayPrevPicture(), CELL_OK);
    EXPECT_EQ(ctrl.CurrentUri(), QString::fromUtf8(items[0].files->GetTail()->GetUri().ToByteArray()));
    // an address of another list, and a list beyond the search
    EXPECT_EQ(ctrl.PlayPicture(0, QString::fromUtf8(items[1].files->GetHead()->GetUri().ToByteArray())),
              CELL_ERR_NOT_FOUND);
    // The three lists have indexes 0 to 2, so 3 is a bad argument, whereas an unknown address
    // within a valid list is reported as not found.
    EXPECT_EQ(ctrl.PlayPicture(3, QStringLiteral("x")), CELL_ERR_ARGUMENT);
    // Starts at 1 because packet 0 was released above; releasing it again would drop a reference
    // this test no longer holds.
    for (int i = 1; i < packets.size(); ++i)
        if (auto* each = packets.at(i).at(1).value<CPacket*>())
            each->Release();

    QSignalSpy closed(&ctrl, &PictureActionCtrl::sigCloseWnd);
    // Closing announces itself once and empties the search, so both ways of starting a picture
    // then find nothing.
    ctrl.Close();
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(ctrl.ListCount(), 0);
    EXPECT_EQ(ctrl.PlayNextPicture(), CELL_ERR_NOT_FOUND);
    EXPECT_EQ(ctrl.PlayFirstPicture(), CELL_ERR_NOT_FOUND);
}

// Separates three failures of a fetch: a picture the device lacks, a source that is not supported
// and a list that does not exist. They differ in the code returned and in whether a packet signal
// is sent.
TEST_F(PictureActionCtrlTest, APictureThatDoesNotComeIsNoPictureAndRefusalsAreReported)
{
    PictureActionCtrl ctrl;
    // The second entry uses source 2. The search still succeeds and keeps an empty list for it.
    ASSERT_EQ(ctrl.StartSearch({Entry(1, device->GetID()), Entry(3, device->GetID(), 2)}), CELL_OK);
    ASSERT_GT(ctrl.PictureCount(0), 0);
    EXPECT_EQ(ctrl.PictureCount(1), 0) << "a record-server source is not searched for pictures";
    QVector<PictureListEntry> items;
    ctrl.GetDownloadItems(&items);
    // Unlike an entry for an unknown device, the one with the other source still gets a download
    // item, which the download below needs for its refusal.
    ASSERT_EQ(items.size(), 2);

    // the device has no picture of that name: no packet, a code, and nothing shown
    CJXFileDesc missing(*items[0].files->GetHead());
    // Changes the name in a copy of a real descriptor, so the rest of the address stays valid and
    // the list itself is not touched.
    missing.SetUri(QString::fromUtf8(missing.GetUri().ToByteArray())
                       .replace(QStringLiteral("filename="), QStringLiteral("filename=nothing")));
    QSignalSpy packets(&ctrl, &PictureActionCtrl::sigPacketAlready);
    QSignalSpy shown(&ctrl, &PictureActionCtrl::sigPlayFileDesc);
    EXPECT_EQ(ctrl.FetchPicture(0, &missing), CELL_ERR_NOT_FOUND);
    ASSERT_EQ(packets.size(), 1);
    EXPECT_EQ(packets.first().at(0).toInt(), CELL_ERR_NOT_FOUND);
    EXPECT_EQ(packets.first().at(1).value<CPacket*>(), nullptr);
    EXPECT_TRUE(shown.isEmpty());
    // The picture passed is a real one from list 0, so the refusal comes from the source of list 1
    // and not from the picture.
    EXPECT_EQ(ctrl.FetchPicture(1, items[0].files->GetHead()), CELL_ERR_UNSUPPORTED);
    EXPECT_EQ(ctrl.FetchPicture(5, items[0].files->GetHead()), CELL_ERR_ARGUMENT);
    // The missing picture gave the first signal and the unsupported source the second. Index 5 is
    // turned down before any signal is sent.
    EXPECT_EQ(packets.size(), 2) << "a refused source answers, a bad index does not";

    // downloads: list 0 lands in the picture folder, list 1 is refused and reported by its name
    JXCConfiguration::GetJXCConfig()->GetFileOption().pictureFolder = m_dir->filePath(QStringLiteral("pic"));
    QString locator;
    // The locator is built from the picture folder, so the folder has to be set before this call.
    ASSERT_EQ(ctrl.GetDownloadLocator(&locator), CELL_OK);
    EXPECT_EQ(locator, QStringLiteral("filew://local/type=pic&format=jpg&pathname=") +
                           m_dir->filePath(QStringLiteral("pic/Download")));
    QSignalSpy errors(&ctrl, &PictureActionCtrl::sigErrorReported);
    // The result is success although one of the two lists is refused; the refusal shows in the
    // error signal alone.
    EXPECT_EQ(ctrl.DownloadItems(items, locator), CELL_OK);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().first().toInt(), -1);
    const QStringList written = QDir(m_dir->filePath(QStringLiteral("pic/Download")))
                                    .entryList({QStringLiteral("*.jpg")}, QDir::Files);
    // One file per picture in list 0 shows that no two downloads share a name and that the refused
    // list wrote nothing.
    EXPECT_EQ(written.size(), ctrl.PictureCount(0));
    // Each file is decoded as well, since a file with the right name could still be empty or cut
    // short.
    for (const QString& name : written)
        EXPECT_FALSE(QImage(m_dir->filePath(QStringLiteral("pic/Download/")) + name).isNull())
            << name.toStdString();
}
