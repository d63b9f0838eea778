/*
 * Provides what the audio tests share: one sound server for the whole process and, for each test,
 * an embedded data server filled with device records. The global environment starts the sound
 * server before the first test and stops it after the last. A test describes a device in a setup
 * struct, often taken from a running simulator, and AddDevice stores it together with its
 * channels. Results arrive through the Qt event loop, so tests wait by polling a condition while
 * events are processed.
 */
#include "AudioFixture.h"

#include "support/ChildProcess.h"
#include "support/EnglishTexts.h"
#include "support/LocalServer.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataIPSCHN.h"
#include "Dovrel/IVMSList.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace {
class PulseEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // texts in English, as the program shows them
        InstallEnglishTexts();
        // A fatal failure in a global environment makes googletest skip the tests, so none runs
        // without the sound server.
        ASSERT_TRUE(TestPulse().Start()) << TestPulse().Error().toStdString();
    }
    void TearDown() override { TestPulse().Stop(); }
};

// Registered before main runs the tests, so the server is up before the first test touches audio.
::testing::Environment* const g_pulse = ::testing::AddGlobalTestEnvironment(new PulseEnvironment());
} // namespace

PulseServer& TestPulse()
{
    // Built on the first call and shared by every later one.
    static PulseServer server;
    return server;
}

void AudioFixture::SetUp()
{
    ASSERT_EQ(OpenLocalServer(m_dir, m_server, false), 0);
}

void AudioFixture::TearDown()
{
    CloseLocalServer(m_dir, m_server, false);
}

AudioFixture::DeviceSetup AudioFixture::SetupOf(const DevsimLauncher& devsim, int index, const QString& name,
                                                uint16_t type, int video, int ips) const
{
    // The online field keeps its default of 1, so a simulator switched off later is still stored
    // as online.
    DeviceSetup setup;
    setup.name = name;
    setup.type = type;
    setup.port = static_cast<uint16_t>(devsim.httpPort(index));
    setup.user = devsim.user(index);
    setup.password = devsim.password(index);
    setup.videoChannels = video;
    setup.ipsChannels = ips;
    setup.abilities = {kAbilityTalk, kAbilityBroadcast};
    return setup;
}

RefPtr<IVMSDataDEV> AudioFixture::AddDevice(const DeviceSetup& setup)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(setup.name);
    device->SetType(setup.type);
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(setup.port);
    device->SetUser(setup.user.isEmpty() ? QStringLiteral("admin") : setup.user);
    device->SetPwd(setup.password);
    device->SetOnline(setup.online);
    device->SetChanNumber(setup.videoChannels);
    for (int ability : setup.abilities)
        device->SetSupport(ability, true);
    device->UpdateDeviceURL();
    // Stored before the channels are built, because each of them carries the ID the device has
    // after this call.
    EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), 0);
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    for (int i = 1; i <= setup.videoChannels; ++i) {
        RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
        channel->SetDeviceId(device->GetID());
        channel->SetChnIndex(i);
        channel->SetChnName(QStringLiteral("%1 cam %2").arg(setup.name).arg(i));
        channel->SetStatus(setup.online == 1 ? VMS_CHN_ONLINE : VMS_CHN_OFFLINE);
        channel->SetAbility(setup.videoAbility);
        list->Add(channel.get());
    }
    for (int i = 1; i <= setup.ipsChannels; ++i) {
        RefPtr<IVMSDataIPSCHN> speaker(IVMSDataIPSCHN::CreateObject());
        speaker->SetDeviceId(device->GetID());
        // Speaker channels count from 1 again, apart from the cameras. The name pads the index to
        // two digits: 1 gives IPS01, 12 gives IPS12.
        speaker->SetChnIndex(i);
        // as a speaker names its channels: the device's name is not in them
        speaker->SetChnName(QStringLiteral("IPS%1").arg(i, 2, 10, QLatin1Char('0')));
        speaker->SetStatus(setup.online == 1 ? VMS_CHN_ONLINE : VMS_CHN_OFFLINE);
        speaker->SetAbility(setup.ipsAbility);
        list->Add(speaker.get());
    }
    if (list->GetCount() > 0) {
        EXPECT_EQ(JXCBatchAddChn(m_server, list.get(), false), 0);
    }
    return device;
}

uint16_t AudioFixture::DeadPort()
{
    return static_cast<uint16_t>(DeadLoopbackPort());
}

bool AudioFixture::WaitFor(const std::function<bool()>& condition, int ms)
{
    // The condition is tested before the deadline, so one that already holds returns at once, even
    // with ms = 0.
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns early when nothing is pending; the sleep keeps the loop from
        // spinning.
        QThread::msleep(10);
    }
    return true;
}
