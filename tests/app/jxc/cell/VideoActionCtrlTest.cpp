/*
 * Drives the video controller through a sample live cell and its controller: device checks, calls
 * without a player, calls on a playing stream, snapshots, and the notices an operator sees. A
 * controller works on the ChannelRef it is given, keeps its results in a state the tests read
 * back, and reports through signals that spies count. Tests that need a picture get their cell
 * from Playing(), which waits for one. The holders of listening and talking sit in the single
 * AudioOwner shared by the whole program, so they must be cleared between tests.
 */
#include "CellFixture.h"
#include "livekind/SampleLiveCell.h"
#include "livekind/SampleLiveCtrl.h"

#include "cell/notice/OperationNotices.h"
#include "cell/task/AudioOwner.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/FolderMessageBox.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/RenderView.h"

#include <QDir>
#include <QImageReader>
#include <QSignalSpy>
#include <QTest>

namespace {
class VideoActionCtrlTest : public CellFixture
{
protected:
    // The owner outlives the test. A holder left in it would make a later SetAudioEnabled answer
    // -27, in a test that never took the audio. Doing it here also covers tests that an ASSERT
    // ended early.
    void TearDown() override
    {
        AudioOwner::Instance().ClearListen();
        AudioOwner::Instance().ClearTalk();
        CellFixture::TearDown();
    }

    // A one-cell window playing a channel of the stored NVR.
    std::unique_ptr<SampleLiveCell> Playing(uint32_t deviceId, int channel)
    {
        auto cell = std::make_unique<SampleLiveCell>();
        cell->resize(480, 270);
        cell->show();
        // The cell's reference gets the device id as well, because the address alone does not tell
        // checks and notices which stored device the channel belongs to.
        cell->Ctrl()->GetChannelRef()->deviceId = deviceId;
        cell->SetLiveUrl(LiveUrl(channel), channel);
        cell->ShowCell(true);
        SampleLiveCell* raw = cell.get();
        // EXPECT and not ASSERT, as a fatal assertion returns without a value and cannot stand in
        // a function that returns one. After a timeout the cell is therefore still handed out and
        // the test goes on, marked as failed.
        EXPECT_TRUE(WaitFor([raw] { return raw->IsPlaying() && raw->GetRenderView(0)->HasPicture(); }));
        return cell;
    }
};
} // namespace

TEST_F(VideoActionCtrlTest, DeviceCheckReportsTheFirstProblemInOrder)
{
    const RefPtr<IVMSDataDEV> device = AddDevsimNvr();
    ChannelRef ref{0, device->GetID(), 0, 3};
    SampleLiveCtrl ctrl(&ref, nullptr);
    QSignalSpy errors(&ctrl, &VideoActionCtrl::sigErrorReported);
    EXPECT_TRUE(ctrl.CheckDeviceState(true));
    EXPECT_NE(ref.channelId, 0u) << "found by device and index, the id is kept for the next lookup";
    // The argument chooses the name: 2 the channel's, 1 the device's, and an unknown choice such
    // as 7 gives an empty string.
    EXPECT_EQ(ctrl.GetCellName(2), QStringLiteral("Cam 3"));
    EXPECT_EQ(ctrl.GetCellName(1), QStringLiteral("Hall NVR"));
    EXPECT_EQ(ctrl.GetCellName(7), QString());

    struct Case
    {
        std::function<void()> change;
        bool needChannelState;
        int code;
    };
    // The changes pile up, and that is the point: each new problem has to win over those still in
    // place. Index 40 is still missing when the password flag is set, and both remain when the
    // device goes offline. The order of precedence is thus no device, offline, password changed,
    // no channel, channel state. Reordering the cases would change the expected codes.
    const Case cases[] = {
        {[&] {
             // Assigning the whole reference also resets the channel id to 0. The id kept by the
             // earlier lookup belongs to channel 3 and would contradict the new index.
             ref = {0, device->GetID(), 0, kChannels};
         },
         true, DEVICE_CHECK_CHANNEL_STATE},
        {[&] {
             ref = {0, device->GetID(), 0, kChannels};
         },
         false, -1},
        {[&] {
             ref = {0, device->GetID(), 0, 40};
         },
         false, DEVICE_CHECK_NO_CHANNEL},
        {[&] {
             device->SetPwdChanged(true);
             // The change has to be written to the store, since the controller knows the device
             // just by its id and looks it up there.
             JXCUpdateData(m_server, VMS_CAT_DEVICE, device.get());
         },
         false, DEVICE_CHECK_PASSWORD_CHANGED},
        {[&] {
             device->SetOnline(0);
             JXCUpdateData(m_server, VMS_CAT_DEVICE, device.get());
         },
         false, DEVICE_CHECK_OFFLINE},
        {[&] { ref.deviceId = 999; }, false, DEVICE_CHECK_NO_DEVICE},
    };
    for (const Case& c : cases) {
        errors.clear();
        c.change();
        const bool ok = ctrl.CheckDeviceState(c.needChannelState);
        // A code of -1 marks a case that has to pass, and then no error may be signalled either.
        if (c.code < 0) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(errors.count(), 0);
            continue;
        }
        EXPECT_FALSE(ok) << c.code;
        // One signal even where several problems exist at once: the check stops at the first.
        ASSERT_EQ(errors.count(), 1) << c.code;
        EXPECT_EQ(errors[0][0].toInt(), c.code);
    }
}

