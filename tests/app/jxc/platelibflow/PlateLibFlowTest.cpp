// The operator's plate library flow in the real client, by mouse, from the first start (administrator made
// in the dialog), on a simulated lane recorder with plate libraries: the library tab, the recorder picked,
// a library added and renamed "Lane block" (a block list on the device), a 50 MB file refused under the
// spinner over the import dialog, 1,000 plates imported from a CSV file through the import dialog and listed
// in the table; the device holds them.
#include "support/DevsimLauncher.h"
#include "support/FlowRun.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"
#include "support/XvfbDisplay.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 300000;
constexpr int kRecorderType = 1;
constexpr int kPlates = 1000;
} // namespace

TEST(PlateLibFlowTest, ABlockListIsMadeOnALaneAndAThousandPlatesImportedAndListedByMouse)
{
    if (!XvfbDisplay::Available())
        GTEST_SKIP() << "Xvfb is not installed";
    XvfbDisplay screen;
    ASSERT_TRUE(screen.Start()) << screen.Error().toStdString();
    DevsimLauncher sim({QStringLiteral("--plates"), QStringLiteral("--channels"), QStringLiteral("1")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Lane recorder"), 1, true, kRecorderType);
    const QString password = TempDataDir::MakePassword();
    ASSERT_TRUE(data.WriteSecret(QStringLiteral("admin-secret"), password));
    // what a spreadsheet saves: a byte-order mark, CR LF, quoted owners with commas; the lane's first
    // plate among them
    QByteArray csv = "\xEF\xBB\xBFPlate No,Owner Name,Start Time,End Time\r\n";
    csv += "AB123CD,\"Fleet, North\",-,-\r\n";
    for (int i = 1; i < kPlates; ++i)
        csv += "LB" + QByteArray::number(10000 + i) + ",\"Owner, " + QByteArray::number(i) + "\",-,-\r\n";
    const QString file = data.filePath(QStringLiteral("lane-block.csv"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(csv);
    out.close();
    // and a file of 50 MB: past what a plate file may be, refused while the spinner covers the dialog
    QFile huge(data.filePath(QStringLiteral("huge.csv")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write("Plate No,Owner Name,Start Time,End Time\r\n");
    const QByteArray block = QByteArray("a,b,c,d,e,f\r\n").repeated(100000);
    for (int i = 0; i < 40; ++i)
        huge.write(block);
    huge.close();

    FlowRun client(data.path(), QStringLiteral("auto=0,platelibflow=1,platelibfile=%1").arg(file),
                   QStringLiteral("platelibshots"));
    client.Client().SetEnv(QStringLiteral("DISPLAY"), screen.Name());
    client.Client().SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    EXPECT_TRUE(client.Run(kRunLimitMs)) << client.All();
    const std::string& all = client.All();
    EXPECT_TRUE(client.Line(QStringLiteral("platelibflow stuck")).isEmpty()) << all;

    // the recorder's two libraries, then the new one under its new name
    EXPECT_EQ(FieldBracketed(client.Line(QStringLiteral("platelibflow libraries")), QStringLiteral("tree")),
              QStringLiteral("Allowlist(0),Blocklist(0)"))
        << all;
    EXPECT_EQ(FieldBracketed(client.Line(QStringLiteral("platelibflow renamed")), QStringLiteral("tree")),
              QStringLiteral("Allowlist(0),Blocklist(0),Lane block(0)"))
        << all;
    // the big file: the click on Import comes back with the dialog covered by the spinner; the file is
    // refused, the dialog stays and nothing was sent
    EXPECT_TRUE(client.Has(QStringLiteral("platelibflow reading covered=1"))) << all;
    EXPECT_TRUE(client.Has(QStringLiteral("platelibflow refused open=1 rows=0"))) << all;
    const QString imported = client.Line(QStringLiteral("platelibflow imported"));
    EXPECT_TRUE(FieldBracketed(imported, QStringLiteral("success")).endsWith(QStringLiteral(": 1000")))
        << all;
    EXPECT_TRUE(FieldBracketed(imported, QStringLiteral("failed")).endsWith(QStringLiteral(": 0"))) << all;
    const QString listed = client.Line(QStringLiteral("platelibflow listed"));
    EXPECT_EQ(FieldNumber(listed, QStringLiteral("rows")), kPlates) << all;
    EXPECT_TRUE(FieldBracketed(listed, QStringLiteral("tree")).endsWith(QStringLiteral("Lane block(1000)")))
        << all;

    // the device holds the library
    const QString plates = sim.Plates();
    EXPECT_TRUE(plates.contains(QStringLiteral("Lane block true 1000: AB123CD,LB10001")))
        << plates.toStdString();
    EXPECT_FALSE(QString::fromStdString(all).contains(sim.password()));
}
