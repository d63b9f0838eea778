// The live page around its windows in the real client on a simulated NVR, by mouse from the first start:
// with the disk reported full a snapshot is still saved and a recording is refused with the low-disk
// message; with room again a recording runs and ends with its saved box; a talk with the device outlives
// its window while another window shows the same device, and ends from that window; channel 2 taken out of
// its group on the group page closes its window on the server's echo; and the PTZ panel left maximised comes
// back so after a restart.
#include "support/DevsimLauncher.h"
#include "support/HookClient.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 240000;

// The value of "name=[text]" in a log line.
QString Field(const QString& line, const QString& name)
{
    const QRegularExpression pattern(name + QStringLiteral("=\\[([^\\]]*)\\]"));
    return pattern.match(line).captured(1);
}
} // namespace

TEST(LivePageFlowTest, FullDiskMessagesTalkEndedByCloseGroupEchoAndPanelsBackAfterARestart)
{
    DevsimLauncher sim(
        {QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"), QStringLiteral("4")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Hall NVR"), 4, true);
    const QString password = MakeAdminPassword(QStringLiteral("Lp1!"));
    const QString log = data.filePath(QStringLiteral("hook.log"));
    const QString shots = qEnvironmentVariable("VMS_SCREENSHOT_DIR");
    const QString pictures = shots.isEmpty() ? QString() : QStringLiteral(",pageshots=%1").arg(shots);
    ASSERT_TRUE(WriteAdminSecret(data.path(), password));

    HookClient first(data.path(), QStringLiteral("login=create,auto=0,pageflow=first") + pictures, log);
    ASSERT_TRUE(first.Start());
    EXPECT_TRUE(first.Finish(kRunLimitMs));
    EXPECT_EQ(first.process().exitCode(), 0);
    QString all = first.Lines().join(QLatin1Char('\n'));
    ASSERT_TRUE(first.Line(QStringLiteral("pageflow stuck")).isEmpty()) << all.toStdString();

    // snapshots have no disk check: the picture is saved and its box names the folder
    const QString snapshot = first.Line(QStringLiteral("pageflow full-disk snapshot"));
    const QString picture = Field(snapshot, QStringLiteral("file"));
    EXPECT_GT(QFileInfo(picture).size(), 0) << snapshot.toStdString();
    EXPECT_TRUE(Field(snapshot, QStringLiteral("box")).startsWith(QStringLiteral("Picture saved to")))
        << snapshot.toStdString();
    // a recording is refused with the low-disk message, and nothing records
    EXPECT_FALSE(first.Line(QStringLiteral("text=[There is not enough free disk space.]")).isEmpty())
        << all.toStdString();
    EXPECT_FALSE(first.Line(QStringLiteral("pageflow full-disk record recording=0 checked=0")).isEmpty())
        << all.toStdString();
    // with room again it runs, and its box says where the file went
    const QString record = first.Line(QStringLiteral("pageflow record "));
    EXPECT_GT(QFileInfo(Field(record, QStringLiteral("file"))).size(), 0) << record.toStdString();
    EXPECT_TRUE(Field(record, QStringLiteral("box")).startsWith(QStringLiteral("Recording files saved in")))
        << record.toStdString();

    // stopped from the window's menu: the page's one box
    EXPECT_FALSE(first.Line(QStringLiteral("pageflow menu-record boxes=1 [Recording files saved]")).isEmpty())
        << all.toStdString();

    // the talk reached the device and ended
    EXPECT_FALSE(first.Line(QStringLiteral("pageflow talking address=1")).isEmpty()) << all.toStdString();
    // closing the talking window keeps the talk another window of the same device holds
    EXPECT_FALSE(first.Line(QStringLiteral("pageflow talk-kept address=1")).isEmpty()) << all.toStdString();
    EXPECT_FALSE(first.Line(QStringLiteral("pageflow talk-closed windows=[1=2]")).isEmpty())
        << all.toStdString();
    EXPECT_GE(sim.ChannelValue(0, QStringLiteral("sessions")), 1);
    EXPECT_GT(sim.ChannelValue(0, QStringLiteral("received")), 0);
    EXPECT_EQ(sim.ChannelValue(0, QStringLiteral("talking")), 0);

    // the group lost channel 2: its window closed on the echo
    EXPECT_FALSE(first.Line(QStringLiteral("pageflow group-echo windows=[] items=3")).isEmpty())
        << all.toStdString();
    EXPECT_FALSE(
        first.Line(QStringLiteral("pageflow panels ptz=2 toolbox=0 ptzpanel=1 showcontrol=1")).isEmpty())
        << all.toStdString();

    const QString firstLook = first.Line(QStringLiteral("pageflow ptz-look"));

    // the next start: the panels as they were left
    QFile::remove(log);
    ASSERT_TRUE(WriteAdminSecret(data.path(), password));
    HookClient second(data.path(), QStringLiteral("login=type,pageflow=check") + pictures, log);
    ASSERT_TRUE(second.Start());
    EXPECT_TRUE(second.Finish(kRunLimitMs));
    EXPECT_EQ(second.process().exitCode(), 0);
    all = second.Lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(second.Line(QStringLiteral("pageflow stuck")).isEmpty()) << all.toStdString();
    EXPECT_FALSE(
        second.Line(QStringLiteral("pageflow restored ptz=2 toolbox=0 ptzpanel=1 showcontrol=1 windows=[]"))
            .isEmpty())
        << all.toStdString();
    // the maximised PTZ area fills the side column, before the restart and after it, and its toggle paints
    // its icon alone; with no window to bind, the panel's lower controls stay hidden in both
    const QStringList looks{firstLook, second.Line(QStringLiteral("pageflow restored-look"))};
    for (const QString& look : looks) {
        EXPECT_TRUE(look.contains(QStringLiteral("uptext=[] lower=0"))) << look.toStdString();
        EXPECT_GE(look.section(QStringLiteral("share="), 1).toInt(), 90) << look.toStdString();
    }
    EXPECT_FALSE(all.contains(password));
    EXPECT_FALSE(all.contains(sim.password()));
}
