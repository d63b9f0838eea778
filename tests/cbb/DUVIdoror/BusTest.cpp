// Real-time events, device status records and the LAN probe hook.
#include "ServerFixture.h"

#include "Dovrel/IVMSDataEVT.h"
#include "Dovrel/VMSObjectType.h"

#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

using BusTest = ServerFixture;

namespace {
// The server's own watch probes each new device once and reports it (offline: nothing answers at its
// address); tests that count or set status records wait for those reports first. Drops the notices so far.
void WaitForWatchReports(NoticeRecorder& notices, std::set<uint32_t> devices)
{
    // The set is a copy that shrinks as reports come in, so their order does not matter and a
    // repeated report does no harm. Take empties the recorder, which also throws away the other
    // notices met here.
    QDeadlineTimer deadline(5000);
    while (!devices.empty() && !deadline.hasExpired()) {
        for (const RecordedSignal& notice : notices.Take()) {
            if (notice.code != VMS_NOTICE_STATUS)
                continue;
            RefPtr<IVMSDataEVT> status(IVMSDataEVT::CreateObject());
            if (status->LoadJsonString(notice.json) == 0)
                devices.erase(status->GetDevice());
        }
        if (!devices.empty())
            QThread::msleep(20);
    }
    ASSERT_TRUE(devices.empty()) << "no watch report for " << devices.size() << " devices";
}
} // namespace

TEST_F(BusTest, EventsReachAttachedReceiversUntilTheyDetach)
{
    NoticeRecorder first;
    NoticeRecorder second;
    ASSERT_EQ(JXCEVTAttach(m_server, first.Callback()), JXC_OK);
    ASSERT_EQ(JXCEVTAttach(m_server, second.Callback()), JXC_OK);
    RefPtr<IVMSDataEVT> event(IVMSDataEVT::CreateObject());
    event->SetDevice(7);
    ASSERT_EQ(JXCEVTPublish(m_server, event.get()), JXC_OK);
    ASSERT_EQ(first.WaitFor(1).size(), 1u);
    ASSERT_EQ(second.WaitFor(1).size(), 1u);

    ASSERT_EQ(JXCEVTDetach(m_server, first.Callback()), JXC_OK);
    ASSERT_EQ(JXCEVTPublish(m_server, event.get()), JXC_OK);
    // WaitFor counts what the recorder holds, not what is new: the event from before the detach
    // and this one make 2.
    ASSERT_EQ(second.WaitFor(2).size(), 2u);
    // Delivery is in order on one thread: once the second has its event, the first would have had it too.
    EXPECT_EQ(first.Count(), 1u);
    EXPECT_EQ(JXCEVTDetach(m_server, first.Callback()), JXC_ERR_NOT_FOUND);
}

TEST_F(BusTest, StatusReportsAndQueriesComeAsStatusNotices)
{
    const uint32_t device = AddDevice(1);
    const uint32_t silent = AddDevice(2);
    // Without this wait the watch's offline reports could land among the notices counted below, or
    // replace the online status reported next.
    WaitForWatchReports(m_notices, {device, silent});

    RefPtr<IVMSDataEVT> online(IVMSDataEVT::CreateObject());
    online->SetDevice(device);
    online->SetType(VMS_EVT_ONLINE);
    ASSERT_EQ(JXCReportDeviceStatus(m_server, online.get()), JXC_OK);
    online->SetDevice(999);
    EXPECT_EQ(JXCReportDeviceStatus(m_server, online.get()), JXC_ERR_NOT_FOUND);
    ASSERT_EQ(JXCQueryDeviceStatus(m_server, {}), JXC_OK);

    // One live report and one query answer for each of the two devices make 3. The refused report
    // for device 999 adds none, and the empty list in the query asks for all devices.
    const std::vector<RecordedSignal> notices = m_notices.WaitFor(3);
    ASSERT_EQ(notices.size(), 3u);
    for (const RecordedSignal& notice : notices) {
        EXPECT_EQ(notice.code, uint32_t(VMS_NOTICE_STATUS));
        EXPECT_EQ(notice.type, uint32_t(VMS_OBJ_DEV_STATUS));
    }
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a lambda that
    // returns one.
    const auto parse = [](const RecordedSignal& notice) {
        RefPtr<IVMSDataEVT> status(IVMSDataEVT::CreateObject());
        EXPECT_EQ(status->LoadJsonString(notice.json), 0);
        return status;
    };
    EXPECT_FALSE(parse(notices[0])->IsForInit());
    // Query answers carry the init mark, which the live report lacks, and give the last known
    // status: online as reported for the first device, offline from the watch for the second.
    RefPtr<IVMSDataEVT> answer = parse(notices[1]);
    EXPECT_TRUE(answer->IsForInit());
    EXPECT_EQ(answer->GetDevice(), device);
    EXPECT_EQ(answer->GetType(), int(VMS_EVT_ONLINE));
    answer = parse(notices[2]);
    EXPECT_EQ(answer->GetDevice(), silent);
    EXPECT_EQ(answer->GetType(), int(VMS_EVT_OFFLINE));
}