TEST_F(VideoActionCtrlTest, OperationsWithoutAPlayerAnswerNoPlayer)
{
    ChannelRef ref{0, 1, 0, 1};
    SampleLiveCtrl ctrl(&ref, nullptr);
    int state = -1;
    EXPECT_EQ(ctrl.GetPlayerState(&state, nullptr), -9);
    EXPECT_EQ(ctrl.UpdateBitrate(), -9);
    EXPECT_EQ(ctrl.SetAudioEnabled(true), -9);
    EXPECT_EQ(ctrl.SetDisplayScale(1), -9);
    EXPECT_EQ(ctrl.EnableShowSmart(true), -9);
    EXPECT_EQ(ctrl.Snapshot(), -9);
    // Closing is no error when there is nothing to close, unlike the calls above, which need a
    // player to act on.
    EXPECT_EQ(ctrl.ClosePlayer(), 0);
    EXPECT_EQ(ctrl.GetState()->audio, 0);
    QSignalSpy zoom(&ctrl, &VideoActionCtrl::sigZoomView);
    QSignalSpy acts(&ctrl, &VideoActionCtrl::sigActionCtrl);
    // Digital zoom works without a player: the state changes, and the view and the cell's controls
    // are told by one signal each.
    EXPECT_EQ(ctrl.SetDigitalZoom(true), 0);
    EXPECT_EQ(ctrl.GetState()->digitalZoom, 1);
    ASSERT_EQ(zoom.count(), 1);
    EXPECT_TRUE(zoom[0][0].toBool());
    ASSERT_EQ(acts.count(), 1);
    EXPECT_EQ(acts[0][0].toInt(), VIDEO_ACT_DIGITAL_ZOOM);
}

