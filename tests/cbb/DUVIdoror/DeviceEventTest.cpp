// Events raised on a device reach the server over the device's event channel, are stored and published.
#include "ServerFixture.h"
#include "SilentDevices.h"

#include "event/DeviceEventFeed.h"
#include "support/DevsimLauncher.h"

#include "DUVIdoror/JXCEvent.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/VMSObjectType.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <atomic>
#include <set>

namespace {
constexpr uint32_t kMotion = 0x03010002;
constexpr uint32_t kAlarmIn = 0x02000001;
constexpr int kEventWaitMs = 10000;
// A poll that an offline device held ends by its time-out (15 s) before the channel asks again.
constexpr int kOutageWaitMs = 25000;

class DeviceEventTest : public ServerFixture
{
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        ASSERT_TRUE(m_sim.Start()) << m_sim.Error().toStdString();
        RefPtr<IVMSDataDEV> device = MakeSimDevice(1, m_sim);
        device->SetName(QStringLiteral("Lobby NVR"));
        ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), JXC_OK);
        m_device = device->GetID();
        ASSERT_EQ(JXCEVTAttach(m_server, m_bus.Callback()), JXC_OK);
    }

    // Raises one event at a time until the channel carries it: the feed starts with what comes after
    // its first poll, so events raised before it connected are not delivered.
    RefPtr<IVMSEvent> FirstDelivered() { return FirstDelivered(m_sim); }
    RefPtr<IVMSEvent> FirstDelivered(DevsimLauncher& sim)
    {
        QDeadlineTimer deadline(kEventWaitMs);
        while (!deadline.hasExpired()) {
            EXPECT_FALSE(sim.RaiseEvent(2, kMotion).isEmpty());
            QThread::msleep(200);
            const std::vector<RecordedSignal> got = m_bus.Take();
            if (!got.empty())
                return Parse(got.back());
        }
        return RefPtr<IVMSEvent>();
    }

    static RefPtr<IVMSEvent> Parse(const RecordedSignal& signal)
    {
        RefPtr<IVMSEvent> event(IVMSEvent::CreateObject());
        EXPECT_EQ(signal.type, uint32_t(VMS_OBJ_EVENT));
        EXPECT_EQ(event->LoadJsonString(signal.json), 0);
        return event;
    }

    // kind: only events of that kind count (-1: every event).
    std::vector<RefPtr<IVMSEvent>> WaitEvents(size_t count, int limitMs = kEventWaitMs, int64_t kind = -1)
    {
        std::vector<RefPtr<IVMSEvent>> events;
        QDeadlineTimer deadline(limitMs);
        while (events.size() < count && !deadline.hasExpired()) {
            for (const RecordedSignal& signal : m_bus.Take()) {
                RefPtr<IVMSEvent> event = Parse(signal);
                if (kind < 0 || (event && event->GetEvent() == kind))
                    events.push_back(event);
            }
            if (events.size() < count)
                QThread::msleep(20);
        }
        return events;
    }

    int StoredCount()
    {
        RefPtr<IVMSArray> queries(IVMSArray::CreateObject());
        RefPtr<IVMSEventQuery> all(IVMSEventQuery::CreateObject());
        queries->Add(all.get());
        RefPtr<IVMSList> found(IVMSList::CreateObject());
        EXPECT_EQ(JXCEQueryEvents2(JXCEVTGetHandle(m_server), 0, queries.get(), found.get(), 5000), JXC_OK);
        return found->GetCount();
    }

    DevsimLauncher m_sim{DevsimLauncher::NvrArguments(4)};
    uint32_t m_device = 0;
    NoticeRecorder m_bus;
};
} // namespace

