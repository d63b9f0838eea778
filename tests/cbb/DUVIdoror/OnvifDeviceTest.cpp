// An ONVIF camera is watched like the devices of the private protocol: its device information answers the
// log-in probe, its media profiles give its channels (one per video source, named after it) and their
// main and sub stream addresses, and a grouped one lands in the default group.
#include "ServerFixture.h"

#include "support/DevsimLauncher.h"

#include "status/DeviceWatcher.h"

#include "DUVIdoror/JXCDeviceWatch.h"
#include "Dovrel/IVMSDataEVT.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/VMSObjectType.h"
#include "ZOZizIRI/OnvifClient.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QThread>

namespace {
constexpr int kSyncWaitMs = 20000;
constexpr int kPollMs = 50;

RefPtr<IVMSList> VideoChannels(JXCHandle server, uint32_t deviceId)
{
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    JXCGetVideoChnList(server, deviceId, channels.get());
    return channels;
}

int DefaultGroupItemsOf(JXCHandle server, uint32_t deviceId)
{
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    JXCGetGroupList(server, groups.get(), 0);
    int items = 0;
    for (int i = 0; i < groups->GetCount(); ++i) {
        const auto* group = static_cast<const IVMSDataGRP*>(groups->At(i));
        for (int j = 0; group->GetID() == IVMSDataGRP::kDefaultGroupId && j < group->GetVideoItemCount(); ++j)
            items += group->GetVideoItemByIndex(j)->GetDevId() == deviceId ? 1 : 0;
    }
    return items;
}
} // namespace

class OnvifDeviceTest : public ServerFixture
{
protected:
    // The last status the server reported for the device among the notices so far (type, code), or
    // (-1, 0) when none.
    std::pair<int, int> WaitForStatus(uint32_t deviceId, int type)
    {
        QDeadlineTimer deadline(kSyncWaitMs);
        while (!deadline.hasExpired()) {
            for (const RecordedSignal& notice : m_notices.Take()) {
                if (notice.type != VMS_OBJ_DEV_STATUS)
                    continue;
                RefPtr<IVMSDataEVT> status(IVMSDataEVT::CreateObject());
                if (status->LoadJsonString(notice.json) == 0 && status->GetDevice() == deviceId)
                    m_last = {status->GetType(), status->GetCode()};
            }
            if (m_last.first == type)
                return m_last;
            QThread::msleep(kPollMs);
        }
        return m_last;
    }

    std::pair<int, int> m_last{-1, 0};
};

