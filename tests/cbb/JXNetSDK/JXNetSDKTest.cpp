// Cloud tunnels and account requests against the cloud simulator and a simulated device behind it.
#include "JXNetSDK/JXNetSDK.h"
#include "JXNetSDK/JXNetCloudApi.h"

#include "support/DevsimLauncher.h"
#include "support/CloudsimLauncher.h"
#include "support/TempDataDir.h"

#include "JXBase/CJXMsg.h"
#include "ZOZizIRI/CgiClient.h"

#include <QMutex>
#include <QMutexLocker>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

namespace
{
constexpr char kCloudId[] = "CLD0000001";
// Upper limit for the waits; a wait whose condition comes true earlier returns at once.
constexpr int kWaitMs = 10000;

// Plain values copied out of the callback's messages, so a test can read them after the callback
// has returned.
struct Event
{
    uint32_t code;
    QString cloudId;
    int value;
    int state;
};

// Collects cloud events for a test. The mutex guards the list, which the callback fills while the
// test's thread searches it. Entries are never removed.
struct Recorder
{
    QMutex mutex;
    QList<Event> events;

    static int OnCloud(void* object, uint32_t event, CJXMsg* first, CJXMsg* second)
    {
        auto* self = static_cast<Recorder*>(object);
        QMutexLocker lock(&self->mutex);
        // The second message is optional; without it the state is recorded as 0.
        self->events.append({event, first->GetParam0().toString(), first->GetParam1().toInt(),
                             second ? second->GetParam0().toInt() : 0});
        return 0;
    }
    // Returns the oldest event with this code, including one that came before the call. Since
    // nothing is removed, a second wait for the same code finds the same event again; a test that
    // expects another one needs a fresh Recorder.
    bool WaitFor(uint32_t code, Event& found)
    {
        // Counts the sleeps only: 10000 / 20 gives 500 rounds, so the real wait can be slightly
        // longer.
        for (int waited = 0; waited < kWaitMs; waited += 20) {
            {
                // Held for the scan only. Keeping it through the sleep below would block OnCloud
                // from appending the awaited event.
                QMutexLocker lock(&mutex);
                for (const Event& event : events) {
                    if (event.code == code) {
                        found = event;
                        return true;
                    }
                }
            }
            // Unlike a plain sleep, this keeps Qt's event loop running, so work queued to this
            // thread goes on during the wait.
            QTest::qWait(20);
        }
        return false;
    }
};

class JXNetSDKTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_devsim.Start()) << m_devsim.Error().toStdString();
        ASSERT_TRUE(m_cloud.Start());
        // The cloud learns both ports of the simulated device, so tunnels asked for under kCloudId
        // have somewhere to end.
        m_cloud.AddDevice(QString::fromLatin1(kCloudId), m_devsim.httpPort(), m_devsim.httpsPort());
        ASSERT_EQ(JXNETSDKCreateCloud(&m_handle, m_cloud.AccessUrl().toUtf8().constData()), 0);
        ASSERT_EQ(JXNETSDKAttachCloud(m_handle, &m_recorder, &Recorder::OnCloud), 0);
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, in which case the handle may still
        // be null.
        if (m_handle) {
            // The listener goes first, then the cloud; m_recorder itself is destroyed only after
            // TearDown.
            JXNETSDKDetachCloud(m_handle, &m_recorder, &Recorder::OnCloud, 0);
            JXNETSDKDeleteCloud(m_handle);
        }
    }

    // The cloud's pinned certificate goes into this data folder.
    TempDataDir m_data;
    // Members are destroyed in reverse order, so both simulators are gone before the data folder
    // declared above them.
    DevsimLauncher m_devsim;
    CloudsimLauncher m_cloud;
    Recorder m_recorder;
    JXCLOUDHANDLE m_handle = nullptr;
};
} // namespace

