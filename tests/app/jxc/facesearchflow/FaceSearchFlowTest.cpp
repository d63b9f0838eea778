// The operator's face search in the real client, by mouse, from the first start (administrator made in the
// dialog), on a simulated NVR that kept a face every five minutes of its recordings: a sample picked from the
// device's face database, yesterday searched on one channel, exactly the simulator's faces of that person
// found, one played, three exported as pictures and clips that open.
#include "support/DevsimLauncher.h"
#include "support/FlowRun.h"
#include "support/MediaProbe.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"
#include "support/XvfbDisplay.h"

#include <QDate>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 300000;
} // namespace

TEST(FaceSearchFlowTest, ASampleFromTheFaceDatabaseFindsItsPersonYesterdayAndThreeResultsExportByMouse)
{
    if (!XvfbDisplay::Available())
        GTEST_SKIP() << "Xvfb is not installed";
    XvfbDisplay screen;
    ASSERT_TRUE(screen.Start()) << screen.Error().toStdString();
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("4"), QStringLiteral("--face-search"), QStringLiteral("300"),
                        QStringLiteral("--record-gapless")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Lobby NVR"), 4, true);
    const QString password = TempDataDir::MakePassword();
    ASSERT_TRUE(data.WriteSecret(QStringLiteral("admin-secret"), password));
    const QString folder = data.filePath(QStringLiteral("export"));
    FlowRun client(data.path(), QStringLiteral("auto=0,facesearchflow=1,facesearchdir=%1").arg(folder),
                   QStringLiteral("facesearchshots"));
    client.Client().SetEnv(QStringLiteral("DISPLAY"), screen.Name());
    client.Client().SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    EXPECT_TRUE(client.Run(kRunLimitMs)) << client.All();
    const std::string& all = client.All();
    EXPECT_TRUE(client.Line(QStringLiteral("facesearchflow stuck")).isEmpty()) << all;
    EXPECT_FALSE(client.Line(QStringLiteral("facesearchflow tab-icon search-face=1")).isEmpty()) << all;
    const QString range = client.Line(QStringLiteral("facesearchflow range"));
    EXPECT_EQ(FieldBracketed(range, QStringLiteral("painted-source")), QStringLiteral("Face database"))
        << range.toStdString();

    // the first picture of the face library shows person 1: exactly the simulator's faces of person 1 on
    // channel 1 yesterday
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    QStringList expected;
    for (const QString& line :
         sim.Faces(QStringLiteral("idc=1&from=%1T00:00:00&to=%1T23:59:59&person=1").arg(yesterday))
             .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        expected.append(line.left(line.lastIndexOf(QLatin1Char(' '))));
    ASSERT_FALSE(expected.isEmpty());
    const QString results = client.Line(QStringLiteral("facesearchflow results"));
    EXPECT_EQ(FieldBracketed(results, QStringLiteral("times")), expected.join(QLatin1Char(',')))
        << results.toStdString();
    EXPECT_FALSE(client.Line(QStringLiteral("facesearchflow playing")).isEmpty()) << all;

    // three pictures and three clips, named after their results, that open
    const QString exported = client.Line(QStringLiteral("facesearchflow exported"));
    EXPECT_TRUE(exported.contains(QStringLiteral("total=6 success=6 fail=0"))) << exported.toStdString();
    const QStringList pictures = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    const QStringList clips = QDir(folder).entryList({QStringLiteral("*.mp4")}, QDir::Files, QDir::Name);
    ASSERT_EQ(pictures.size(), 3) << exported.toStdString();
    ASSERT_EQ(clips.size(), 3) << exported.toStdString();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pictures[i].startsWith(QStringLiteral("%1_Person 1_1_%2_").arg(i + 1).arg(yesterday)))
            << pictures[i].toStdString();
        EXPECT_FALSE(QImage(QDir(folder).filePath(pictures[i])).isNull()) << pictures[i].toStdString();
        const double seconds = ProbeSeconds(QDir(folder).filePath(clips[i]));
        EXPECT_GT(seconds, 8.0) << clips[i].toStdString();
        EXPECT_LT(seconds, 12.0) << clips[i].toStdString();
    }
    EXPECT_FALSE(client.Line(QStringLiteral("facesearchflow done")).isEmpty()) << all;
    EXPECT_FALSE(QString::fromStdString(all).contains(sim.password()));
}