TEST_F(OnvifDeviceTest, AnOnvifCameraLogsInAndGetsTheChannelsOfItsProfiles)
{
    // a camera as usual, and one whose media service is elsewhere and whose clock is ten minutes off
    const QStringList setups[] = {
        {},
        {QStringLiteral("--onvif-media-path"), QStringLiteral("/onvif/Media"),
         QStringLiteral("--clock-offset"), QStringLiteral("600")},
    };
    uint16_t number = 1;
    for (const QStringList& setup : setups) {
        SCOPED_TRACE(setup.join(QLatin1Char(' ')).toStdString());
        DevsimLauncher sim(QStringList{QStringLiteral("--type"), QStringLiteral("IPC"),
                                       QStringLiteral("--onvif"), QStringLiteral("--channels"),
                                       QStringLiteral("2"), QStringLiteral("--channel-name"),
                                       QStringLiteral("Gate")} +
                           setup);
        ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
        RefPtr<IVMSDataDEV> device = MakeDevice(number++);
        device->SetType(VMS_DEV_IPC);
        device->SetProtocal(QStringLiteral("onvif"));
        device->SetProtocalVS(QStringLiteral("onvif"));
        device->SetIPPort(static_cast<uint16_t>(sim.httpPort()));
        device->SetUser(sim.user());
        device->SetPwd(sim.password());
        device->SetGrouped(true);
        device->UpdateDeviceURL();
        ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), JXC_OK);
        const uint32_t id = device->GetID();
        m_last = {-1, 0};

        EXPECT_EQ(WaitForStatus(id, VMS_EVT_ONLINE).first, int(VMS_EVT_ONLINE));
        QDeadlineTimer deadline(kSyncWaitMs);
        while ((VideoChannels(m_server, id)->GetCount() < 2 || DefaultGroupItemsOf(m_server, id) < 2) &&
               !deadline.hasExpired())
            QThread::msleep(kPollMs);
        const RefPtr<IVMSList> channels = VideoChannels(m_server, id);
        ASSERT_EQ(channels->GetCount(), 2);
        // the streams at the addresses the camera gave: its RTSP server, without credentials
        const QString base = QStringLiteral("rtsp://127.0.0.1:%1/ch").arg(sim.rtspPort());
        const struct
        {
            int index;
            const char* name;
        } expected[] = {{1, "Gate"}, {2, "Channel 02"}};
        for (int i = 0; i < 2; ++i) {
            const auto* channel = static_cast<const IVMSDataCHN*>(channels->At(i));
            SCOPED_TRACE(channel->GetChnIndex());
            EXPECT_EQ(channel->GetChnIndex(), expected[i].index);
            EXPECT_EQ(channel->GetChnName(), QLatin1String(expected[i].name));
            EXPECT_EQ(channel->GetStreamURL(0), base + QStringLiteral("%1/main").arg(expected[i].index));
            EXPECT_EQ(channel->GetStreamURL(1), base + QStringLiteral("%1/sub").arg(expected[i].index));
        }
        EXPECT_EQ(DefaultGroupItemsOf(m_server, id), 2);
        RefPtr<IVMSDataDEV> stored(IVMSDataDEV::CreateObject());
        ASSERT_EQ(JXCGetDev(m_server, id, stored.get()), JXC_OK);
        EXPECT_EQ(stored->GetModel(), QStringLiteral("DS-SIM"));
        // the firmware version of its device information, for the status dialog
        EXPECT_EQ(stored->GetNewVersion(), QStringLiteral("V1.0.0 Build 260101"));

        // a wrong password is a device off line with the log-in refused
        device->SetPwd(QStringLiteral("not-the-password"));
        ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, device.get()), JXC_OK);
        const std::pair<int, int> refused = WaitForStatus(id, VMS_EVT_OFFLINE);
        EXPECT_EQ(refused.first, int(VMS_EVT_OFFLINE));
        EXPECT_EQ(refused.second, int(ZOZ_ERR_USER_PASSWORD));
    }
}

TEST(OnvifClientConnect, TheClientSignsWithTheCamerasClockAndFindsItsServices)
{
    // a camera that answers GetServices, and an older one that knows only GetCapabilities
    for (const QString& kind : {QString(), QStringLiteral("--onvif-no-services")}) {
        SCOPED_TRACE(kind.toStdString());
        QStringList arguments = {QStringLiteral("--onvif"), QStringLiteral("--onvif-media-path"),
                                 QStringLiteral("/onvif/Media"), QStringLiteral("--clock-offset"),
                                 QStringLiteral("-600")};
        if (!kind.isEmpty())
            arguments << kind;
        DevsimLauncher sim(arguments);
        ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
        OnvifClient client;
        ASSERT_EQ(client.Setup(QStringLiteral("http://127.0.0.1:%1/").arg(sim.httpPort())), 0);
        client.SetCredentials(sim.user(), sim.password());
        // with the host's clock ten minutes off, the camera refuses the log-in
        OnvifDeviceInfo info;
        EXPECT_EQ(client.GetDeviceInformation(&info), int(ZOZ_ERR_USER_PASSWORD));
        ASSERT_EQ(client.Connect(), 0);
        EXPECT_NEAR(double(client.ClockOffsetMs()), -600000.0, 5000.0);
        EXPECT_EQ(client.MediaService().path(), QStringLiteral("/onvif/Media"));
        EXPECT_EQ(client.SearchService().path(), QStringLiteral("/onvif/search_service"));
        EXPECT_EQ(client.GetDeviceInformation(&info), 0);
        QList<OnvifProfile> profiles;
        ASSERT_EQ(client.GetProfiles(&profiles), 0);
        EXPECT_EQ(profiles.size(), 2);
    }
}

