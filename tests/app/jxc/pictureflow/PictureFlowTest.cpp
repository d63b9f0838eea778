// The picture playback tab of the classic frame, by mouse from a first start against the simulator:
// yesterday's pictures of a camera searched, a slide show on four panels, ten pictures downloaded that
// open.
#include "support/DevsimLauncher.h"
#include "support/FlowRun.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 500000;
} // namespace

TEST(PictureFlowTest, YesterdaysPicturesShownOnFourPanelsAndTenDownloaded)
{
    DevsimLauncher sim(
        {QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"), QStringLiteral("4")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Hall NVR"), 4, true);
    FlowRun run(data.path(), QStringLiteral("pictureflow=1"), QStringLiteral("pictureshots"));
    EXPECT_TRUE(run.Run(kRunLimitMs)) << run.All();
    const std::string& all = run.All();
    EXPECT_FALSE(run.Has(QStringLiteral("pictureflow stuck"))) << all;
    EXPECT_TRUE(run.Has(QStringLiteral("pictureflow opened frame=1 page=1"))) << all;
    EXPECT_TRUE(run.Has(QStringLiteral("pictureflow ticked channel=1 state=2"))) << all;
    EXPECT_GE(FieldNumber(run.Line(QStringLiteral("pictureflow found rows=")), QStringLiteral("rows")), 10)
        << all;
    EXPECT_TRUE(run.Has(QStringLiteral("pictureflow panels=4"))) << all;
    EXPECT_TRUE(run.Has(QStringLiteral("pictureflow selected rows=10"))) << all;
    EXPECT_TRUE(run.Has(QStringLiteral("pictureflow play pressed pause=1"))) << all;
    // four panels each showed a picture, then the next page came by itself, and the show ended on play
    EXPECT_TRUE(run.Has(QStringLiteral("pictureflow page shown page=0 showing=4"))) << all;
    EXPECT_GE(FieldNumber(run.Line(QStringLiteral("pictureflow advanced page=")), QStringLiteral("page")), 1)
        << all;
    const QString ended = run.Line(QStringLiteral("pictureflow show ended"));
    EXPECT_GE(FieldNumber(ended, QStringLiteral("shown")), 10) << all;
    EXPECT_EQ(FieldNumber(ended, QStringLiteral("play")), 1) << all;
    // the ten pictures were written under their names and open as pictures
    const QString downloaded = run.Line(QStringLiteral("pictureflow downloaded"));
    EXPECT_EQ(FieldNumber(downloaded, QStringLiteral("files")), 10) << all;
    EXPECT_EQ(FieldNumber(downloaded, QStringLiteral("opened")), 10) << all;
    const QStringList names = FieldBracketed(downloaded, QStringLiteral("names")).split(QLatin1Char(','));
    static const QRegularExpression form(QStringLiteral("^c1_t\\d{4}-\\d\\d-\\d\\dT\\d{6}_i\\d+\\.jpg$"));
    for (const QString& name : names)
        EXPECT_TRUE(form.match(name).hasMatch()) << name.toStdString();
    EXPECT_TRUE(run.Has(QStringLiteral("pictureflow done"))) << all;
    const QString folder = FieldBracketed(downloaded, QStringLiteral("folder"));
    if (!folder.isEmpty() && QDir::isAbsolutePath(folder) && folder.contains(QStringLiteral("/Download/")))
        QDir(folder).removeRecursively();
    EXPECT_EQ(run.Line(sim.password()), QString());
}