TEST_F(VideoActionCtrlTest, PlayerStateBitRateScaleAndFisheyeChecksOnALiveStream)
{
    const RefPtr<IVMSDataDEV> device = AddDevsimNvr();
    auto cell = Playing(device->GetID(), 4);
    SampleLiveCtrl* ctrl = cell->Ctrl();
    int state = 0;
    ASSERT_EQ(ctrl->GetPlayerState(&state, nullptr), 0);
    EXPECT_EQ(state, 4) << "playing";
    QSignalSpy acts(ctrl, &VideoActionCtrl::sigActionCtrl);
    // An answer of 0 is not enough, as the rate itself may still be 0 shortly after the start, so
    // both are polled together.
    ASSERT_TRUE(WaitFor([ctrl] { return ctrl->UpdateBitrate() == 0 && ctrl->GetState()->Bitrate() > 0; }));
    EXPECT_EQ(acts[0][0].toInt(), VIDEO_ACT_BITRATE);

    EXPECT_EQ(ctrl->SetDisplayScale(4), 0);
    EXPECT_EQ(ctrl->GetState()->displayScale, 4);
    // A refused scale must not touch the state, or the menu would show a choice that is not in
    // force.
    EXPECT_EQ(ctrl->SetDisplayScale(5), -4);
    EXPECT_EQ(ctrl->GetState()->displayScale, 4) << "the old choice stays";

    // The picture's size reaches the state some time after playing begins, and the fisheye checks
    // below depend on it.
    ASSERT_TRUE(WaitFor([ctrl] { return ctrl->GetState()->videoWidth == 640; }));
    EXPECT_FALSE(ctrl->IsFisheyeVideo());
    EXPECT_EQ(ctrl->SetFisheyeMode(21), -10) << "a 16:9 picture has no fisheye";
    // Pretends a square picture of 640 by 640. Mode 21 is unsupported in both calls, yet the first
    // answers -10 for the shape: the shape is checked before the code, and only a fitting picture
    // lets the -4 through.
    ctrl->GetState()->videoHeight = 640;
    EXPECT_EQ(ctrl->SetFisheyeMode(21), -4) << "not a mode";
    EXPECT_EQ(ctrl->EnableShowSmart(true), 0);
    EXPECT_EQ(ctrl->GetState()->showSmart, 1);
    EXPECT_EQ(ctrl->EnableShowSmart(false), 0);
    EXPECT_EQ(ctrl->GetState()->showSmart, 0);
}

// One listening or talking cell in the program: the second gets busy (-27) and the notice names the
// holder's channel.
TEST_F(VideoActionCtrlTest, AudioIsHeldByOneCellAtATime)
{
    const RefPtr<IVMSDataDEV> device = AddDevsimNvr();
    auto first = Playing(device->GetID(), 1);
    auto second = Playing(device->GetID(), 2);
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);

    // listening needs an audio output; where the machine has none the player says so and nothing is held
    const int listen = first->Ctrl()->SetAudioEnabled(true);
    // Both branches end with the first cell's channel as the listener, so the rest of the test
    // runs the same on machines with and without an audio output.
    if (listen != 0) {
        EXPECT_FALSE(AudioOwner::Instance().IsListenTaken());
        EXPECT_EQ(first->Ctrl()->GetState()->audio, 0);
        AudioOwner::Instance().SetListen(AudioOwner::kListen, *first->Ctrl()->GetChannelRef());
    } else {
        EXPECT_EQ(first->Ctrl()->GetState()->audio, 1);
        EXPECT_TRUE(AudioOwner::Instance().IsListenTaken());
    }
    const int busy = second->Ctrl()->SetAudioEnabled(true);
    EXPECT_EQ(busy, -27);
    EXPECT_EQ(second->Ctrl()->GetState()->audio, 0);
    // Gets nothing but the code, so the channel name in the notice has to come from the holder
    // kept in AudioOwner.
    NotifyActionError(busy);
    ASSERT_EQ(notices.count(), 1);
    EXPECT_TRUE(notices[0][1].toString().contains(QStringLiteral("Cam 1")))
        << notices[0][1].toString().toStdString();

    // With the listener gone, the next -27 can come only from the talk set below. That talk needs
    // no cell; the reference in the slot is enough to block listening.
    AudioOwner::Instance().ClearListen();
    ChannelRef talker{0, device->GetID(), 0, 5};
    AudioOwner::Instance().SetTalk(AudioOwner::kTalkDevice, talker);
    EXPECT_EQ(second->Ctrl()->SetAudioEnabled(true), -27);
    notices.clear();
    NotifyActionError(-27);
    ASSERT_EQ(notices.count(), 1);
    EXPECT_TRUE(notices[0][1].toString().contains(QStringLiteral("Cam 5")));
    notices.clear();
    // A code other than busy gets the plain error text with the code at its end, although channel
    // 5 still holds the talk.
    NotifyTalkResult(-9);
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices[0][1].toString(), OperationErrorText(-9));
    EXPECT_TRUE(notices[0][1].toString().endsWith(QStringLiteral("=-9")));
}

