// The operator's licence-plate flow in the real client, by mouse, from the first start (administrator made
// in the dialog), on a simulated plate camera that reads a plate a second: lane 1 dragged into the page's
// window, plates arriving in the strip, the newest opened, its clip played and downloaded as an mp4 that
// ffprobe reads, the plate put on the camera's block list by the quick add, and its next pass shown blocked.
#include "support/DevsimLauncher.h"
#include "support/FlowRun.h"
#include "support/MediaProbe.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"
#include "support/XvfbDisplay.h"

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 300000;
constexpr int kCameraType = 0;
} // namespace

TEST(LprFlowTest, PlatesArriveAClipPlaysAndAQuickAddedPlateComesBackBlockedByMouse)
{
    if (!XvfbDisplay::Available())
        GTEST_SKIP() << "Xvfb is not installed";
    XvfbDisplay screen;
    ASSERT_TRUE(screen.Start()) << screen.Error().toStdString();
    DevsimLauncher sim({QStringLiteral("--plates"), QStringLiteral("--channels"), QStringLiteral("2"),
                        QStringLiteral("--smart-rate"), QStringLiteral("1"),
                        QStringLiteral("--record-gapless")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Gate"), 2, true, kCameraType);
    const QString password = TempDataDir::MakePassword();
    ASSERT_TRUE(data.WriteSecret(QStringLiteral("admin-secret"), password));
    const QString clips = data.filePath(QStringLiteral("clips"));
    FlowRun client(data.path(), QStringLiteral("auto=0,lprflow=1,lprdir=%1").arg(clips),
                   QStringLiteral("lprshots"));
    client.Client().SetEnv(QStringLiteral("DISPLAY"), screen.Name());
    client.Client().SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    EXPECT_TRUE(client.Run(kRunLimitMs)) << client.All();
    const std::string& all = client.All();
    EXPECT_TRUE(client.Line(QStringLiteral("lprflow stuck")).isEmpty()) << all;

    // the panels' headings are painted whole, "More>" in each
    const QString headings = client.Line(QStringLiteral("lprflow headings"));
    EXPECT_EQ(FieldBracketed(headings, QStringLiteral("snapshot-cut")), QString()) << all;
    EXPECT_EQ(FieldBracketed(headings, QStringLiteral("compare-cut")), QString()) << all;
    EXPECT_EQ(FieldBracketed(headings, QStringLiteral("more")), QStringLiteral("More>/1|More>/1")) << all;
    // the strip showed the lane's plates; the dialog opened on the newest
    const QString details = client.Line(QStringLiteral("lprflow details"));
    const QString plate = FieldBracketed(details, QStringLiteral("plate"));
    ASSERT_FALSE(plate.isEmpty()) << all;
    EXPECT_EQ(FieldBracketed(details, QStringLiteral("shown")), plate) << all;
    EXPECT_FALSE(client.Line(QStringLiteral("lprflow playing clip=1")).isEmpty()) << all;

    // the clip around the pass: one mp4 of about ten seconds
    const QString file =
        FieldBracketed(client.Line(QStringLiteral("lprflow downloaded")), QStringLiteral("file"));
    ASSERT_FALSE(file.isEmpty()) << all;
    const double seconds = ProbeSeconds(file);
    EXPECT_GT(seconds, 8.0) << file.toStdString();
    EXPECT_LT(seconds, 13.0) << file.toStdString();

    // the camera's libraries offered, the plate now on its block list, and its next pass read as blocked
    EXPECT_EQ(FieldBracketed(client.Line(QStringLiteral("lprflow chooser")), QStringLiteral("libraries")),
              QStringLiteral("Allowlist,Blocklist"))
        << all;
    EXPECT_TRUE(sim.Plates().contains(QStringLiteral("Blocklist true 1: ") + plate))
        << sim.Plates().toStdString();
    const QString blocked = client.Line(QStringLiteral("lprflow blocked"));
    EXPECT_EQ(FieldBracketed(blocked, QStringLiteral("plate")), plate) << all;
    EXPECT_EQ(FieldBracketed(blocked, QStringLiteral("list")), QStringLiteral("Blocklist")) << all;
    EXPECT_FALSE(QString::fromStdString(all).contains(sim.password()));
}
