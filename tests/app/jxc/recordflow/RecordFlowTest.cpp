// The operator's record flow in the real client: a weekday schedule typed for the first channel of a
// simulated recorder and saved to the device; a group change elsewhere leaves the channel chosen, so that
// Save again speaks of it. Copy To shows on the record-server tab only. The simulator then keeps the typed
// schedule on the first channel and its own on the others.
#include "support/DevsimLauncher.h"
#include "support/FlowRun.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 150000;
} // namespace

TEST(RecordFlowTest, WeekdayScheduleTypedForOneChannelAndSavedAgainAfterAGroupChange)
{
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("4"), QStringLiteral("--record-days"), QStringLiteral("0")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Yard NVR"), 4, true);
    const QString untouched = sim.Schedule(4);
    ASSERT_EQ(sim.Schedule(2), untouched);
    FlowRun run(data.path(), QStringLiteral("recordflow=1"), QStringLiteral("recordshots"));
    EXPECT_TRUE(run.Run(kRunLimitMs)) << run.All();
    const QStringList& lines = run.Lines();
    const std::string& all = run.All();
    EXPECT_TRUE(FindLine(lines, QStringLiteral("recordflow stuck")).isEmpty()) << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("recordflow device-tab copy-shown=0")).isEmpty()) << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("recordflow group renamed=1")).isEmpty()) << all;
    EXPECT_FALSE(
        FindLine(lines, QStringLiteral("recordflow after-group-change current=[Channel 01]")).isEmpty())
        << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("recordflow server-tab copy-shown=1")).isEmpty()) << all;
    // the second Save is a success, not "please select channels"
    EXPECT_TRUE(FindLine(lines, QStringLiteral("Please select the channels")).isEmpty()) << all;

    // Monday to Friday: the two typed periods, then the blank rows the dialog stores; the weekend keeps the
    // device's all-day regular recording.
    QString expected = QStringLiteral("0 00:00:00 23:59:59 4\n");
    for (int day = 1; day <= 5; ++day) {
        expected += QStringLiteral("%1 08:00:00 12:00:00 4\n%1 13:30:00 18:00:00 3\n").arg(day);
        for (int blank = 0; blank < 4; ++blank)
            expected += QStringLiteral("%1 00:00:00 00:00:00 0\n").arg(day);
    }
    expected += QStringLiteral("6 00:00:00 23:59:59 4"); // the last line comes without its line end
    EXPECT_EQ(sim.Schedule(1), expected) << all;
    for (int channel = 2; channel <= 4; ++channel)
        EXPECT_EQ(sim.Schedule(channel), untouched) << "channel " << channel;
    EXPECT_EQ(FindLine(lines, sim.password()), QString());
}