// Single and continuous snapshots write real pictures into the configured folder.
TEST_F(VideoActionCtrlTest, SnapshotsWritePicturesAndTheContinuousOneStopsAtItsCount)
{
    const RefPtr<IVMSDataDEV> device = AddDevsimNvr();
    // A reference into the program's configuration, so these values apply at once to the
    // controller: three pictures, and format 1, which the reader below finds to be bmp.
    JXC::VideoOption& video = JXCConfiguration::GetJXCConfig()->GetVideoOption();
    video.snapshotCount = 3;
    video.snapshotInterval = 1;
    video.pictureFormat = 1;
    JXCConfiguration::GetJXCConfig()->GetFileOption().pictureFolder = m_dir->filePath(QStringLiteral("pics"));
    auto cell = Playing(device->GetID(), 6);
    SampleLiveCtrl* ctrl = cell->Ctrl();

    ASSERT_EQ(ctrl->Snapshot(), 0);
    const QString single = ctrl->GetSnapshotPath();
    EXPECT_TRUE(single.startsWith(m_dir->filePath(QStringLiteral("pics/Live/"))));
    QImageReader reader(single);
    EXPECT_EQ(reader.format(), QByteArray("bmp"));
    // The cell is 480 by 270, so this size shows that the picture comes from the stream and not
    // from the window.
    EXPECT_EQ(reader.size(), QSize(640, 360)) << "the snapshot has the stream's full size";

    QSignalSpy ticks(ctrl, &VideoActionCtrl::sigContinousSnapshot);
    ASSERT_EQ(ctrl->StartContinuousSnapshot(), 0);
    EXPECT_EQ(ctrl->StartContinuousSnapshot(), -27) << "one continuous snapshot at a time";
    ASSERT_TRUE(WaitFor([&ticks] { return ticks.count() >= 3; }, 8000));
    // Keeps waiting after the third tick, so that a fourth one would be caught by the count below.
    QTest::qWait(1500);
    EXPECT_EQ(ticks.count(), 3) << "it stops at the configured count";
    EXPECT_FALSE(ctrl->IsContinuousSnapshotRunning());
    // A tick carries the result and the path. Reading the picture's size from the file proves that
    // an image was written, not just a name reported.
    for (const QList<QVariant>& tick : ticks) {
        EXPECT_EQ(tick[0].toInt(), 0);
        EXPECT_FALSE(QImageReader(tick[1].toString()).size().isEmpty()) << tick[1].toString().toStdString();
    }

    // the snapshot of all windows: a task of the cell, the notice opens the picture folder
    QSignalSpy noticeSpy(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    cell->RunCellTaskAsync();
    FolderMessageBox* box = nullptr;
    // The task runs on its own and the box appears when it is done, so the condition both looks
    // for the box and stores it for the checks that follow.
    ASSERT_TRUE(WaitFor([&box] { return (box = ShownFolderBox()) != nullptr; }));
    EXPECT_TRUE(box->GetText().contains(QStringLiteral("Picture saved to")));
    // Compared as directories, so a different spelling of the same path does not matter. The last
    // folder is the device's id.
    EXPECT_EQ(QDir(box->GetFolder()),
              QDir(m_dir->filePath(QStringLiteral("pics/Live/%1").arg(device->GetID()))));
    box->close();
    EXPECT_EQ(noticeSpy.count(), 0);
}

TEST_F(VideoActionCtrlTest, AudioOwnerSlots)
{
    AudioOwner& owner = AudioOwner::Instance();
    int kind = 0;
    ChannelRef channel;
    EXPECT_EQ(owner.GetListen(&kind, &channel), -1);
    owner.SetTalk(AudioOwner::kTalkDevice, {1, 2, 3, 4});
    EXPECT_TRUE(owner.IsTalkTaken());
    // Kind and channel come back as they were stored; kTalkDevice is the 3 expected next.
    ASSERT_EQ(owner.GetTalk(&kind, &channel), 0);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(channel, (ChannelRef{1, 2, 3, 4}));
    // Answers -1 although a talk is held: without a place for the channel the call counts as
    // failed.
    EXPECT_EQ(owner.GetTalk(&kind, nullptr), -1) << "nothing to fill";
    // Listening and talking have separate slots, so clearing this one leaves the talk in place, as
    // the notice below still finds it.
    owner.SetListen(AudioOwner::kListen, {0, 2, 0, 1});
    owner.ClearListen();
    EXPECT_EQ(owner.GetListen(&kind, &channel), -1);
    EXPECT_EQ(NotifyAudioInUse(), 0) << "talk is still held";
    owner.ClearTalk();
    QString text = QStringLiteral("unchanged");
    // With both slots empty there is no holder to name, and the caller's text stays as it was.
    EXPECT_EQ(NotifyAudioInUse(&text), -1);
    EXPECT_EQ(text, QStringLiteral("unchanged"));
}

TEST_F(VideoActionCtrlTest, SavedFileNotices)
{
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    EXPECT_EQ(NotifyRecordResult(0, QString()), nullptr) << "no path, nothing shown";
    EXPECT_EQ(notices.count(), 0);
    // A failed recording gives a notice titled Failed, while a successful one opens a box with the
    // path and the folder.
    NotifyRecordResult(-63, QStringLiteral("/x/y.mp4"));
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices[0][0].toString(), QStringLiteral("Failed"));
    EXPECT_EQ(notices[0][2].toInt(), 1);
    // The file is never created; text and folder are derived from the path alone, the folder being
    // the file's parent.
    FolderMessageBox* box = NotifyRecordResult(0, m_dir->filePath(QStringLiteral("clip.mp4")));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetText(),
              QStringLiteral("Record saved to ") + m_dir->filePath(QStringLiteral("clip.mp4")));
    EXPECT_EQ(QDir(box->GetFolder()), QDir(m_dir->path()));
    box->close();
    // the page's notice names each file of a recording split in two, a line each
    EXPECT_EQ(SavedFilesText({QStringLiteral("/r/a.mp4"), QStringLiteral("/r/a_1.mp4")}),
              QStringLiteral("\n/r/a.mp4\n/r/a_1.mp4"));
    // A single path stands on the same line as the words before it, while two paths each start on
    // a new line, hence the leading break above.
    EXPECT_EQ(SavedFilesText({QStringLiteral("/r/a.mp4")}), QStringLiteral("/r/a.mp4"));
    // so does the window's notice, with the first file's folder
    box = NotifyRecordResult(
        0, QStringList{m_dir->filePath(QStringLiteral("a.mp4")), m_dir->filePath(QStringLiteral("a_1.mp4"))});
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetText(),
              QStringLiteral("Record saved to \n%1\n%2")
                  .arg(m_dir->filePath(QStringLiteral("a.mp4")), m_dir->filePath(QStringLiteral("a_1.mp4"))));
    EXPECT_EQ(QDir(box->GetFolder()), QDir(m_dir->path()));
    box->close();
    EXPECT_EQ(NotifySnapshotResult(false, QString()), nullptr);
    // Differs from NotifySnapshotResult, which shows nothing when the path is empty; callers of
    // this one get a box to close in that case too.
    FolderMessageBox* tick = NotifyCellSnapshotResult(false, QString());
    ASSERT_NE(tick, nullptr) << "a continuous tick opens the box even without a path";
    tick->close();
    notices.clear();
    // The first argument decides whether the operator is told at all: false stays silent, true
    // gives one notice with the channel's name.
    NotifyInstantPlaybackFailed(false, QStringLiteral("Cam 1"));
    EXPECT_EQ(notices.count(), 0);
    NotifyInstantPlaybackFailed(true, QStringLiteral("Cam 1"));
    ASSERT_EQ(notices.count(), 1);
    EXPECT_TRUE(notices[0][1].toString().contains(QStringLiteral("Cam 1")));
}