TEST_F(BusTest, ProbeAnswersGoThroughTheInstalledRunner)
{
    NoticeRecorder answers;
    ASSERT_EQ(JXCAttachDeviceProbe(m_server, answers.Callback()), JXC_OK);
    // An attached listener is not enough: until a runner is installed, a probe is refused.
    EXPECT_EQ(JXCDeviceProbe(m_server, {QStringLiteral("tovi")}), JXC_ERR_NOT_SUPPORTED);

    QStringList asked;
    ASSERT_EQ(
        JXCSetDeviceProbeRunner(m_server,
                                [&asked](const QStringList& protocols, std::function<void(IJXRef*)> report) {
                                    asked = protocols;
                                    RefPtr<IVMSDataEVT> found(IVMSDataEVT::CreateObject());
                                    report(found.get());
                                    // A null report is delivered too; it reaches the listener as
                                    // an answer of type 0, while a found device has another type.
                                    report(nullptr);
                                    return int(JXC_OK);
                                }),
        JXC_OK);
    ASSERT_EQ(JXCDeviceProbe(m_server, {QStringLiteral("tovi"), QStringLiteral("onvif")}), JXC_OK);
    // The list is read without a wait, so the test counts on the runner being called before
    // JXCDeviceProbe returns.
    EXPECT_EQ(asked, QStringList({QStringLiteral("tovi"), QStringLiteral("onvif")}));
    const std::vector<RecordedSignal> received = answers.WaitFor(2);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_NE(received[0].type, 0u);
    EXPECT_EQ(received[1].type, 0u);
    EXPECT_EQ(JXCDetachDeviceProbe(m_server, answers.Callback()), JXC_OK);
}

// A listener that dies before the server takes its callback back first: the take-back waits for the
// delivery it runs on the notice thread, and nothing reaches it afterwards.
TEST_F(BusTest, ANoticeCallbackTakenBackWaitsForItsDeliveryAndGetsNoMore)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false;
    bool release = false;
    int delivered = 0;
    // The wait gives up the mutex while it blocks, so the test can see inside and set release
    // while the notice thread is held here.
    RefPtr<IJXCallback> held(IJXCallback::Create([&](uint32_t, intptr_t, IJXRef*, IJXRef*) -> long {
        std::unique_lock<std::mutex> lock(mutex);
        ++delivered;
        inside = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
        inside = false;
        return 0;
    }));
    ASSERT_EQ(JXCAttachServer(m_server, held.get()), JXC_OK);
    AddDevice(1);
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The delivery has to be running before the take-back starts, or there would be nothing
        // for it to wait for.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return inside; }));
    }
    std::atomic<bool> detached{false};
    int detachResult = -1;
    bool insideWhenDetached = true;
    // The take-back blocks until release is set further down, so it needs a thread of its own. It
    // runs before the mutex is taken, because the callback needs that mutex to wake and end.
    std::thread taker([&] {
        detachResult = JXCDetachServer(m_server, held.get());
        std::lock_guard<std::mutex> lock(mutex);
        insideWhenDetached = inside;
        detached = true;
    });
    // the take-back has its chance to return early while the delivery still runs
    QThread::msleep(100);
    // A slow machine can only make this check miss an early return, never fail a correct
    // take-back.
    EXPECT_FALSE(detached.load()) << "returned while its delivery ran";
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    changed.notify_all();
    taker.join();
    EXPECT_EQ(detachResult, JXC_OK);
    EXPECT_FALSE(insideWhenDetached);

    // later notices go to the next listener only
    AddDevice(2);
    ASSERT_EQ(JXCAttachServer(m_server, m_notices.Callback()), JXC_OK);
    m_notices.Take();
    AddDevice(3);
    // A notice at the recorder shows that delivery went on after the take-back, so the count of 1
    // below is not merely read too early.
    ASSERT_FALSE(m_notices.WaitFor(1).empty());
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(delivered, 1);
    }
    EXPECT_EQ(JXCDetachServer(m_server, held.get()), JXC_ERR_NOT_FOUND);
    EXPECT_EQ(JXCDetachServer(m_server, m_notices.Callback()), JXC_OK);
}
