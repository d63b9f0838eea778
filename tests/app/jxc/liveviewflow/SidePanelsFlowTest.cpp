// The live view's side panels in the real client, by mouse and keyboard, from the first start: a channel
// and a group opened from the tree into the windows chosen, the windows saved as a view; a channel and the
// group dragged from the tree and a channel of the view dragged onto windows (real drags: the client runs
// on an X screen of the test's own), the view played again from the views tab, renamed with Enter,
// deleted after a question, and the tree following the simulator off line.
#include "support/DevsimLauncher.h"
#include "support/DisplayFlowStage.h"
#include "support/FlowRun.h"
#include "support/HookClient.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"
#include "support/XvfbDisplay.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 180000;

} // namespace

TEST(SidePanelsFlowTest, OpensSavesPlaysRenamesAndDeletesAViewAndFollowsTheSimulatorByMouse)
{
    if (!XvfbDisplay::Available())
        GTEST_SKIP() << "Xvfb is not installed";
    DisplayFlowStage stage(4);
    ASSERT_EQ(stage.Prepare(QStringLiteral("Hall NVR")), std::string());

    // the deletion's question is answered no, then yes
    FlowRun run(stage.data.path(), QStringLiteral("auto=0,sideflow=1,answers=no+yes"),
                QStringLiteral("sideshots"));
    HookClient& client = run.Client();
    client.UseDisplay(stage.screen.Name());
    ASSERT_TRUE(client.Start());
    QDeadlineTimer deadline(kRunLimitMs);
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("sideflow offline-now"), deadline.remainingTime()))
        << client.All();
    ASSERT_TRUE(stage.sim.SetOffline(true));
    EXPECT_TRUE(client.Finish(deadline.remainingTime()));
    EXPECT_EQ(client.process().exitCode(), 0);

    const std::string all = client.All();
    EXPECT_TRUE(client.Line(QStringLiteral("sideflow stuck")).isEmpty()) << all;
    // the tree showed the simulator's four channels online
    EXPECT_TRUE(client.Line(QStringLiteral("sideflow opened")).contains(QStringLiteral("tree=1111"))) << all;
    // the double-clicked channel went to window 5, the group's four channels to windows 8 to 11
    EXPECT_TRUE(
        client.Line(QStringLiteral("sideflow channel-opened")).contains(QStringLiteral("windows=[5=2]")))
        << all;
    const QString opened = QStringLiteral("windows=[5=2 8=1 9=2 10=3 11=4]");
    EXPECT_TRUE(client.Line(QStringLiteral("sideflow group-opened")).contains(opened)) << all;
    EXPECT_TRUE(client.Line(QStringLiteral("sideflow saved")).contains(QStringLiteral("views=[Pair:5]")))
        << all;
    // closed, then played again from the views tab
    EXPECT_TRUE(client.Line(QStringLiteral("sideflow closed")).contains(QStringLiteral("windows=[]"))) << all;
    // dragged by the window system: the tree's third channel onto window 1, the group onto window 12 (it
    // fills 12 to 15), the view's first channel onto window 3
    EXPECT_TRUE(
        client.Line(QStringLiteral("sideflow tree-channel-drag")).contains(QStringLiteral("dragged=1")))
        << all;
    EXPECT_TRUE(client.Line(QStringLiteral("sideflow tree-channel-dropped"))
                    .contains(QStringLiteral("windows=[1=3]")))
        << all;
    EXPECT_TRUE(client.Line(QStringLiteral("sideflow tree-group-drag")).contains(QStringLiteral("dragged=1")))
        << all;
    EXPECT_TRUE(client.Line(QStringLiteral("sideflow tree-group-dropped"))
                    .contains(QStringLiteral("windows=[1=3 12=1 13=2 14=3 15=4]")))
        << all;
    EXPECT_TRUE(client.Line(QStringLiteral("sideflow view-drag")).contains(QStringLiteral("dragged=1")))
        << all;
    EXPECT_TRUE(client.Line(QStringLiteral("sideflow view-channel-dropped"))
                    .contains(QStringLiteral("windows=[1=3 3=2 12=1")))
        << all;
    EXPECT_TRUE(client.Line(QStringLiteral("sideflow played")).contains(opened)) << all;
    EXPECT_TRUE(client.Line(QStringLiteral("sideflow renamed")).contains(QStringLiteral("views=[Lobby:5]")))
        << all;
    EXPECT_FALSE(client.Line(QStringLiteral("text=[Delete this view?] answer=no")).isEmpty()) << all;
    EXPECT_TRUE(client.Line(QStringLiteral("sideflow kept")).contains(QStringLiteral("views=[Lobby:5]")))
        << all;
    EXPECT_FALSE(client.Line(QStringLiteral("text=[Delete this view?] answer=yes")).isEmpty()) << all;
    EXPECT_TRUE(client.Line(QStringLiteral("sideflow deleted")).contains(QStringLiteral("views=[]"))) << all;
    // the simulator went off line: so did its channels in the tree
    EXPECT_TRUE(client.Line(QStringLiteral("sideflow offline windows")).contains(QStringLiteral("tree=0000")))
        << all;
    EXPECT_FALSE(QString::fromStdString(all).contains(stage.password));
    EXPECT_FALSE(QString::fromStdString(all).contains(stage.sim.password()));
}
