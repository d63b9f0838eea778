// The watcher probes the stored devices sixteen at a time. Its stop, and the client's close with it, must
// not wait for the probes still queued: with many unreachable devices each would hold it for its time-out.
#include "SilentDevices.h"

#include "status/DeviceWatcher.h"

#include "Dovrel/IVMSList.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

TEST(DeviceWatcherStop, QueuedProbesAreDroppedAtStop)
{
    SilentPort silent;
    ASSERT_TRUE(silent.Ok());
    constexpr int kDevices = 160;
    const std::vector<RefPtr<IVMSDataDEV>> devices = MakeSilentDevices(kDevices, silent.Port());
    DeviceWatcher watcher(
        [&devices](IVMSList* list) {
            for (const auto& device : devices)
                list->Add(device.get());
        },
        [](IVMSData*) {});
    watcher.Start();
    QDeadlineTimer deadline(10000);
    while (silent.Hold() < DeviceWatcher::kMaxProbes && !deadline.hasExpired())
        QThread::msleep(10);
    ASSERT_GE(silent.Hold(), DeviceWatcher::kMaxProbes) << "the probes did not reach the devices";

    watcher.Stop();
    // the probes that were running end by their time-out; the others never reach their device
    QThread::msleep(300);
    EXPECT_LT(silent.Hold(), kDevices / 2);
}
