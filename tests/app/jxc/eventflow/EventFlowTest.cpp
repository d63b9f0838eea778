// An alarm in the real client on a simulated NVR: from the first start, by mouse only, the pop-up switched
// on for a channel; the alarm raised on the device pops that channel up live and reaches the dock, whose
// buttons open it and then the event centre, where the operator handles it with a note, which the row
// shows and the event store keeps.
#include "support/DevsimLauncher.h"
#include "support/HookClient.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 200000;
constexpr int kArmLimitMs = 120000;
constexpr uint32_t kMotion = 0x03010002;
} // namespace

TEST(EventFlowTest, AnAlarmPopsUpLiveAndIsHandledWithANoteByMouse)
{
    DevsimLauncher sim(
        {QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"), QStringLiteral("4")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Gate NVR"), 4, true);
    const QString password = MakeAdminPassword(QStringLiteral("Ev1!"));
    const QString log = data.filePath(QStringLiteral("hook.log"));
    const QString shots = qEnvironmentVariable("VMS_SCREENSHOT_DIR");
    const QString pictures = shots.isEmpty() ? QString() : QStringLiteral(",eventshots=%1").arg(shots);
    ASSERT_TRUE(WriteAdminSecret(data.path(), password));
    HookClient client(data.path(), QStringLiteral("login=create,auto=0,eventflow=1") + pictures, log);
    ASSERT_TRUE(client.Start());

    // The operator has switched the pop-up on: the alarm happens on the device.
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("eventflow armed"), kArmLimitMs)) << client.All();
    ASSERT_FALSE(sim.RaiseEvent(2, kMotion).isEmpty());

    EXPECT_TRUE(client.Finish(kRunLimitMs));
    EXPECT_EQ(client.process().exitCode(), 0);
    const std::string all = client.All();
    EXPECT_TRUE(client.Line(QStringLiteral("eventflow stuck")).isEmpty()) << all;
    EXPECT_FALSE(
        client.Line(QStringLiteral("eventflow popup-saved enabled=1 channels=1 first=2 stream=2")).isEmpty())
        << all;
    EXPECT_FALSE(client.Line(QStringLiteral("eventflow armed popup=0")).isEmpty()) << all;
    // The pop-up shows the alarmed channel live; the dock's line names the event.
    const QString popped = client.Line(QStringLiteral("eventflow popped"));
    EXPECT_TRUE(popped.contains(QStringLiteral("Motion detection"))) << all;
    EXPECT_TRUE(popped.contains(QStringLiteral("Gate NVR"))) << all;
    // in the stream chosen in the pop-up's settings: the sub stream, 640 wide on the simulator
    EXPECT_FALSE(client.Line(QStringLiteral("eventflow popup cells=1 playing=1 channel=2 stream=2 width=640"))
                     .isEmpty())
        << all;
    // The dock, opened by its button, lists the event; its maximise button opens the event centre.
    const QString dock = client.Line(QStringLiteral("eventflow dock open rows=1"));
    EXPECT_TRUE(dock.contains(QStringLiteral("Motion detection"))) << all;
    EXPECT_FALSE(client.Line(QStringLiteral("eventflow centre from dock rows=1 dock-open=0")).isEmpty())
        << all;
    // Handled with a note: shown handled, listed with the operator's name, kept by the store.
    EXPECT_FALSE(client
                     .Line(QStringLiteral("eventflow handled rows=1 status=1 notes=1 stored=1 user=[admin] "
                                          "note=[Guard checked: it's the cleaner]"))
                     .isEmpty())
        << all;
    EXPECT_FALSE(QString::fromStdString(all).contains(password));
    EXPECT_FALSE(QString::fromStdString(all).contains(sim.password()));
}
