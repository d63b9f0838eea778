// The operator's live view in the real client on a simulated NVR: from the first start, by mouse only, the
// live view opened, the layouts switched, sixteen channels shown in a 4 x 4 layout and the view saved; after
// a restart in the same data folder the live view shows them again, a layout built in the editor shapes the
// grid, and all windows closed from a window's menu stay closed after one more restart.
#include "support/DevsimLauncher.h"
#include "support/HookClient.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 180000;
} // namespace

TEST(LiveViewFlowTest, SixteenChannelsIn4x4ByMouseSavedAndBackAfterARestart)
{
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("16")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Hall NVR"), 16, true);
    const QString password = MakeAdminPassword(QStringLiteral("Lv1!"));
    const QString log = data.filePath(QStringLiteral("hook.log"));
    const QString shots = qEnvironmentVariable("VMS_SCREENSHOT_DIR");
    const QString pictures = shots.isEmpty() ? QString() : QStringLiteral(",liveshots=%1").arg(shots);

    ASSERT_TRUE(WriteAdminSecret(data.path(), password));
    HookClient first(data.path(), QStringLiteral("login=create,auto=0,liveflow=save") + pictures, log);
    ASSERT_TRUE(first.Start());
    EXPECT_TRUE(first.Finish(kRunLimitMs));
    EXPECT_EQ(first.process().exitCode(), 0);
    QString all = first.Lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(first.Line(QStringLiteral("liveflow stuck")).isEmpty()) << all.toStdString();
    for (const char* layout : {"layout=1", "layout=4", "layout=9", "layout=16"})
        EXPECT_FALSE(first.Line(QStringLiteral("liveflow %1").arg(QLatin1String(layout))).isEmpty())
            << layout;
    const QString shown = first.Line(QStringLiteral("liveflow shown"));
    EXPECT_TRUE(shown.contains(QStringLiteral("windows=16 layout=16 playing=16 page=1/1")))
        << all.toStdString();
    // the double-clicked channels went to the windows in order
    EXPECT_TRUE(shown.contains(QStringLiteral("channels=[0=1 1=2 2=3 3=4 4=5 5=6 6=7 7=8 8=9 9=10 10=11 "
                                              "11=12 12=13 13=14 14=15 15=16]")))
        << shown.toStdString();
    EXPECT_TRUE(
        first.Line(QStringLiteral("liveflow saved")).contains(QStringLiteral("views=[Sixteen:16:16]")))
        << all.toStdString();
    EXPECT_FALSE(first.Line(QStringLiteral("liveflow notice [Success] [Saved.]")).isEmpty())
        << all.toStdString();

    // The client started again on the same folder: the operator opens the live view and finds it.
    QFile::remove(log);
    ASSERT_TRUE(WriteAdminSecret(data.path(), password));
    HookClient second(data.path(), QStringLiteral("login=type,liveflow=check") + pictures, log);
    ASSERT_TRUE(second.Start());
    EXPECT_TRUE(second.Finish(kRunLimitMs));
    EXPECT_EQ(second.process().exitCode(), 0);
    all = second.Lines().join(QLatin1Char('\n'));
    const QString restored = second.Line(QStringLiteral("liveflow restored"));
    EXPECT_TRUE(
        restored.contains(QStringLiteral("windows=16 layout=16 playing=16 page=1/1 views=[Sixteen:16:16]")))
        << all.toStdString();
    EXPECT_EQ(restored.mid(restored.indexOf(QStringLiteral("channels="))),
              shown.mid(shown.indexOf(QStringLiteral("channels="))));
    // the layout editor's 3 x 3 with one merged 2 x 2 window, chosen in the picker, shapes the grid
    EXPECT_FALSE(
        second.Line(QStringLiteral("liveflow customised windows=6 grid=3x3 first=0,0,2x2")).isEmpty())
        << all.toStdString();
    EXPECT_TRUE(second.Line(QStringLiteral("liveflow stuck")).isEmpty()) << all.toStdString();
    // all windows closed from the first window's menu: the view the server keeps is empty too
    EXPECT_TRUE(second.Line(QStringLiteral("liveflow closed-all")).contains(QStringLiteral("stored=0")))
        << all.toStdString();
    EXPECT_FALSE(all.contains(password));
    EXPECT_FALSE(all.contains(sim.password()));

    // and the next start shows the view as it was left: no window
    QFile::remove(log);
    ASSERT_TRUE(WriteAdminSecret(data.path(), password));
    HookClient third(data.path(), QStringLiteral("login=type,liveflow=empty") + pictures, log);
    ASSERT_TRUE(third.Start());
    EXPECT_TRUE(third.Finish(kRunLimitMs));
    EXPECT_EQ(third.process().exitCode(), 0);
    all = third.Lines().join(QLatin1Char('\n'));
    EXPECT_FALSE(third.Line(QStringLiteral("liveflow reopened windows=0")).isEmpty()) << all.toStdString();
    EXPECT_TRUE(third.Line(QStringLiteral("liveflow reopened")).contains(QStringLiteral("stored=0")))
        << all.toStdString();
}