TEST_F(DeviceEventTest, AnAlarmOnTheDeviceIsStoredAndPublishedAndItsEndUpdatesIt)
{
    const RefPtr<IVMSEvent> first = FirstDelivered();
    ASSERT_TRUE(first) << "no event came over the device's event channel";
    EXPECT_EQ(first->GetDevID(), m_device);
    EXPECT_EQ(first->GetChnID(), 2);
    EXPECT_EQ(first->GetEvent(), kMotion);
    EXPECT_EQ(first->GetDeviceName(), QStringLiteral("Lobby NVR"));
    EXPECT_EQ(first->GetDeviceType(), VMS_EVENT_DEV_NVR);
    EXPECT_EQ(first->GetCode(), VMS_EVENT_START);
    EXPECT_LT(std::llabs(first->GetTimeS().ToQDateTime().msecsTo(QDateTime::currentDateTime())), 60000);

    // An alarm input, then its end: the end comes as the same event, closed.
    ASSERT_FALSE(m_sim.RaiseEvent(1, kAlarmIn).isEmpty());
    const auto started = WaitEvents(1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]->GetPriority(), VMS_EVENT_URGENT);
    ASSERT_FALSE(m_sim.RaiseEvent(1, kAlarmIn, 0).isEmpty());
    const auto ended = WaitEvents(1);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0]->GetID(), started[0]->GetID());
    EXPECT_EQ(ended[0]->GetCode(), VMS_EVENT_END);
    EXPECT_FALSE(ended[0]->GetTimeE().IsEmpty());

    const int stored = StoredCount();
    EXPECT_GE(stored, 2);
    // A note through the store calls counts on the stored event.
    RefPtr<IVMSEventNote> note(IVMSEventNote::CreateObject());
    note->SetUser(QStringLiteral("admin"));
    note->SetNote(QStringLiteral("false alarm"));
    note->SetEVTDeviceID(ended[0]->GetEVTDeviceID());
    note->SetEventID(ended[0]->GetID());
    ASSERT_EQ(JXCEAddNote(JXCEVTGetHandle(m_server), ended[0]->GetEVTDeviceID(), note.get(), 5000), JXC_OK);
    IVMSList* notes = nullptr;
    ASSERT_EQ(JXCEQueryNotes(JXCEVTGetHandle(m_server), 0, ended[0]->GetID(), &notes, 5000), JXC_OK);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->GetCount(), 1);
    notes->Release();
    CPacket* picture = reinterpret_cast<CPacket*>(1);
    EXPECT_EQ(JXCELoadPicture(JXCEVTGetHandle(m_server), 0, ended[0]->GetID(), &picture, 5000),
              JXC_ERR_NOT_FOUND);
    EXPECT_EQ(picture, nullptr);
}

TEST_F(DeviceEventTest, ABurstArrivesCompleteAndEventsOfAnOutageComeAfterIt)
{
    ASSERT_TRUE(FirstDelivered());
    const int before = StoredCount();
    ASSERT_FALSE(m_sim.RaiseEvent(3, kMotion, 1, 5000).isEmpty());
    const auto burst = WaitEvents(5000);
    ASSERT_EQ(burst.size(), 5000u);
    std::set<uint32_t> ids;
    for (const auto& event : burst)
        ids.insert(event->GetID());
    EXPECT_EQ(ids.size(), 5000u);
    // the store writes behind the hand-over, in its own batches
    int stored = StoredCount();
    for (QDeadlineTimer deadline(kEventWaitMs); stored < before + 5000 && !deadline.hasExpired();) {
        QThread::msleep(20);
        stored = StoredCount();
    }
    EXPECT_EQ(stored, before + 5000);

    // Raised while the channel is cut: handed over once the device answers again.
    ASSERT_TRUE(m_sim.SetOffline(true));
    ASSERT_FALSE(m_sim.RaiseEvent(4, kAlarmIn, 1, 3).isEmpty());
    QThread::msleep(300);
    ASSERT_TRUE(m_sim.SetOffline(false));
    const auto late = WaitEvents(3, kOutageWaitMs);
    ASSERT_EQ(late.size(), 3u);
    EXPECT_EQ(late[0]->GetChnID(), 4);
}

TEST(DeviceEventAnswer, MalformedAnswersAreRefusedWhole)
{
    std::vector<DeviceEvent> events;
    int64_t last = 0;
    int64_t lost = 0;
    ASSERT_TRUE(ParseDeviceEvents("events last=9 lost=2\n"
                                  "event seq=9 id=4 channel=1 type=0x03010002 status=0 time=1700000000000\n",
                                  &events, &last, &lost));
    EXPECT_EQ(last, 9);
    EXPECT_EQ(lost, 2);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, kMotion);
    EXPECT_EQ(events[0].status, 0);
    EXPECT_EQ(events[0].deviceEventId, 4);
    const QByteArray bad[] = {
        "",
        "<html>busy</html>",
        "events last=x lost=0\n",
        "events last=1\n",
        "events last=1 lost=0\nevent seq=1 id=1 channel=1 type=zz status=1 time=1\n",
        "events last=1 lost=0\nalarm seq=1\n",
        "events last=1 lost=0\nevent seq=1 id=1 channel=1 type=0x1 status=1\n",
    };
    for (const QByteArray& answer : bad)
        EXPECT_FALSE(ParseDeviceEvents(answer, &events, &last, &lost)) << answer.constData();
}

