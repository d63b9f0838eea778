// The test feed of server notices (tests/support/ServerEventFeed.h) that fixtures destroy before their store:
// once it is gone, the server's notice thread delivers nothing into it.
#include "support/EventLoopWait.h"
#include "support/LocalServer.h"
#include "support/ServerEventFeed.h"

#include "base/JXCDispatcher.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

namespace {
// Burst of writes whose notices race with the feed going.
constexpr int kWritesAfterTheFeed = 20;
constexpr int kWaitMs = 20000;

bool WaitFor(const std::function<bool()>& done)
{
    return ProcessEventsUntil(done, kWaitMs);
}

class DeviceChanges : public JXCDispatcher
{
public:
    DeviceChanges() : JXCDispatcher(QStringLiteral("DeviceChanges"), {int(VMS_CAT_DEVICE)}) {}
    int OnDataChangeEvent(VMSAppEvent*) override
    {
        ++changes;
        return 0;
    }
    int changes = 0;
};

int AddDevice(JXCHandle server, int n)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(QStringLiteral("Feed %1").arg(n));
    device->SetAddress(QStringLiteral("127.0.3.%1").arg(n));
    device->SetIPPort(8000);
    return JXCCreateData(server, VMS_CAT_DEVICE, device.get());
}
} // namespace

TEST(ServerEventFeedTest, AFeedDestroyedBeforeItsServerGetsNothingMore)
{
    std::unique_ptr<TempDataDir> dir;
    JXCHandle server = nullptr;
    ASSERT_EQ(OpenLocalServer(dir, server), 0);
    DeviceChanges page;
    auto feed = std::make_unique<ServerEventFeed>();
    ASSERT_EQ(feed->Attach(server), 0);
    ASSERT_EQ(JXCSyncronizeData(server, -1, true), 0);
    ASSERT_TRUE(WaitFor([&page] { return page.IsReady(); }));
    ASSERT_EQ(AddDevice(server, 1), 0);
    ASSERT_TRUE(WaitFor([&page] { return page.changes == 1; })) << "the feed hands changes to the pages";

    feed.reset();
    for (int n = 2; n < 2 + kWritesAfterTheFeed; ++n)
        ASSERT_EQ(AddDevice(server, n), 0);
    // Notices come in order on one thread: once the next listener has the last write's, every earlier one
    // was delivered, to the feed if it still held on.
    std::atomic<int> seen{0};
    RefPtr<IJXCallback> next(IJXCallback::Create([&seen](uint32_t code, intptr_t, IJXRef*, IJXRef*) -> long {
        if (code == VMSMakeNotifyCode(VMS_CAT_DEVICE, VMS_NOTIFY_ADD))
            ++seen;
        return 0;
    }));
    ASSERT_EQ(JXCAttachServer(server, next.get()), 0);
    ASSERT_EQ(AddDevice(server, 2 + kWritesAfterTheFeed), 0);
    ASSERT_TRUE(WaitFor([&seen] { return seen > 0; }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(page.changes, 1) << "a change reached the pages through a feed that was gone";
    EXPECT_EQ(JXCDetachServer(server, next.get()), 0);
    CloseLocalServer(dir, server);
}
