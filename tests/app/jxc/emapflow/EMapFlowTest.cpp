// The operator's floor plan in the real client on a simulated recorder: from the first start, by mouse only,
// a huge and a damaged picture are refused, a plan is added, two cameras and an alarm input are placed on it
// and one is moved after a zoom, and the plan is saved; after a restart the items are where they were
// saved, a double-click on a camera opens its live video, and an alarm raised on the device blinks it.
#include "support/DevsimLauncher.h"
#include "support/HookClient.h"
#include "support/PngBytes.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 200000;
constexpr int kArmLimitMs = 150000;
constexpr uint32_t kMotion = 0x03010002;

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void WritePictures(const QString& folder)
{
    WriteFile(folder + QStringLiteral("/huge.png"), PngBytes::Png(16, 16, 20000, 20000));
    QByteArray damaged = PngBytes::Png(16, 16, 800, 600);
    damaged.truncate(40);
    damaged.append(QByteArray(200, 'x'));
    WriteFile(folder + QStringLiteral("/damaged.png"), damaged);
    QImage floor(1400, 900, QImage::Format_RGB32);
    floor.fill(QColor(244, 241, 232));
    QPainter painter(&floor);
    painter.setPen(QPen(QColor(80, 80, 80), 6));
    painter.drawRect(40, 40, 1320, 820);
    painter.drawLine(500, 40, 500, 500);
    painter.drawLine(40, 500, 900, 500);
    painter.drawLine(900, 300, 900, 860);
    painter.end();
    ASSERT_TRUE(floor.save(folder + QStringLiteral("/floor.png")));
}

QString ItemsOf(const QString& line)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("items=\\[([^\\]]*)\\]")).match(line);
    return match.captured(1);
}
} // namespace

TEST(EMapFlowTest, APlanBuiltByMouseHoldsAfterARestartOpensLiveVideoAndBlinksOnAnAlarm)
{
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("2"), QStringLiteral("--alarm-ins"), QStringLiteral("2")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Store NVR"), 2, true);
    const QString files = data.filePath(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(files));
    WritePictures(files);
    const QString password = MakeAdminPassword(QStringLiteral("Em1!"));
    const QString log = data.filePath(QStringLiteral("hook.log"));
    const QString shots = qEnvironmentVariable("VMS_SCREENSHOT_DIR");
    const QString pictures = shots.isEmpty() ? QString() : QStringLiteral(",emapshots=%1").arg(shots);

    ASSERT_TRUE(WriteAdminSecret(data.path(), password));
    HookClient first(data.path(),
                     QStringLiteral("login=create,auto=0,emapflow=build,emapfiles=%1").arg(files) + pictures,
                     log);
    ASSERT_TRUE(first.Start());
    EXPECT_TRUE(first.Finish(kRunLimitMs));
    EXPECT_EQ(first.process().exitCode(), 0);
    std::string all = first.All();
    EXPECT_TRUE(first.Line(QStringLiteral("emapflow stuck")).isEmpty()) << all;
    // the huge and the damaged picture were refused in the dialog, the plan was taken
    EXPECT_FALSE(first.Line(QStringLiteral("emapflow huge refused")).isEmpty()) << all;
    EXPECT_EQ(QString::fromStdString(all).count(
                  QStringLiteral("[Please choose a valid PNG, JPEG or BMP picture.]")),
              2)
        << all;
    EXPECT_TRUE(first.Line(QStringLiteral("emapflow map")).contains(QStringLiteral("map=1"))) << all;
    // dropped at (300, 200), (600, 420) and (420, 560) of the view, which shows the plan from its corner
    const QString placed = ItemsOf(first.Line(QStringLiteral("emapflow placed")));
    EXPECT_EQ(placed.count(QStringLiteral("1:")), 2) << placed.toStdString();
    EXPECT_EQ(placed.count(QStringLiteral("2:")), 1) << placed.toStdString();
    EXPECT_TRUE(first.Line(QStringLiteral("emapflow zoomed")).contains(QStringLiteral("factor=1.25"))) << all;
    // the zoom left the stored picture positions alone; the moved camera went 80 / 1.25 right, 40 / 1.25 down
    EXPECT_EQ(ItemsOf(first.Line(QStringLiteral("emapflow zoomed"))), placed);
    const QString moved = ItemsOf(first.Line(QStringLiteral("emapflow moved")));
    EXPECT_NE(moved, placed);
    EXPECT_FALSE(first.Line(QStringLiteral("emapflow notice [Success] [Saved.]")).isEmpty()) << all;
    const QString saved = first.Line(QStringLiteral("emapflow saved"));
    ASSERT_FALSE(saved.isEmpty()) << all;
    // the "Saved." notice is up and lies over no control, Save included
    const QString notices = first.Line(QStringLiteral("emapflow notices"));
    EXPECT_FALSE(notices.contains(QStringLiteral("open=0"))) << all;
    EXPECT_TRUE(notices.contains(QStringLiteral("over=[]"))) << notices.toStdString();

    // Started again: the plan shows its items where they were saved; a camera opens live and blinks.
    QFile::remove(log);
    ASSERT_TRUE(WriteAdminSecret(data.path(), password));
    HookClient second(data.path(), QStringLiteral("login=type,emapflow=check") + pictures, log);
    ASSERT_TRUE(second.Start());
    ASSERT_TRUE(second.WaitForLine(QStringLiteral("emapflow armed"), kArmLimitMs)) << second.All();
    ASSERT_FALSE(sim.RaiseEvent(1, kMotion).isEmpty());
    EXPECT_TRUE(second.Finish(kRunLimitMs));
    EXPECT_EQ(second.process().exitCode(), 0);
    all = second.All();
    EXPECT_TRUE(second.Line(QStringLiteral("emapflow stuck")).isEmpty()) << all;
    EXPECT_EQ(ItemsOf(second.Line(QStringLiteral("emapflow restored"))), moved) << all;
    EXPECT_FALSE(second.Line(QStringLiteral("emapflow preview windows=1")).isEmpty()) << all;
    // a camera's name reads on its band; its live window shows both stream choices whole and no channel list
    const QString contrast = second.Line(QStringLiteral("emapflow name contrast="));
    ASSERT_FALSE(contrast.isEmpty()) << all;
    EXPECT_GE(contrast.section(QLatin1Char('='), -1).toDouble(), 4.5) << contrast.toStdString();
    EXPECT_TRUE(second.Line(QStringLiteral("emapflow preview texts"))
                    .endsWith(QStringLiteral("main=[Main stream] fits=1 sub=[Sub stream] fits=1 channels=0")))
        << all;
    EXPECT_FALSE(second.Line(QStringLiteral("emapflow blinking")).isEmpty()) << all;
    EXPECT_FALSE(second.Line(QStringLiteral("emapflow blink ended icon=1")).isEmpty()) << all;
    EXPECT_FALSE(QString::fromStdString(all).contains(password));
    EXPECT_FALSE(QString::fromStdString(all).contains(sim.password()));
}