TEST_F(JXNetSDKTest, TunnelCarriesTheDeviceCgiOnLoopback)
{
    int64_t id = 0;
    // Success here only means the request was taken; the port arrives later with the tunnel event.
    ASSERT_EQ(JXNETSDKCreateCloudID(&id, m_handle, kCloudId, kJXNetKindPlain), 0);
    ASSERT_NE(id, 0);
    Event up{};
    ASSERT_TRUE(m_recorder.WaitFor(kJXNetEventTunnel, up));
    EXPECT_EQ(up.cloudId, QString::fromLatin1(kCloudId));
    EXPECT_EQ(up.state, kJXNetTunnelUp);
    ASSERT_GT(up.value, 0);
    // A port other than the device's own shows that the calls below pass through the tunnel and
    // don't reach the device directly.
    EXPECT_NE(up.value, m_devsim.httpPort());

    CgiClient client;
    ASSERT_EQ(client.Setup(QStringLiteral("http://127.0.0.1:%1/wmkcgi/").arg(up.value)), 0);
    client.SetCredentials(m_devsim.user(), m_devsim.password());
    CgiAnswer answer;
    EXPECT_EQ(client.Call(QString::fromLatin1(kCgiLoginCommand), nullptr, answer), 0) << client.GetLastError().toStdString();
    client.SetCredentials(m_devsim.user(), QStringLiteral("wrong"));
    // The device's own refusal has to come back through the tunnel, distinct from a failed
    // connection.
    EXPECT_EQ(client.Call(QString::fromLatin1(kCgiLoginCommand), nullptr, answer), -29);
    EXPECT_EQ(JXNETSDKDeleteCloudID(id), 0);
}

TEST_F(JXNetSDKTest, LostAndRefusedTunnelsReport600)
{
    int64_t id = 0;
    ASSERT_EQ(JXNETSDKCreateCloudID(&id, m_handle, kCloudId, kJXNetKindPlain), 0);
    Event up{};
    ASSERT_TRUE(m_recorder.WaitFor(kJXNetEventTunnel, up));
    m_cloud.DropTunnels(QString::fromLatin1(kCloudId));
    Event lost{};
    ASSERT_TRUE(m_recorder.WaitFor(kJXNetEventLost, lost));
    EXPECT_EQ(lost.cloudId, QString::fromLatin1(kCloudId));
    EXPECT_EQ(lost.value, kJXNetLostClosed);
    JXNETSDKDeleteCloudID(id);

    // m_recorder already holds a lost event from the dropped tunnel, and WaitFor would return that
    // one. An empty recorder sees only the refusal.
    Recorder other;
    ASSERT_EQ(JXNETSDKAttachCloud(m_handle, &other, &Recorder::OnCloud), 0);
    // An unknown device is still accepted at this point; the refusal is reported only as an event.
    ASSERT_EQ(JXNETSDKCreateCloudID(&id, m_handle, "UNKNOWN01", kJXNetKindPlain), 0);
    Event refused{};
    ASSERT_TRUE(other.WaitFor(kJXNetEventLost, refused));
    EXPECT_EQ(refused.value, kJXNetLostRefused);
    // The recorder is local, so it has to be detached before the test's scope ends.
    JXNETSDKDetachCloud(m_handle, &other, &Recorder::OnCloud, 0);
    JXNETSDKDeleteCloudID(id);
}

