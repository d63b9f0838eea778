// Monitor projects in the real client, by mouse from the first start (on an X screen of the test's own, so
// drags are the window system's): a task of four simulated channels built in the task editor by dragging
// them from the group tree onto two of its windows, a plan whose one item starts the task a minute and a
// half later, and the live view, which runs the plan: at the planned time the task's layout comes up with
// its first channels playing, and each window steps to its next channel after the task's dwell time; the
// task changed on the page then runs changed when the tour bar starts it.
#include "support/DevsimLauncher.h"
#include "support/DisplayFlowStage.h"
#include "support/FlowRun.h"
#include "support/HookClient.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"
#include "support/XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTime>

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 420000;

QString Field(const QString& line, const QString& name)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("%1=\\[?([^\\] ]*)").arg(name)).match(line);
    return match.hasMatch() ? match.captured(1) : QString();
}
} // namespace

TEST(CruiseFlowTest, ATaskBuiltByDragAndAPlanOfItRunInLiveViewAtThePlannedTime)
{
    if (!XvfbDisplay::Available())
        GTEST_SKIP() << "Xvfb is not installed";
    DisplayFlowStage stage(4);
    ASSERT_EQ(stage.Prepare(QStringLiteral("Gate NVR")), std::string());

    FlowRun run(stage.data.path(), QStringLiteral("auto=0,cruiseflow=1"), QStringLiteral("cruiseshots"));
    HookClient& client = run.Client();
    client.UseDisplay(stage.screen.Name());
    ASSERT_TRUE(client.Start());
    EXPECT_TRUE(client.Finish(QDeadlineTimer(kRunLimitMs).remainingTime()));
    EXPECT_EQ(client.process().exitCode(), 0);
    const std::string all = client.All();
    ASSERT_TRUE(client.Line(QStringLiteral("cruiseflow stuck")).isEmpty()) << all;

    // a first start: nothing stored
    EXPECT_TRUE(client.Line(QStringLiteral("cruiseflow page")).contains(QStringLiteral("tasks=0 plans=0")))
        << all;
    // the editor proposes the first free name and four windows; five seconds is raised to its least, ten
    EXPECT_TRUE(
        client.Line(QStringLiteral("cruiseflow editor")).contains(QStringLiteral("name=[Task 1] windows=4")))
        << all;
    EXPECT_TRUE(client.Line(QStringLiteral("cruiseflow interval")).contains(QStringLiteral("field=[10]")))
        << all;
    EXPECT_EQ(client.Lines().filter(QStringLiteral("cruiseflow dragged=1")).size(), 4) << all;
    // window:channel:seconds, as dropped and as the server stores them
    const QString channels = QStringLiteral("channels=[0:1:10 0:2:10 1:3:10 1:4:10]");
    EXPECT_TRUE(client.Line(QStringLiteral("cruiseflow built")).contains(channels)) << all;
    const QString stored = client.Line(QStringLiteral("cruiseflow stored"));
    EXPECT_TRUE(stored.contains(QStringLiteral("name=[Task 1] layout=4 ") + channels)) << all;
    EXPECT_TRUE(stored.contains(QStringLiteral("label=[Task 1] first=[1|"))) << all;
    EXPECT_TRUE(stored.contains(QStringLiteral("Gate NVR|10]"))) << all;
    // under the mouse the task's row shows its edit icon in its middle
    const QString hovered = client.Line(QStringLiteral("cruiseflow hovered"));
    EXPECT_EQ(Field(hovered, QStringLiteral("icon-ink")), QStringLiteral("1")) << all;
    const int row = Field(hovered, QStringLiteral("row")).toInt();
    const int iconLeft = Field(hovered, QStringLiteral("icon")).toInt();
    EXPECT_GT(iconLeft, row / 3) << all;
    EXPECT_LT(iconLeft, row / 2) << all;
    EXPECT_TRUE(client.Line(QStringLiteral("cruiseflow plan name"))
                    .contains(QStringLiteral("name=[Plan 1] label=[Plan 1] tiles=1")))
        << all;
    // the item added once; the same time again refused, the dialog open until Cancel
    const QString typed = Field(client.Line(QStringLiteral("cruiseflow add")), QStringLiteral("typed"));
    ASSERT_FALSE(typed.isEmpty()) << all;
    EXPECT_TRUE(client.Line(QStringLiteral("cruiseflow add"))
                    .contains(QStringLiteral("task=[Task 1] typed=%1 field=%1").arg(typed)))
        << all;
    // Confirm left the dialog open once the item was in, the add tile and the item's tile beneath it; the
    // same time again was refused and the dialog stayed open
    EXPECT_FALSE(client.Line(QStringLiteral("cruiseflow added open=1 tiles=2")).isEmpty()) << all;
    EXPECT_TRUE(client.Line(QStringLiteral("cruiseflow again")).contains(QStringLiteral("items=1 open=1")))
        << all;
    EXPECT_TRUE(client.Line(QStringLiteral("cruiseflow tile"))
                    .contains(QStringLiteral("task=[Task 1] time=%1 preview=4").arg(typed)))
        << all;

    // live view: the plan runs, and its task starts at the planned second or within the step timer's pass
    EXPECT_TRUE(client.Line(QStringLiteral("cruiseflow plan-started")).contains(QStringLiteral("running=1 ")))
        << all;
    const QString started = client.Line(QStringLiteral("cruiseflow task-started"));
    EXPECT_TRUE(started.contains(QStringLiteral("running=1 type=3"))) << all;
    EXPECT_TRUE(started.contains(QStringLiteral("windows=[0=1 1=3]"))) << all;
    const QTime planned = QTime::fromString(typed, QStringLiteral("hh:mm:ss"));
    const QTime at = QTime::fromString(Field(started, QStringLiteral("at")), QStringLiteral("hh:mm:ss"));
    ASSERT_TRUE(planned.isValid() && at.isValid()) << all;
    const int late = planned.secsTo(at);
    EXPECT_GE(late, 0) << "not before its time: " << all;
    EXPECT_LE(late, 60) << all;
    // each window moves on after its ten seconds, and comes round again
    const QString stepped = client.Line(QStringLiteral("cruiseflow stepped"));
    EXPECT_TRUE(stepped.contains(QStringLiteral("windows=[0=2 1=4]"))) << all;
    EXPECT_GE(Field(stepped, QStringLiteral("ms")).toInt(), 9000) << all;
    EXPECT_TRUE(client.Line(QStringLiteral("cruiseflow round")).contains(QStringLiteral("windows=[0=1 1=3]")))
        << all;

    // edited on the page (its first channel taken out of the first window), the task runs edited the next
    // time the tour bar starts it
    EXPECT_TRUE(client.Line(QStringLiteral("cruiseflow modify"))
                    .contains(QStringLiteral("name=[Task 1] first=[Channel 01]")))
        << all;
    EXPECT_TRUE(client.Line(QStringLiteral("cruiseflow modified"))
                    .contains(QStringLiteral("channels=[0:2:10 1:3:10 1:4:10]")))
        << all;
    EXPECT_TRUE(client.Line(QStringLiteral("cruiseflow edited-stored"))
                    .contains(QStringLiteral("channels=[0:2:10 1:3:10 1:4:10]")))
        << all;
    EXPECT_TRUE(client.Line(QStringLiteral("cruiseflow edited-running"))
                    .contains(QStringLiteral("running=1 type=3 plan=0 windows=[0=2 1=3]")))
        << all;
    EXPECT_FALSE(QString::fromStdString(all).contains(stage.sim.password()));
}