// A camera that names its services on another host (here a second loopback address, where a decoy listens
// on the camera's port): the client reaches them at their paths on the camera's own address, and nothing
// goes to the other host.
TEST(OnvifClientConnect, ServicesNamedOnAnotherHostAreReachedOnTheCamerasOwn)
{
    const QString other = QStringLiteral("127.0.0.2");
    DevsimLauncher sim({QStringLiteral("--onvif"), QStringLiteral("--onvif-media-path"),
                        QStringLiteral("/onvif/Media"), QStringLiteral("--onvif-service-host"), other});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    QTcpServer decoy;
    ASSERT_TRUE(decoy.listen(QHostAddress(other), static_cast<quint16>(sim.httpPort())));
    OnvifClient client;
    ASSERT_EQ(client.Setup(QStringLiteral("http://127.0.0.1:%1/").arg(sim.httpPort())), 0);
    client.SetCredentials(sim.user(), sim.password());
    ASSERT_EQ(client.Connect(), 0);
    EXPECT_EQ(client.MediaService().toString(),
              QStringLiteral("http://127.0.0.1:%1/onvif/Media").arg(sim.httpPort()));
    QList<OnvifProfile> profiles;
    EXPECT_EQ(client.GetProfiles(&profiles), 0);
    EXPECT_EQ(profiles.size(), 2);
    EXPECT_FALSE(decoy.waitForNewConnection(200));
}

TEST(OnvifSources, ProfilesGiveOneChannelPerVideoSourceWithItsFirstTwoStreams)
{
    const auto profile = [](const char* token, const char* source, const char* name) {
        return OnvifProfile{QLatin1String(token), QString(), QLatin1String(source), QLatin1String(name)};
    };
    const QList<DeviceWatcher::OnvifSource> sources = DeviceWatcher::OnvifSources({
        profile("p1", "vs1", "Door"),
        profile("p2", "vs2", "Yard"),
        profile("p3", "vs1", "Door"),
        profile("p4", "", "no source"),
        profile("p5", "vs1", "Door"), // a third stream of a source is not kept
        profile("", "vs3", "no token"),
    });
    ASSERT_EQ(sources.size(), 2);
    EXPECT_EQ(sources[0].name, QStringLiteral("Door"));
    EXPECT_EQ(sources[0].profiles, QStringList({QStringLiteral("p1"), QStringLiteral("p3")}));
    EXPECT_EQ(sources[1].name, QStringLiteral("Yard"));
    EXPECT_EQ(sources[1].profiles, QStringList({QStringLiteral("p2")}));
}

TEST(OnvifSources, OnlyStreamAddressesThePlayersOpenAreKeptAndWithoutCredentials)
{
    const struct
    {
        const char* given;
        const char* kept;
    } cases[] = {
        {"rtsp://10.0.0.5:554/Streaming/101", "rtsp://10.0.0.5:554/Streaming/101"},
        {"rtsp://admin:secret@10.0.0.5/live", "rtsp://10.0.0.5/live"},
        {"RTSP://10.0.0.5/live", "rtsp://10.0.0.5/live"},
        {"tovi://10.0.0.5:8000/mode=real&idc=1&ids=1", "tovi://10.0.0.5:8000/mode=real&idc=1&ids=1"},
        // another host would be sent the camera's password when it plays
        {"rtsp://10.0.0.6/live", ""},
        {"rtsp://admin:secret@attacker.example/live", ""},
        {"http://10.0.0.5/stream.ts", ""},
        {"file:///etc/passwd", ""},
        {"rtsp:///nohost", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceWatcher::UsableStreamUri(QLatin1String(c.given), QStringLiteral("10.0.0.5")),
                  QLatin1String(c.kept))
            << c.given;
}