// A device assigned to an event server hands its events over through that server: the feed polls the
// server with the server's credentials, so the device's own (wrong here) never matter. The device is its own
// simulator, never reachable directly with these credentials, so whatever arrives came through the server.
TEST_F(DeviceEventTest, EventsOfADeviceAssignedToAnEventServerComeThroughTheServer)
{
    // The server's status probes with the wrong password (every 5 s) would lock the camera's account after
    // five, and the event server, which forwards with the right one, would be refused for a minute.
    DevsimLauncher camera{{QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                           QStringLiteral("4"), QStringLiteral("--lock-after"), QStringLiteral("1000000")}};
    ASSERT_TRUE(camera.Start()) << camera.Error().toStdString();
    const QString source = QStringLiteral("http://%1:%2@127.0.0.1:%3")
                               .arg(camera.user(), camera.password(), QString::number(camera.httpPort()));
    DevsimLauncher eventServer(
        {QStringLiteral("--type"), QStringLiteral("event-server"), QStringLiteral("--forward"), source});
    ASSERT_TRUE(eventServer.Start()) << eventServer.Error().toStdString();
    RefPtr<IVMSDataDEV> server = MakeDevice(2);
    server->SetName(QStringLiteral("Site events"));
    server->SetType(VMS_DEV_EVENT_SERVER);
    server->SetProtocal(QStringLiteral("tovi"));
    server->SetIPPort(static_cast<uint16_t>(eventServer.httpPort()));
    server->SetUser(eventServer.user());
    server->SetPwd(eventServer.password());
    server->UpdateDeviceURL();
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, server.get()), JXC_OK);

    RefPtr<IVMSDataDEV> device = MakeSimDevice(3, camera);
    device->SetName(QStringLiteral("Gate camera"));
    device->SetPwd(QStringLiteral("not-the-password"));
    device->SetEventSVR(server->GetID());
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), JXC_OK);
    const QUrl channel(DeviceEventFeed::ChannelAddress(device.get(), server.get()));
    EXPECT_EQ(channel.port(), eventServer.httpPort());
    EXPECT_EQ(channel.password(), eventServer.password());
    EXPECT_EQ(QUrlQuery(channel).queryItemValue(QStringLiteral("source")),
              QStringLiteral("127.0.0.1:%1").arg(camera.httpPort()));

    m_bus.Take();
    const RefPtr<IVMSEvent> first = FirstDelivered(camera);
    ASSERT_TRUE(first) << "no event came through the event server";
    EXPECT_EQ(first->GetDevID(), device->GetID());
    EXPECT_EQ(first->GetChnID(), 2);
    EXPECT_EQ(first->GetEvent(), kMotion);
    // The end is raised once the start has come through: raised together, the forwarder may fetch the
    // event already closed, as one. Motion events raised while waiting for the first may still arrive.
    // each passes two polls (the server's of the device, ours of the server): a loaded machine may take long
    ASSERT_FALSE(camera.RaiseEvent(1, kAlarmIn).isEmpty());
    const auto started = WaitEvents(1, 3 * kEventWaitMs, kAlarmIn);
    ASSERT_EQ(started.size(), 1u);
    ASSERT_FALSE(camera.RaiseEvent(1, kAlarmIn, 0).isEmpty());
    const auto ended = WaitEvents(1, 3 * kEventWaitMs, kAlarmIn);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0]->GetID(), started[0]->GetID());
    EXPECT_EQ(ended[0]->GetCode(), VMS_EVENT_END);
}

namespace {
int ThreadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}
} // namespace

// Every watched device keeps a long poll open. Devices whose channels hold their answers must not cost a
// thread each: a site of hundreds of devices would otherwise run hundreds of threads, and ten thousand would
// not start.
TEST(DeviceEventFeedScale, HeldPollsOfManyDevicesShareOneThread)
{
    SilentPort silent;
    ASSERT_TRUE(silent.Ok());
    constexpr int kDevices = 300;
    const std::vector<RefPtr<IVMSDataDEV>> devices = MakeSilentDevices(kDevices, silent.Port());
    std::atomic<int> reported{0};
    DeviceEventFeed feed(
        [&devices](IVMSList* list) {
            for (const auto& device : devices)
                list->Add(device.get());
        },
        [&reported](uint32_t, std::vector<DeviceEvent>&&) { ++reported; });
    const int before = ThreadCount();
    feed.Start();

    QDeadlineTimer deadline(20000);
    while (silent.Hold() < kDevices && !deadline.hasExpired())
        QThread::msleep(10);
    EXPECT_EQ(silent.Hold(), kDevices) << "not every device's poll reached its channel";
    // the feed's thread, the network thread and the network library's helpers: a handful, not one a device
    EXPECT_LT(ThreadCount() - before, 16);
    feed.Stop();
    EXPECT_EQ(reported.load(), 0);
}

TEST(DeviceEventChannel, OnlyDevicesOfThePrivateProtocolAreLongPolledForEvents)
{
    const struct
    {
        const char* protocol;
        bool polled;
    } cases[] = {{"tovi", true}, {"onvif", false}, {"rtsp", false}};
    for (const auto& c : cases) {
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        device->SetAddress(QStringLiteral("127.0.0.1"));
        device->SetIPPort(20001);
        device->SetUser(QStringLiteral("admin"));
        device->SetPwd(QStringLiteral("pw"));
        device->SetType(VMS_DEV_IPC);
        device->SetProtocal(QLatin1String(c.protocol));
        device->SetAccessUrl(QStringLiteral("rtsp://127.0.0.1:8554/"));
        device->UpdateDeviceURL();
        EXPECT_EQ(!DeviceEventFeed::ChannelAddress(device.get()).isEmpty(), c.polled) << c.protocol;
    }
}
