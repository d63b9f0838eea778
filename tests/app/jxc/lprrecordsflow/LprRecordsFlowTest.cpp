// The operator's plate records and monitor task flow in the real client, by mouse, from the first start
// (administrator made in the dialog), on a simulated plate camera: lane 1 has read plates today and one of
// them, put on the camera's block list beforehand, again since. A lane highlighted but not ticked gets the
// search's word that a channel must be ticked. The pass-records tab finds today's passes of
// lane 1 and exports them (pictures and a CSV file read back here); the alarm-records tab finds the blocked
// plate; the monitor-task tab lists lane 1's libraries and switches the block list off by its enable icon,
// which the camera then answers.
#include "support/DevsimLauncher.h"
#include "support/FlowRun.h"
#include "support/MonitorTasks.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"
#include "support/XvfbDisplay.h"

#include "ZOZizIRI/JXCGIFields.h"
#include "ZOZizIRI/JXCGIPlate.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {
constexpr int kRunLimitMs = 300000;
constexpr int kCameraType = 0;
constexpr int kBlocklist = 2;
constexpr int kSeeded = 12;
const char kBlocked[] = "BK777XY";

// Puts the plate on the camera's block list over the CGI, as the library page would.
bool BlockPlate(const DevsimLauncher& sim)
{
    auto request = std::make_unique<PlateAddRequest>();
    auto result = std::make_unique<PlateAddResult>();
    std::memset(request.get(), 0, sizeof(PlateAddRequest));
    std::memset(result.get(), 0, sizeof(PlateAddResult));
    request->library = kBlocklist;
    request->count = 1;
    request->entries[0].sequence = 1;
    JXCGISetField(request->entries[0].timeLimit, sizeof(request->entries[0].timeLimit), "false");
    JXCGISetField(request->entries[0].number, sizeof(request->entries[0].number), kBlocked);
    JXCGIHANDLE handle = nullptr;
    if (JXCGIConfigCreate(&handle, sim.CgiUrl().toUtf8().constData()) != 0)
        return false;
    const int code = JXCGIAddPlate(handle, request.get(), result.get());
    JXCGIConfigDelete(handle);
    return code == 0 && result->failed == 0;
}

// The enabled text of the camera's library, as the camera answers it.
QByteArray LibraryEnabled(const DevsimLauncher& sim, int library)
{
    JXCGIHANDLE handle = nullptr;
    if (JXCGIConfigCreate(&handle, sim.CgiUrl().toUtf8().constData()) != 0)
        return "no session";
    auto request = std::make_unique<PlateLibRequest>();
    auto result = std::make_unique<PlateLibResult>();
    std::memset(request.get(), 0, sizeof(PlateLibRequest));
    std::memset(result.get(), 0, sizeof(PlateLibResult));
    request->operation = kPlateLibList;
    const int code = JXCGIOptPlateLib(handle, request.get(), result.get());
    JXCGIConfigDelete(handle);
    for (int i = 0; code == 0 && i < result->count && i < kPlateLibMax; ++i)
        if (result->entries[i].id == library)
            return JXCGIFieldText(result->entries[i].enabled);
    return "no library";
}

QByteArray TaskLibraries(const DevsimLauncher& sim, int channel)
{
    JXCGIHANDLE handle = nullptr;
    if (JXCGIConfigCreate(&handle, sim.CgiUrl().toUtf8().constData()) != 0)
        return "no session";
    MonitorTaskResult result;
    const int code = ListMonitorTasks(handle, channel, result);
    JXCGIConfigDelete(handle);
    return code == 0 && result.count > 0 ? JXCGIFieldText(result.items[0].libraries) : QByteArray("no task");
}
} // namespace

