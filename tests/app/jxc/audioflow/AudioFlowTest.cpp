// The operator uses the audio page of the real client by mouse from the first start: talks to a simulated
// camera (the camera counts the microphone's audio, the PC's speaker plays the camera's tone), broadcasts
// to five simulated speakers (one off line, one refusing) and sees each one's answer, and sets the PC's
// speaker and microphone volume on the page's sliders, as the test's PulseAudio server reports them.
#include "support/DevsimLauncher.h"
#include "support/HookClient.h"
#include "support/PulseServer.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataIPSCHN.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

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
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(name);
    device->SetType(type);
    device->SetProtocal(QStringLiteral("tovi"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(static_cast<uint16_t>(sim.httpPort(index)));
    device->SetUser(sim.user(index));
    device->SetPwd(sim.password(index));
    device->SetChanNumber(video);
    for (int ability : {kAbilityChannelTalk, kAbilityTalk, kAbilityBroadcast})
        device->SetSupport(ability, true);
    device->UpdateDeviceURL();
    ASSERT_EQ(JXCCreateData(server, VMS_CAT_DEVICE, device.get()), 0);
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    for (int i = 1; i <= video; ++i) {
        RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
        channel->SetDeviceId(device->GetID());
        channel->SetChnIndex(i);
        channel->SetChnName(QStringLiteral("%1 CH%2").arg(name).arg(i));
        channel->SetStatus(VMS_CHN_ONLINE);
        channels->Add(channel.get());
    }
    for (int i = 1; i <= ips; ++i) {
        RefPtr<IVMSDataIPSCHN> speaker(IVMSDataIPSCHN::CreateObject());
        speaker->SetDeviceId(device->GetID());
        speaker->SetChnIndex(i);
        speaker->SetChnName(QStringLiteral("%1 IPS%2").arg(name).arg(i));
        speaker->SetStatus(VMS_CHN_ONLINE);
        speaker->SetAbility(IVMSDataIPSCHN::kAbilityTalk | IVMSDataIPSCHN::kAbilityBroadcast);
        channels->Add(speaker.get());
    }
    ASSERT_EQ(JXCBatchAddChn(server, channels.get(), false), 0);
}

int Number(const QString& line, const QString& name)
{
    const QRegularExpressionMatch match = QRegularExpression(name + QStringLiteral("=(\\d+)")).match(line);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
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
    const QString shots = qEnvironmentVariable("VMS_SCREENSHOT_DIR");
    const QString pictures = shots.isEmpty() ? QString() : QStringLiteral(",audioshots=%1").arg(shots);
    HookClient client(data.path(),
                      QStringLiteral("login=create,auto=0,audioflow=1,audiohold=%1").arg(kHoldMs) + pictures,
                      data.filePath(QStringLiteral("hook.log")));
    client.SetEnv(QStringLiteral("PULSE_SERVER"), pulse.Address());
    ASSERT_TRUE(client.Start());

    // the talk: the camera hears the microphone, the PC's speaker plays the camera's tone
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("audioflow talking"), kLineLimitMs)) << client.All();
    ASSERT_TRUE(pulse.StartRecording());
    EXPECT_TRUE(
        client.Line(QStringLiteral("audioflow talking")).contains(QStringLiteral("channel=[Cam CH1]")));
    EXPECT_TRUE(WaitUntil([&] { return camera.ChannelValue(0, QStringLiteral("received")) >= 8000; }, 20000))
        << "the camera heard " << camera.ChannelValue(0, QStringLiteral("received")) << " bytes";
    EXPECT_EQ(camera.ChannelValue(0, QStringLiteral("talking")), 1);
    const int speakerVolume =
        Number(client.Line(QStringLiteral("audioflow speaker volume")), QStringLiteral("volume"));
    EXPECT_GT(speakerVolume, 60);
    EXPECT_EQ(pulse.Volume(true), speakerVolume) << "the slider set the PC's speaker";
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("audioflow talk-stopped"), kLineLimitMs)) << client.All();
    const QByteArray played = pulse.TakeRecording();
    EXPECT_GT(played.size(), PulseServer::kRate) << "the speaker's monitor recorded";
    EXPECT_GT(PulseServer::ToneShare(played, 1000.0), 0.3) << "the camera's 1 kHz tone reached the speaker";
    EXPECT_TRUE(WaitUntil([&] { return camera.ChannelValue(0, QStringLiteral("talking")) == 0; }, 10000));

    // the broadcast: three speakers play, the off-line one and the refusing one say why
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("audioflow broadcasting"), kLineLimitMs)) << client.All();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(WaitUntil(
            [&] { return speakers.SpeakerValue(1, true, QStringLiteral("heard"), i) >= 1600; }, 10000))
            << "speaker " << i + 1;
        EXPECT_TRUE(client.Line(QStringLiteral("audioflow row S%1 IPS1").arg(i + 1))
                        .contains(QStringLiteral("status=[Playing] tip=[Playing]")))
            << client.All();
    }
    EXPECT_TRUE(client.Line(QStringLiteral("audioflow row S4 IPS1"))
                    .contains(QStringLiteral("status=[Failed] tip=[Failed, Code = 100]")))
        << client.All();
    EXPECT_TRUE(
        client.Line(QStringLiteral("audioflow row S5 IPS1"))
            .contains(QStringLiteral("status=[Failed] tip=[The device is busy. Please try again later.]")))
        << client.All();
    EXPECT_EQ(refusing.SpeakerValue(1, true, QStringLiteral("heard")), 0);
    EXPECT_TRUE(
        client.Line(QStringLiteral("audioflow broadcasting")).contains(QStringLiteral("[Stop Broadcast]")));
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("audioflow broadcast-stopped"), kLineLimitMs))
        << client.All();
    EXPECT_TRUE(client.Line(QStringLiteral("audioflow broadcast-stopped"))
                    .contains(QStringLiteral("[Start Broadcast]")));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(WaitUntil(
            [&] { return speakers.SpeakerValue(1, true, QStringLiteral("broadcasting"), i) == 0; }, 10000));

    // the microphone's volume from the broadcast tab's slider
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("audioflow done"), kLineLimitMs)) << client.All();
    const int micVolume =
        Number(client.Line(QStringLiteral("audioflow microphone volume")), QStringLiteral("volume"));
    EXPECT_GT(micVolume, 10);
    EXPECT_LT(micVolume, 50);
    EXPECT_EQ(pulse.Volume(false), micVolume);

    EXPECT_TRUE(client.Finish(kRunLimitMs));
    const std::string all = client.All();
    EXPECT_TRUE(client.Line(QStringLiteral("audioflow stuck")).isEmpty()) << all;
    EXPECT_TRUE(client.Line(QStringLiteral("audioflow notice")).isEmpty()) << all;
    EXPECT_FALSE(QString::fromStdString(all).contains(password));
    EXPECT_FALSE(QString::fromStdString(all).contains(camera.password()));
}
