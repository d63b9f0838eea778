// The operator uses the audio page of the real client by mouse and keys from the first start: talks to a
// simulated IP speaker picked in the talk tree (the speaker counts the microphone's audio, the PC's speaker
// plays its tone), to another by a double click and, by a double click during the talk, to a third, mutes
// the PC's microphone and speaker during the talk; talks to a camera dragged from the broadcast tree over the
// talk tab onto its picture (on an X screen of the test's own); broadcasts to five simulated speakers (one
// off line, one refusing) and sees each one's answer, filters the tree (the camera goes) and the list, takes
// rows out by their icon and by their boxes, and sets the PC's speaker and microphone volume and mute on the
// page, as the test's PulseAudio server reports them; then listens to the camera in the live view and talks
// to a speaker, agreeing to end the listening.
#include "support/DevsimLauncher.h"
#include "support/FlowRun.h"
#include "support/PulseServer.h"
#include "support/StoredNvr.h"
#include "support/TempDataDir.h"
#include "support/XvfbDisplay.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataIPSCHN.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
constexpr int kRunLimitMs = 240000;
constexpr int kLineLimitMs = 120000;
constexpr int kHoldMs = 4000;
constexpr int kAbilityChannelTalk = 9;
constexpr int kAbilityTalk = 15;
constexpr int kAbilityBroadcast = 28;

// Stores a device of a devsim run with its channels and abilities, as added earlier.
void Store(JXCHandle server, const DevsimLauncher& sim, int index, const QString& name, uint16_t type,
           int video, int ips)
{
    RefPtr<IVMSDataDEV> device = SimDeviceRecord(sim, index, name, type);
    device->SetChanNumber(video);
    for (int ability : {kAbilityChannelTalk, kAbilityTalk, kAbilityBroadcast})
        device->SetSupport(ability, true);
    device->UpdateDeviceURL();
    ASSERT_EQ(JXCCreateData(server, VMS_CAT_DEVICE, device.get()), 0);
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    for (int i = 1; i <= video; ++i) {
        RefPtr<IVMSDataCHN> channel =
            MakeChannelRecord(*device, i, QStringLiteral("%1 CH%2").arg(name).arg(i));
        channel->SetStatus(VMS_CHN_ONLINE);
        channels->Add(channel.get());
    }
    for (int i = 1; i <= ips; ++i) {
        RefPtr<IVMSDataIPSCHN> speaker(IVMSDataIPSCHN::CreateObject());
        speaker->SetDeviceId(device->GetID());
        speaker->SetChnIndex(i);
        // as a speaker names its channels: without its device's name
        speaker->SetChnName(QStringLiteral("IPS%1").arg(i, 2, 10, QLatin1Char('0')));
        speaker->SetStatus(VMS_CHN_ONLINE);
        speaker->SetAbility(IVMSDataIPSCHN::kAbilityTalk | IVMSDataIPSCHN::kAbilityBroadcast);
        channels->Add(speaker.get());
    }
    // the camera's channel joins the default group of the live view
    ASSERT_EQ(JXCBatchAddChn(server, channels.get(), true), 0);
}

template <class Condition> bool WaitUntil(Condition condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired())
        QThread::msleep(50);
    return condition();
}
} // namespace