TEST(LprRecordsFlowTest, TodaysPassesAreFoundAndExportedABlockedPlateAlarmsAndTheBlockListIsSwitchedOff)
{
    if (!XvfbDisplay::Available())
        GTEST_SKIP() << "Xvfb is not installed";
    XvfbDisplay screen;
    ASSERT_TRUE(screen.Start()) << screen.Error().toStdString();
    DevsimLauncher sim({QStringLiteral("--plates"), QStringLiteral("--channels"), QStringLiteral("2"),
                        QStringLiteral("--smart-rate"), QStringLiteral("0")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    ASSERT_TRUE(BlockPlate(sim));
    const QString from = QDateTime::currentDateTime()
                             .addSecs(-kSeeded * 60 - 60)
                             .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    ASSERT_EQ(sim.PlateRecords(QStringLiteral("idc=1&count=%1&step=60&from=%2").arg(kSeeded).arg(from)),
              QStringLiteral("records=%1 alarms=0").arg(kSeeded));
    // the blocked plate passes lane 1 once more: the camera files it as an alarm
    sim.Smart(QStringLiteral("idc=1&kind=1&plate=") + QLatin1String(kBlocked));
    QElapsedTimer filed;
    filed.start();
    while (sim.PlateRecords() != QStringLiteral("records=%1 alarms=1").arg(kSeeded + 1) &&
           filed.elapsed() < 20000)
        QThread::msleep(50);
    ASSERT_EQ(sim.PlateRecords(), QStringLiteral("records=%1 alarms=1").arg(kSeeded + 1));

    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Gate"), 2, true, kCameraType);
    const QString password = TempDataDir::MakePassword();
    ASSERT_TRUE(data.WriteSecret(QStringLiteral("admin-secret"), password));
    const QString exports = data.filePath(QStringLiteral("exports"));
    FlowRun client(data.path(), QStringLiteral("auto=0,lprrecflow=1,lprrecdir=%1").arg(exports),
                   QStringLiteral("lprrecshots"));
    client.Client().SetEnv(QStringLiteral("DISPLAY"), screen.Name());
    client.Client().SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    EXPECT_TRUE(client.Run(kRunLimitMs)) << client.All();
    const std::string& all = client.All();
    EXPECT_TRUE(client.Line(QStringLiteral("lprrecflow stuck")).isEmpty()) << all;

    // the lane highlighted without its tick: the search says what it needs, painted whole, and finds nothing
    const QString unticked = client.Line(QStringLiteral("lprrecflow unticked"));
    EXPECT_EQ(FieldBracketed(unticked, QStringLiteral("notice")),
              QStringLiteral("Please select at least one channel."))
        << all;
    EXPECT_TRUE(unticked.contains(QStringLiteral("highlighted=1 ticked=0 rows=0"))) << all;

    // today's passes of lane 1: the seeded ones and the blocked plate's, read live a moment ago
    const QString passes = client.Line(QStringLiteral("lprrecflow passes"));
    EXPECT_TRUE(passes.contains(QStringLiteral("count=%1 ").arg(kSeeded + 1))) << all;
    EXPECT_TRUE(FieldBracketed(passes, QStringLiteral("plates")).contains(QLatin1String(kBlocked))) << all;

    // the export: a folder of its moment under the typed one, a CSV file of every pass with its date and
    // time, every pass's picture (those of pages not shown too)
    const QString exported = client.Line(QStringLiteral("lprrecflow exported"));
    const QString folder = FieldBracketed(exported, QStringLiteral("folder"));
    ASSERT_FALSE(folder.isEmpty()) << all;
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(exports).absoluteFilePath());
    QFile csv(FieldBracketed(exported, QStringLiteral("csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << all;
    const QList<QByteArray> lines = csv.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), kSeeded + 2) << "a header and a line per pass";
    EXPECT_TRUE(lines[0].startsWith("Serial number,Plate number,Channel Name,Captured at,"));
    EXPECT_TRUE(lines.last().contains(QByteArray(",") + kBlocked + ",")) << lines.last().toStdString();
    const QStringList pictures = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files);
    EXPECT_EQ(pictures.size(), kSeeded + 1) << "every pass's picture";
    EXPECT_TRUE(lines[1].contains(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8()))
        << lines[1].toStdString();
    for (const QString& name : pictures)
        EXPECT_FALSE(QImage(QDir(folder).filePath(name)).isNull()) << name.toStdString();

    // the alarm: the blocked plate alone
    const QString alarms = client.Line(QStringLiteral("lprrecflow alarms"));
    EXPECT_TRUE(alarms.contains(QStringLiteral("count=1 "))) << all;
    EXPECT_EQ(FieldBracketed(alarms, QStringLiteral("plates")), QLatin1String(kBlocked)) << all;
    EXPECT_EQ(FieldBracketed(alarms, QStringLiteral("list")), QStringLiteral("Blocklist")) << all;

    // the monitor task tab: lane 1's libraries listed, the block list switched off by its icon, as the camera
    // answers
    EXPECT_TRUE(client.Has(QStringLiteral("lprrecflow libraries [Allowlist,Blocklist]"))) << all;
    EXPECT_TRUE(client.Has(QStringLiteral("lprrecflow enable clicked=1"))) << all;
    EXPECT_EQ(FieldBracketed(client.Line(QStringLiteral("lprrecflow switched")), QStringLiteral("states")),
              QStringLiteral("Allowlist=1,Blocklist=0"))
        << all;
    EXPECT_EQ(LibraryEnabled(sim, kBlocklist), QByteArray("false"));
    EXPECT_EQ(TaskLibraries(sim, 1), QByteArray()) << "no task is touched";
    EXPECT_FALSE(QString::fromStdString(all).contains(sim.password()));
}
