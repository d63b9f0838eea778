// The live controller against the simulated NVR: the live stream of a channel with its capabilities,
// stream switch, local recording into a playable file, talk with the channel and the device, and the
// channel's warning light, whistle, alarm output and stitching on the device.
#include "CellFixture.h"
#include "CapabilityNotices.h"

#include "Plimsa/TalkThread.h"
#include "cell/live/PreviewActionCtrl.h"
#include "cell/task/AudioOwner.h"
#include "cell/video/ChannelRef.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/RenderView.h"
#include "VAZavu/JXAudioDevice.h"

#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {
constexpr int kAbilityChannelTalk = 9;
constexpr int kAbilityDeviceTalk = 15;
constexpr int kAbilityStitching = 16;

class PreviewActionCtrlTest : public CellFixture
{
protected:
    void SetUp() override
    {
        CellFixture::SetUp();
        UseActionDevices();
    }
    void TearDown() override
    {
        AudioOwner::Instance().ClearListen();
        AudioOwner::Instance().ClearTalk();
        JXAudioSetDevices(JXAudioDevices{});
        CellFixture::TearDown();
    }
    // The stored NVR with the abilities its channels report.
    RefPtr<IVMSDataDEV> AddCapableNvr()
    {
        RefPtr<IVMSDataDEV> device = AddDevsimNvr();
        device->SetSupport(kAbilityChannelTalk, true);
        device->SetSupport(kAbilityDeviceTalk, true);
        device->SetSupport(kAbilityStitching, true);
        std::vector<IVMSDataDEV::ChannelInfo> channels(kChannels);
        for (int i = 0; i < kChannels; ++i) {
            channels[size_t(i)].index = i + 1;
            channels[size_t(i)].warningLight = true;
            channels[size_t(i)].whistle = true;
        }
        device->SetChannelInfo(channels);
        EXPECT_EQ(JXCUpdateDev(m_server, device.get()), 0);
        return device;
    }
    // A live controller playing the channel in a shown view, capabilities read.
    std::unique_ptr<PreviewActionCtrl> Live(uint32_t deviceId, uint32_t channel, int stream = 2)
    {
        m_ref = ChannelRef{0, deviceId, 0, channel};
        auto ctrl = std::make_unique<PreviewActionCtrl>(&m_ref, nullptr);
        ctrl->GetPreviewState()->streamInUse = stream;
        QSignalSpy acts(ctrl.get(), &VideoActionCtrl::sigActionCtrl);
        EXPECT_EQ(ctrl->StartPreview(&m_view), 0);
        EXPECT_TRUE(WaitFor([&acts] { return CapabilityNotices(acts) == kCapabilitiesAnswered; }))
            << "the capabilities are read once the stream is open";
        EXPECT_TRUE(WaitFor([this] { return m_view.HasPicture(); }));
        return ctrl;
    }

    ChannelRef m_ref;
    ZODUD::RenderView m_view;
};

int Frames(const QString& file, QString* size)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
                 QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=width,height,nb_read_packets"), QStringLiteral("-of"),
                 QStringLiteral("csv=p=0"), file});
    if (!probe.waitForFinished(15000))
        return -1;
    const QStringList fields =
        QString::fromUtf8(probe.readAllStandardOutput()).trimmed().split(QLatin1Char(','));
    if (fields.size() != 3)
        return -1;
    *size = fields[0] + QLatin1Char('x') + fields[1];
    return fields[2].toInt();
}
} // namespace

