// The operator's record flow in the real client: a weekday schedule typed for the first channel of a
// simulated recorder, saved to the device and copied to two more channels; the simulator then keeps the same
// schedule on the three channels and its own on the fourth.
#include "support/DevsimLauncher.h"
#include "support/FlowRun.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 150000;
} // namespace

TEST(RecordFlowTest, WeekdayScheduleTypedForOneChannelAndCopiedToTwoMore)
{
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("4"), QStringLiteral("--record-days"), QStringLiteral("0")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Yard NVR"), 4, true);
    const QString untouched = sim.Schedule(4);
    FlowRun run(data.path(), QStringLiteral("recordflow=1"), QStringLiteral("recordshots"));
    EXPECT_TRUE(run.Run(kRunLimitMs)) << run.All();
    const QStringList& lines = run.Lines();
    const std::string& all = run.All();
    EXPECT_TRUE(FindLine(lines, QStringLiteral("recordflow stuck")).isEmpty()) << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("recordflow copy-tree source-shown=0")).isEmpty()) << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("recordflow copied monday-periods=6")).isEmpty()) << all;

    // Monday to Friday: the two typed periods, then the blank rows the dialog stores; the weekend keeps the
    // device's all-day regular recording.
    QString expected = QStringLiteral("0 00:00:00 23:59:59 4\n");
    for (int day = 1; day <= 5; ++day) {
        expected += QStringLiteral("%1 08:00:00 12:00:00 4\n%1 13:30:00 18:00:00 3\n").arg(day);
        for (int blank = 0; blank < 4; ++blank)
            expected += QStringLiteral("%1 00:00:00 00:00:00 0\n").arg(day);
    }
    expected += QStringLiteral("6 00:00:00 23:59:59 4"); // the last line comes without its line end
    for (int channel = 1; channel <= 3; ++channel)
        EXPECT_EQ(sim.Schedule(channel), expected) << "channel " << channel << "\n" << all;
    EXPECT_EQ(sim.Schedule(4), untouched);
    EXPECT_EQ(FindLine(lines, sim.password()), QString());
}