// A listener that waits inside its delivery (as one asking a silent device would) keeps no lock: another
// listener attaches meanwhile. Detaching the waiting one still returns only once its delivery has ended.
TEST_F(JXNetSDKTest, AWaitingListenerKeepsNoLock)
{
    // A listener that stays inside its callback until Release is called. Both flags are read and
    // written under the mutex.
    struct Blocker
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool inside = false;
        bool release = false;

        static int OnCloud(void* object, uint32_t, CJXMsg*, CJXMsg*)
        {
            auto* self = static_cast<Blocker*>(object);
            std::unique_lock<std::mutex> lock(self->mutex);
            self->inside = true;
            self->changed.notify_all();
            // Waiting gives the mutex up, which lets the test read inside and lets Release set its
            // flag. The flag is never cleared, so later deliveries pass straight through.
            self->changed.wait(lock, [self] { return self->release; });
            return 0;
        }
        void Release()
        {
            std::lock_guard<std::mutex> lock(mutex);
            release = true;
            changed.notify_all();
        }
    } blocker;
    Recorder other;
    ASSERT_EQ(JXNETSDKAttachCloud(m_handle, &blocker, &Blocker::OnCloud), 0);
    int64_t id = 0;
    ASSERT_EQ(JXNETSDKCreateCloudID(&id, m_handle, kCloudId, kJXNetKindPlain), 0);
    {
        std::unique_lock<std::mutex> lock(blocker.mutex);
        // Goes on only once the delivery is really blocked; otherwise the attach below could
        // succeed without proving anything.
        ASSERT_TRUE(blocker.changed.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                                             [&] { return blocker.inside; }));
    }
    // Run on a thread of its own, so that a lock held during delivery shows as a timeout and
    // doesn't hang the test's thread.
    auto attach = std::async(std::launch::async,
                             [&] { return JXNETSDKAttachCloud(m_handle, &other, &Recorder::OnCloud); });
    // Kept in a variable and checked later, because the blocker has to be released first whatever
    // the result is.
    const bool attachedWhileWaiting =
        attach.wait_for(std::chrono::milliseconds(kWaitMs)) == std::future_status::ready;
    auto detach = std::async(std::launch::async,
                             [&] { return JXNETSDKDetachCloud(m_handle, &blocker, &Blocker::OnCloud, 0); });
    // Here the timeout is the wanted outcome: after 200 ms the detach must still be waiting for
    // the blocked delivery.
    const bool detachWaited = detach.wait_for(std::chrono::milliseconds(200)) == std::future_status::timeout;
    // Has to come before the futures are collected. The detach can't finish while the delivery is
    // blocked, and a future from std::async waits for its task even when it is merely destroyed.
    blocker.Release();
    EXPECT_TRUE(attachedWhileWaiting);
    EXPECT_TRUE(detachWaited);
    EXPECT_EQ(attach.get(), 0);
    EXPECT_EQ(detach.get(), 0);
    JXNETSDKDetachCloud(m_handle, &other, &Recorder::OnCloud, 0);
    JXNETSDKDeleteCloudID(id);
}

TEST_F(JXNetSDKTest, DeviceStateAndArguments)
{
    EXPECT_EQ(JXNETSDKGetDeviceState(m_handle, kCloudId), 1);
    m_cloud.SetDeviceOnline(QString::fromLatin1(kCloudId), false);
    EXPECT_EQ(JXNETSDKGetDeviceState(m_handle, kCloudId), 0);
    EXPECT_EQ(JXNETSDKGetDeviceState(m_handle, "has space"), JXNETSDK_ERR_PARAM);

    JXCLOUDHANDLE bad = nullptr;
    // A refused address must also leave the caller's handle untouched at null.
    EXPECT_EQ(JXNETSDKCreateCloud(&bad, "not a url"), JXNETSDK_ERR_PARAM);
    EXPECT_EQ(bad, nullptr);
    int64_t id = 0;
    EXPECT_EQ(JXNETSDKCreateCloudID(&id, m_handle, "", kJXNetKindPlain), JXNETSDK_ERR_PARAM);
    // A missing cloud handle is reported differently from the empty device id above it.
    EXPECT_EQ(JXNETSDKCreateCloudID(&id, nullptr, kCloudId, kJXNetKindPlain), JXNETSDK_ERR_NOT_FOUND);
    // Id 0 stands for no tunnel, and deleting it counts as success.
    EXPECT_EQ(JXNETSDKDeleteCloudID(0), 0);
}