TEST_F(PreviewActionCtrlTest, LiveStreamCapabilitiesStreamSwitchAndAPlayableRecording)
{
    m_view.resize(640, 360);
    m_view.show();
    const RefPtr<IVMSDataDEV> device = AddCapableNvr();
    auto ctrl = Live(device->GetID(), 2);
    const PreviewState* state = ctrl->GetPreviewState();
    EXPECT_EQ(state->live, 1);
    EXPECT_EQ(state->streamInUse, 2);
    EXPECT_FALSE(ctrl->StreamAddress().isEmpty());
    const LiveCapabilities* caps = ctrl->GetCapabilities();
    EXPECT_TRUE(caps->Has(LIVE_CAP_CHANNEL_TALK));
    EXPECT_TRUE(caps->Has(LIVE_CAP_DEVICE_TALK));
    EXPECT_TRUE(caps->Has(LIVE_CAP_WARNING_LIGHT)) << "the record says so and the device agrees";
    EXPECT_TRUE(caps->Has(LIVE_CAP_WHISTLE));
    EXPECT_TRUE(caps->Has(LIVE_CAP_ALARM_OUT)) << "channel 2 has the device's alarm output 2";
    EXPECT_FALSE(caps->Has(LIVE_CAP_STITCHING)) << "the device does not stitch this channel";
    EXPECT_FALSE(caps->Has(LIVE_CAP_3D_POSITIONING));

    // the main stream: the recording below is read at its size
    ASSERT_EQ(ctrl->SwitchStream(PreviewActionCtrl::kStreamMain), 0);
    EXPECT_EQ(state->streamInUse, 1);
    ASSERT_TRUE(WaitFor([this] { return m_view.HasPicture(); }));

    // local recording: once at a time, stopped into a file ffprobe reads
    QSignalSpy acts(ctrl.get(), &VideoActionCtrl::sigActionCtrl);
    ASSERT_EQ(ctrl->SetLocalRecord(true), 0);
    EXPECT_EQ(state->recording, 1);
    EXPECT_EQ(ctrl->SetLocalRecord(true), -27);
    // the file begins with the stream's next key frame
    ASSERT_TRUE(WaitFor([&ctrl] { return QFileInfo(ctrl->GetRecordPath()).size() > 0; }));
    QTest::qWait(2500);
    ASSERT_EQ(ctrl->SetLocalRecord(false), 0);
    EXPECT_EQ(state->recording, 0);
    EXPECT_EQ(ctrl->SetLocalRecord(false), -4) << "nothing to stop";
    ASSERT_GE(acts.count(), 2);
    EXPECT_EQ(acts[0][0].toInt(), PREVIEW_ACT_LOCAL_RECORD);
    const QString file = ctrl->GetRecordPath();
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_TRUE(file.startsWith(m_dir->filePath(QStringLiteral("rec")))) << file.toStdString();
    QString size;
    EXPECT_GT(Frames(file, &size), 10) << "two seconds at 25 frames";
    EXPECT_EQ(size, QStringLiteral("1280x720"));

    // stopping the live stream ends what needs it
    ASSERT_EQ(ctrl->SetLocalRecord(true), 0);
    ASSERT_EQ(ctrl->StopPreview(), 0);
    EXPECT_EQ(state->recording, 0);
    EXPECT_EQ(state->live, 0);
    EXPECT_FALSE(ctrl->HasPlayer());
    EXPECT_EQ(ctrl->SetLocalRecord(true), -9);
    EXPECT_EQ(ctrl->SwitchStream(1), -1);
    ctrl->CloseVideo();
    EXPECT_EQ(ctrl->GetPreviewState()->streamType, 0);
    EXPECT_FALSE(ctrl->GetCapabilities()->Has(LIVE_CAP_CHANNEL_TALK)) << "capabilities cleared";
}

TEST_F(PreviewActionCtrlTest, TalkWithTheChannelOrTheDeviceHoldsTheAudio)
{
    m_view.resize(320, 180);
    m_view.show();
    const RefPtr<IVMSDataDEV> device = AddCapableNvr();
    auto ctrl = Live(device->GetID(), 3);
    QSignalSpy acts(ctrl.get(), &VideoActionCtrl::sigActionCtrl);
    ASSERT_EQ(ctrl->SetChannelTalk(true), 0);
    // the talk opens on the talk thread and is taken once the device answered
    EXPECT_TRUE(WaitFor([&] { return ctrl->GetPreviewState()->channelTalk == 1; }));
    EXPECT_TRUE(AudioOwner::Instance().IsTalkTaken());
    EXPECT_TRUE(WaitFor([] { return s_devsim->ChannelValue(3, QStringLiteral("talking")) == 1; }));
    EXPECT_TRUE(WaitFor([] { return s_devsim->ChannelValue(3, QStringLiteral("received")) > 0; }))
        << "the microphone reaches the channel";
    EXPECT_EQ(ctrl->SetChannelTalk(true), 0) << "already talking: nothing to do";
    EXPECT_EQ(ctrl->SetDeviceTalk(true), -27) << "one talk at a time";
    ASSERT_EQ(ctrl->SetChannelTalk(false), 0);
    EXPECT_TRUE(WaitFor([] { return !AudioOwner::Instance().IsTalkTaken(); }));
    EXPECT_TRUE(WaitFor([] { return ZODUD::TalkThread::Instance()->GetState() == ZODUD::TalkThread::Idle; }));
    EXPECT_TRUE(WaitFor([] { return s_devsim->ChannelValue(3, QStringLiteral("talking")) == 0; }));

    ASSERT_EQ(ctrl->SetDeviceTalk(true), 0);
    EXPECT_TRUE(WaitFor([] { return s_devsim->ChannelValue(0, QStringLiteral("talking")) == 1; }))
        << "the device's own talk";
    ASSERT_TRUE(WaitFor([&] { return ctrl->GetPreviewState()->deviceTalk == 1; }));
    ASSERT_EQ(ctrl->SetDeviceTalk(false), 0);
    ASSERT_TRUE(WaitFor([&] { return acts.count() >= 4; }));
    EXPECT_EQ(acts[0][0].toInt(), PREVIEW_ACT_CHANNEL_TALK);
    EXPECT_EQ(acts[2][0].toInt(), PREVIEW_ACT_DEVICE_TALK);

    // a device without channel talk
    device->SetSupport(kAbilityChannelTalk, false);
    ASSERT_EQ(JXCUpdateDev(m_server, device.get()), 0);
    ASSERT_EQ(ctrl->QueryCapabilities(), 0);
    EXPECT_EQ(ctrl->SetChannelTalk(true), -10);
    ctrl->CloseVideo();
    EXPECT_EQ(ctrl->SetChannelTalk(true), -9) << "no player";
}