TEST(AudioFlowTest, TalkBroadcastAndVolumeByMouse)
{
    // the camera is dragged onto the talk picture: the window system's own drag loop needs an X screen
    if (!XvfbDisplay::Available())
        GTEST_SKIP() << "Xvfb is not installed";
    XvfbDisplay screen;
    ASSERT_TRUE(screen.Start()) << screen.Error().toStdString();
    PulseServer pulse;
    ASSERT_TRUE(pulse.Start()) << pulse.Error().toStdString();
    DevsimLauncher camera;
    DevsimLauncher speakers(
        {QStringLiteral("--type"), QStringLiteral("IPS"), QStringLiteral("--count"), QStringLiteral("4")});
    DevsimLauncher refusing({QStringLiteral("--type"), QStringLiteral("IPS"),
                             QStringLiteral("--broadcast-refuse"), QStringLiteral("11")});
    ASSERT_TRUE(camera.Start()) << camera.Error().toStdString();
    ASSERT_TRUE(speakers.Start()) << speakers.Error().toStdString();
    ASSERT_TRUE(refusing.Start()) << refusing.Error().toStdString();
    ASSERT_TRUE(speakers.SetOffline(true, 0, 3));

    TempDataDir data;
    {
        ASSERT_EQ(JXCInitialize(), 0);
        JXCHandle server = nullptr;
        ASSERT_EQ(JXCCreateServer(&server, data.path()), 0);
        Store(server, camera, 0, QStringLiteral("Cam"), VMS_DEV_IPC, 1, 0);
        for (int i = 0; i < 4; ++i)
            Store(server, speakers, i, QStringLiteral("S%1").arg(i + 1), VMS_DEV_IPS, 0, 1);
        Store(server, refusing, 0, QStringLiteral("S5"), VMS_DEV_IPS, 0, 1);
        JXCDeleteServer(server);
        JXCInvalidate();
    }
    const QString password = MakeAdminPassword(QStringLiteral("Au1!"));
    ASSERT_TRUE(WriteAdminSecret(data.path(), password));
    ASSERT_TRUE(pulse.SetVolume(true, 50));
    ASSERT_TRUE(pulse.SetVolume(false, 50));
    FlowRun run(data.path(), QStringLiteral("auto=0,audioflow=1,audiohold=%1").arg(kHoldMs),
                QStringLiteral("audioshots"));
    HookClient& client = run.Client();
    client.SetEnv(QStringLiteral("PULSE_SERVER"), pulse.Address());
    client.UseDisplay(screen.Name());
    ASSERT_TRUE(run.Start());

    // the talk: the speaker picked in the talk tree hears the microphone, the PC's speaker plays its tone
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("audioflow talking"), kLineLimitMs)) << client.All();
    ASSERT_TRUE(pulse.StartRecording());
    EXPECT_TRUE(client.Line(QStringLiteral("audioflow talking"))
                    .contains(QStringLiteral("device=[S1] channel=[IPS01] tab=0 tree=5")))
        << client.All();
    EXPECT_TRUE(WaitUntil(
        [&] { return speakers.SpeakerValue(1, true, QStringLiteral("received"), 0) >= 8000; }, 20000))
        << "the speaker heard " << speakers.SpeakerValue(1, true, QStringLiteral("received"), 0) << " bytes";
    EXPECT_EQ(speakers.SpeakerValue(1, true, QStringLiteral("talking"), 0), 1);
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("audioflow speaker volume"), kLineLimitMs)) << client.All();
    const int speakerVolume =
        FieldNumber(client.Line(QStringLiteral("audioflow speaker volume")), QStringLiteral("volume"));
    EXPECT_GT(speakerVolume, 60);
    EXPECT_TRUE(WaitUntil([&] { return pulse.Volume(true) == speakerVolume; }, 3000))
        << "the slider set the PC's speaker: " << pulse.Volume(true) << " against " << speakerVolume;
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("audioflow talk-stopped"), kLineLimitMs)) << client.All();
    const QByteArray played = pulse.TakeRecording();
    EXPECT_GT(played.size(), PulseServer::kRate) << "the speaker's monitor recorded";
    // a second of it holds the device's 1 kHz tone (the talk's start and end hold silence and jitter)
    double best = 0;
    constexpr int kSecond = 2 * PulseServer::kRate;
    for (int at = 0; at + kSecond <= played.size(); at += kSecond / 2)
        best = std::max(best, PulseServer::ToneShare(played.mid(at, kSecond), 1000.0));
    EXPECT_GT(best, 0.3) << "the device's tone reached the PC's speaker";

    // another speaker by a double click, then a third one while the talk runs
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("audioflow talk-double"), kLineLimitMs)) << client.All();
    EXPECT_TRUE(client.Line(QStringLiteral("audioflow talk-double"))
                    .contains(QStringLiteral("device=[S2] channel=[IPS01] info=[Channel name: IPS01]")))
        << client.All();
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("audioflow talk-muted"), kLineLimitMs)) << client.All();
    EXPECT_TRUE(client.Line(QStringLiteral("audioflow talk-moved"))
                    .contains(QStringLiteral("device=[S3] channel=[IPS01]")));
    EXPECT_GE(speakers.SpeakerValue(1, true, QStringLiteral("received"), 1), 1) << "the second speaker heard";
    EXPECT_TRUE(WaitUntil(
        [&] { return speakers.SpeakerValue(1, true, QStringLiteral("received"), 2) >= 1600; }, 10000))
        << "the third speaker heard the microphone";
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(WaitUntil(
            [&] { return speakers.SpeakerValue(1, true, QStringLiteral("talking"), i) == 0; }, 10000))
            << "speaker " << i + 1 << " talks no more";
    // both mute buttons show the muted state and the server has both muted
    EXPECT_TRUE(client.Line(QStringLiteral("audioflow talk-muted"))
                    .contains(QStringLiteral(
                        "mic checked=0 tip=[Turn the microphone on] slider=0 speaker checked=0")))
        << client.All();
    EXPECT_TRUE(WaitUntil([&] { return pulse.Muted(false) && pulse.Muted(true); }, 3000));
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("audioflow talk-ended"), kLineLimitMs)) << client.All();
    EXPECT_TRUE(
        WaitUntil([&] { return speakers.SpeakerValue(1, true, QStringLiteral("talking"), 2) == 0; }, 10000));
    // the microphone is as the operator had it before the talk; the speaker stays as it was set
    EXPECT_FALSE(pulse.Muted(false));
    EXPECT_TRUE(pulse.Muted(true));
    const int talkMic =
        FieldNumber(client.Line(QStringLiteral("audioflow talk microphone")), QStringLiteral("volume"));
    EXPECT_GT(talkMic, 50);
    EXPECT_EQ(pulse.Volume(false), talkMic) << "the talk tab's slider set the PC's microphone";
    // the broadcast tab shows the same microphone volume
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("audioflow broadcast-mic"), kLineLimitMs)) << client.All();
    EXPECT_EQ(FieldNumber(client.Line(QStringLiteral("audioflow broadcast-mic")), QStringLiteral("volume")),
              talkMic)
        << client.All();

    // the camera dropped on the talk picture from the broadcast tree hears the microphone
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("audioflow camera-talking"), kLineLimitMs)) << client.All();
    // the talk may start inside the drag loop, before the drag's own step has logged its release
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("audioflow camera-dropped"), kLineLimitMs)) << client.All();
    EXPECT_TRUE(
        client.Line(QStringLiteral("audioflow camera-dropped")).contains(QStringLiteral("released=1 tab=0")))
        << client.All();
    EXPECT_TRUE(
        client.Line(QStringLiteral("audioflow camera-talking"))
            .contains(QStringLiteral("device=[Cam] channel=[Cam CH1] info=[Channel name: Cam CH1] tab=0")))
        << client.All();
    const auto cameraHeard = [&] {
        return std::max<qint64>(0, camera.ChannelValue(0, QStringLiteral("received"))) +
               std::max<qint64>(0, camera.ChannelValue(1, QStringLiteral("received")));
    };
    EXPECT_TRUE(WaitUntil([&] { return cameraHeard() >= 8000; }, 20000))
        << "the camera heard " << cameraHeard();
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("audioflow camera-talk-ended"), kLineLimitMs))
        << client.All();
    EXPECT_TRUE(WaitUntil(
        [&] {
            return camera.ChannelValue(0, QStringLiteral("talking")) <= 0 &&
                   camera.ChannelValue(1, QStringLiteral("talking")) <= 0;
        },
        10000))
        << "the camera talks no more";

    // the broadcast: three speakers play, the off-line one and the refusing one say why
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("audioflow broadcasting"), kLineLimitMs)) << client.All();
    EXPECT_TRUE(
        client.Line(QStringLiteral("audioflow tree-filter")).contains(QStringLiteral("camera-hidden=1")));
    EXPECT_TRUE(
        client.Line(QStringLiteral("audioflow tree-unfiltered")).contains(QStringLiteral("camera-hidden=0")));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(WaitUntil(
            [&] { return speakers.SpeakerValue(1, true, QStringLiteral("heard"), i) >= 1600; }, 10000))
            << "speaker " << i + 1;
        EXPECT_TRUE(client.Line(QStringLiteral("audioflow row S%1 ").arg(i + 1))
                        .contains(QStringLiteral("name=[IPS01] status=[Playing] tip=[Playing] whole=1")))
            << client.All();
    }
    EXPECT_TRUE(client.Line(QStringLiteral("audioflow row S4 "))
                    .contains(QStringLiteral("status=[Failed] tip=[Failed, Code = 100]")))
        << client.All();
    EXPECT_TRUE(
        client.Line(QStringLiteral("audioflow row S5 "))
            .contains(QStringLiteral("status=[Failed] tip=[The device is busy. Please try again later.]")))
        << client.All();
    EXPECT_EQ(refusing.SpeakerValue(1, true, QStringLiteral("heard")), 0);
    EXPECT_TRUE(
        client.Line(QStringLiteral("audioflow broadcasting")).contains(QStringLiteral("[Stop Broadcast]")));

    // the first speaker's delete icon takes it out of the running broadcast; the others play on
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("audioflow removed"), kLineLimitMs)) << client.All();
    EXPECT_TRUE(
        client.Line(QStringLiteral("audioflow removed"))
            .contains(QStringLiteral("names=[S2,S3,S4,S5] broadcasting=1")))
        << client.All();
    EXPECT_TRUE(WaitUntil(
        [&] { return speakers.SpeakerValue(1, true, QStringLiteral("broadcasting"), 0) == 0; }, 3000));
    EXPECT_EQ(speakers.SpeakerValue(1, true, QStringLiteral("broadcasting"), 1), 1);
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("audioflow broadcast-stopped"), kLineLimitMs))
        << client.All();
    EXPECT_TRUE(client.Line(QStringLiteral("audioflow broadcast-stopped"))
                    .contains(QStringLiteral("[Start Broadcast]")));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(WaitUntil(
            [&] { return speakers.SpeakerValue(1, true, QStringLiteral("broadcasting"), i) == 0; }, 10000));

    // a talk while the live view listens to the camera: the operator agrees to end the listening, the window
    // listens no more and the talk runs
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("audioflow listen-talking"), kLineLimitMs)) << client.All();
    const QString listening = client.Line(QStringLiteral("audioflow listening"));
    EXPECT_TRUE(listening.contains(QStringLiteral("audio=1 shared=[")) &&
                listening.contains(QStringLiteral("] window=1 mark=1 button=1")))
        << client.All();
    EXPECT_TRUE(
        client.Line(QStringLiteral("is playing its audio"))
            .contains(QStringLiteral("text=[Cam CH1 is playing its audio. Stop it first.] answer=yes")))
        << client.All();
    EXPECT_TRUE(
        client.Line(QStringLiteral("audioflow listen-talking"))
            .contains(QStringLiteral("device=[S1] channel=[IPS01] audio=0 shared=[] window=0 mark=0")))
        << client.All();
    EXPECT_TRUE(
        WaitUntil([&] { return speakers.SpeakerValue(1, true, QStringLiteral("talking"), 0) == 1; }, 10000))
        << "the speaker talks while the window listens no more";

    EXPECT_TRUE(run.Finish(kRunLimitMs)) << run.All();
    const QStringList& lines = run.Lines();
    const std::string& all = run.All();
    // the list's filter: one word, either of two words, then every row
    EXPECT_TRUE(FindLine(lines, QStringLiteral("audioflow list-filter [5]"))
                    .contains(QStringLiteral("shown=1 names=[S5]")))
        << all;
    const QString either = FindLine(lines, QStringLiteral("audioflow list-filter [3 4]"));
    EXPECT_TRUE(either.contains(QStringLiteral("shown=2 names=[S3,S4]")))
        << all;
    EXPECT_TRUE(
        FindLine(lines, QStringLiteral("audioflow list-filter []")).contains(QStringLiteral("shown=5")))
        << all;
    // a ticked row: the header partly checked, delete enabled; deleted, the rest renumbered
    EXPECT_TRUE(FindLine(lines, QStringLiteral("audioflow row-checked"))
                    .contains(QStringLiteral("header=1 delete=1")))
        << all;
    EXPECT_TRUE(FindLine(lines, QStringLiteral("audioflow deleted-checked"))
                    .contains(QStringLiteral("names=[S2,S3,S4] delete=0")))
        << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("audioflow all-checked header=2")).isEmpty()) << all;
    EXPECT_TRUE(
        FindLine(lines, QStringLiteral("audioflow emptied")).contains(QStringLiteral("header=0 delete=0")))
        << all;

    // the microphone's volume and mute from the broadcast tab
    const int micVolume =
        FieldNumber(FindLine(lines, QStringLiteral("audioflow microphone volume")), QStringLiteral("volume"));
    EXPECT_GT(micVolume, 10);
    EXPECT_LT(micVolume, 50);
    EXPECT_EQ(pulse.Volume(false), micVolume);
    EXPECT_TRUE(FindLine(lines, QStringLiteral("audioflow microphone-mute"))
                    .contains(QStringLiteral("checked=1 tip=[Turn the microphone on] slider=0")))
        << all;
    EXPECT_TRUE(pulse.Muted(false));

    EXPECT_TRUE(FindLine(lines, QStringLiteral("audioflow stuck")).isEmpty()) << all;
    EXPECT_TRUE(FindLine(lines, QStringLiteral("audioflow notice")).isEmpty()) << all;
    EXPECT_FALSE(QString::fromStdString(all).contains(password));
    EXPECT_FALSE(QString::fromStdString(all).contains(speakers.password()));
}