TEST_F(JXNetSDKTest, SharedTunnelServesEveryReaderOfTheDeviceUntilTheLastLetsGo)
{
    const QString host = QStringLiteral("127.0.0.1");
    int64_t first = 0;
    int64_t second = 0;
    int port = 0;
    int again = 0;
    ASSERT_EQ(JXNETSDKAcquireTunnel(host, m_cloud.port(), QString::fromLatin1(kCloudId), kJXNetKindPlain, &first,
                                    &port),
              0);
    ASSERT_GT(port, 0);
    ASSERT_EQ(JXNETSDKAcquireTunnel(host, m_cloud.port(), QString::fromLatin1(kCloudId), kJXNetKindPlain, &second,
                                    &again),
              0);
    // The same port, two different leases and a single request at the cloud together show that the
    // second caller joined the existing tunnel.
    EXPECT_EQ(again, port);
    EXPECT_NE(second, first);
    EXPECT_EQ(m_cloud.TunnelRequests(QString::fromLatin1(kCloudId)), 1);

    CgiClient client;
    ASSERT_EQ(client.Setup(QStringLiteral("http://127.0.0.1:%1/wmkcgi/").arg(port)), 0);
    client.SetCredentials(m_devsim.user(), m_devsim.password());
    CgiAnswer answer;
    EXPECT_EQ(client.Call(QString::fromLatin1(kCgiLoginCommand), nullptr, answer), 0);

    JXNETSDKReleaseTunnel(first);
    EXPECT_EQ(client.Call(QString::fromLatin1(kCgiLoginCommand), nullptr, answer), 0) << "still held by the second";
    JXNETSDKReleaseTunnel(second);
    // The cloud may notice the closing a little later, so the count is polled until it reaches
    // zero.
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_cloud.OpenTunnels() == 0; }, kWaitMs));

    int64_t lease = 0;
    EXPECT_NE(JXNETSDKAcquireTunnel(host, m_cloud.port(), QStringLiteral("UNKNOWN01"), kJXNetKindPlain, &lease, &port),
              0);
    // A failed call leaves no lease behind that would need releasing.
    EXPECT_EQ(lease, 0);
}

TEST_F(JXNetSDKTest, AccountRequestsGoOverTlsToThePinnedEndpoint)
{
    QJsonObject answer;
    // The simulator knows no accounts here: every log-in is a wrong password, still an answer.
    ASSERT_EQ(JXNETSDKCloudRequest(QStringLiteral("127.0.0.1"), m_cloud.port(), QStringLiteral("login"),
                                   {{QStringLiteral("user"), QStringLiteral("x")},
                                    {QStringLiteral("password"), QStringLiteral("y")}},
                                   &answer),
              0);
    EXPECT_EQ(answer.value(QStringLiteral("code")).toInt(), -29);
    // The hyphen makes this command name an invalid argument, whereas the well-formed but unknown
    // one below is refused.
    EXPECT_EQ(JXNETSDKCloudRequest(QStringLiteral("127.0.0.1"), m_cloud.port(), QStringLiteral("no-such"), {}, &answer),
              JXNETSDK_ERR_PARAM);
    EXPECT_EQ(JXNETSDKCloudRequest(QStringLiteral("127.0.0.1"), m_cloud.port(), QStringLiteral("nosuch"), {}, &answer),
              JXNETSDK_ERR_REFUSED);

    // Another certificate on the same endpoint is refused before anything is sent.
    const int port = m_cloud.port();
    // The first simulator has to give up the port before the second can listen on it; the port
    // number was read beforehand for that reason.
    m_cloud.Stop();
    CloudsimLauncher other({QStringLiteral("--port"), QString::number(port)});
    ASSERT_TRUE(other.Start()) << other.Error().toStdString();
    EXPECT_EQ(JXNETSDKCloudRequest(QStringLiteral("127.0.0.1"), port, QStringLiteral("login"), {}, &answer),
              JXNETSDK_ERR_CERT_CHANGED);
    // The existing handle points at the same endpoint, so it meets the changed certificate too.
    EXPECT_EQ(JXNETSDKGetDeviceState(m_handle, kCloudId), JXNETSDK_ERR_CERT_CHANGED);
    other.Stop();
    // With nobody listening only the sign of the result is checked, and the last argument shortens
    // the wait to 2000 ms.
    EXPECT_LT(JXNETSDKCloudRequest(QStringLiteral("127.0.0.1"), port, QStringLiteral("login"), {}, &answer, 2000), 0);
}