TEST_F(PreviewActionCtrlTest, LightWhistleAndAlarmOutputRoundTripOnTheDevice)
{
    m_view.resize(320, 180);
    m_view.show();
    const RefPtr<IVMSDataDEV> device = AddCapableNvr();
    auto ctrl = Live(device->GetID(), 4);
    PreviewState* state = ctrl->GetPreviewState();
    QSignalSpy acts(ctrl.get(), &VideoActionCtrl::sigActionCtrl);

    ASSERT_EQ(ctrl->ToggleWarningLight(), 0);
    EXPECT_EQ(state->warningLight, 1);
    EXPECT_EQ(s_devsim->ChannelValue(4, QStringLiteral("light")), 1);
    ASSERT_EQ(ctrl->ToggleWhistle(), 0);
    EXPECT_EQ(s_devsim->ChannelValue(4, QStringLiteral("whistle")), 1);
    EXPECT_EQ(s_devsim->ChannelValue(5, QStringLiteral("light")), 0) << "only the cell's channel";
    state->warningLight = 0;
    state->whistle = 0;
    ASSERT_EQ(ctrl->QueryWarningLightWhistle(), 0);
    EXPECT_EQ(state->warningLight, 1) << "read back from the device";
    EXPECT_EQ(state->whistle, 1);
    ASSERT_EQ(ctrl->ToggleWarningLight(), 0);
    EXPECT_EQ(s_devsim->ChannelValue(4, QStringLiteral("light")), 0);
    for (const QList<QVariant>& act : acts)
        EXPECT_EQ(act[0].toInt(), PREVIEW_ACT_LIGHT_WHISTLE);

    ASSERT_EQ(ctrl->SetAlarmOut(-1, -1), 0);
    EXPECT_EQ(s_devsim->ChannelValue(4, QStringLiteral("alarmout")), 1);
    ASSERT_EQ(ctrl->SetAlarmOut(-1, -1), 0);
    EXPECT_EQ(s_devsim->ChannelValue(4, QStringLiteral("alarmout")), 0) << "switched to the opposite again";

    int distance = 0;
    ASSERT_EQ(ctrl->GetImageStitchingConfig(&distance), 0);
    ASSERT_EQ(ctrl->SetImageStitchingConfig(distance + 500), 0);
    int after = 0;
    ASSERT_EQ(ctrl->GetImageStitchingConfig(&after), 0);
    EXPECT_EQ(after, distance + 500);

    // a device that refuses (a channel it does not have): the state stays as it was
    m_ref.channelIndex = kChannels + 1;
    const int lightBefore = state->warningLight;
    EXPECT_NE(ctrl->ToggleWarningLight(), 0);
    EXPECT_EQ(state->warningLight, lightBefore) << "not switched without the device";
    m_ref.channelIndex = 0;
    EXPECT_EQ(ctrl->ToggleWhistle(), -4) << "no channel index";
    m_ref.channelIndex = 4;
    ctrl->CloseVideo();
}
