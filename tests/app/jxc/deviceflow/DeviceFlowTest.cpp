// The operator's device flow in the real client, from a first start whose administrator was made in the
// dialog: the device page's LAN search finds a simulated device, the operator adds it with its password and
// sees it online, opens each dialog of the row's icons and the found row's preview, sees the row offline
// once the device is gone, deletes it from its icon and imports a device list through the add dialog.
#include "support/DevsimLauncher.h"
#include "support/HookClient.h"
#include "support/TempDataDir.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 120000;
} // namespace

TEST(DeviceFlowTest, SearchAddOnlineThenOfflineInTheRealClient)
{
    DevsimLauncher sim;
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    ASSERT_GT(sim.udpPort(), 0);
    TempDataDir data;
    // The client's probe asks the simulator's port on loopback only.
    {
        QSettings settings(data.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("DeviceSearch/ProbePort"), sim.udpPort());
        settings.setValue(QStringLiteral("DeviceSearch/LoopbackOnly"), 1);
    }
    // The device's password reaches the client through an owner-only file, never its command line.
    {
        QFile secret(data.filePath(QStringLiteral("device-secret")));
        ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
        secret.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        secret.write(sim.password().toUtf8());
    }
    // A device list as an operator keeps one (the password left out), imported at the end.
    const QString list = data.filePath(QStringLiteral("import-list.cfg"));
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"table": [{"type": 0, "name": "Imported cam", "address": "127.0.0.1", "port": 9,
                      "user": ["admin", ""], "protocol": "tovi", "address_mode": 1}]})");
    }
    const QString log = data.filePath(QStringLiteral("hook.log"));
    QString hook = QStringLiteral("login=create,devflow=icons,devimport=%1").arg(list);
    const QString shots = qEnvironmentVariable("VMS_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        hook += QStringLiteral(",devshot=%1/device-page-flow.png").arg(shots);
    HookClient client(data.path(), hook, log);
    ASSERT_TRUE(client.Start());

    // Once the icons are done the simulator goes away; the client deletes the offline row and closes.
    QDeadlineTimer deadline(kRunLimitMs);
    client.WaitForLine(QStringLiteral("devflow icons-done"), deadline.remainingTime());
    sim.Stop();
    EXPECT_TRUE(client.Finish(deadline.remainingTime()));
    EXPECT_EQ(client.process().exitCode(), 0);

    const QStringList lines = client.Lines();
    const QString all = lines.join(QLatin1Char('\n'));
    EXPECT_FALSE(FindLine(lines, QStringLiteral("devflow tile visible=1 enabled=1")).isEmpty())
        << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("devflow page=1")).isEmpty()) << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("devflow found=1")).isEmpty()) << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("devflow ticked=1")).isEmpty()) << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("devflow add-dialog")).isEmpty()) << all.toStdString();
    const QString online = FindLine(lines, QStringLiteral("devflow online"));
    EXPECT_TRUE(online.contains(QStringLiteral("rows=1 status=[Online] added=[true]"))) << all.toStdString();
    // Every icon was clicked inside the viewport and opened its dialog, which closed again.
    const QStringList dialogs[] = {
        {QStringLiteral("search-preview"), QStringLiteral("PreviewForm")},
        {QStringLiteral("preview"), QStringLiteral("PreviewForm")},
        {QStringLiteral("edit"), QStringLiteral("AddDeviceDialog")},
        {QStringLiteral("config"), QStringLiteral("RemoteConfigurationDialog")},
        {QStringLiteral("upgrade"), QStringLiteral("UpgradeDialog")},
    };
    for (const QStringList& dialog : dialogs) {
        const QString& step = dialog.at(0);
        EXPECT_FALSE(FindLine(lines, QStringLiteral("devflow click %1 inside=1").arg(step)).isEmpty())
            << step.toStdString() << "\n"
            << all.toStdString();
        EXPECT_FALSE(
            FindLine(lines, QStringLiteral("devflow opened %1 class=%2 modal=1").arg(step, dialog.at(1)))
                .isEmpty())
            << step.toStdString() << "\n"
            << all.toStdString();
        EXPECT_FALSE(FindLine(lines, QStringLiteral("devflow closed %1 open=0").arg(step)).isEmpty())
            << step.toStdString() << "\n"
            << all.toStdString();
    }
    EXPECT_TRUE(FindLine(lines, QStringLiteral("devflow missing")).isEmpty()) << all.toStdString();
    // The administrator is never refused.
    EXPECT_FALSE(all.contains(QStringLiteral("You have no permission"))) << all.toStdString();
    const QString offline = FindLine(lines, QStringLiteral("devflow offline"));
    EXPECT_TRUE(offline.contains(QStringLiteral("rows=1 status=[Offline]"))) << all.toStdString();
    // The delete icon asks, the answer is yes, the row goes.
    EXPECT_FALSE(FindLine(lines, QStringLiteral("devflow click delete inside=1")).isEmpty())
        << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("message icon=2")).isEmpty()) << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("devflow deleted rows=0")).isEmpty()) << all.toStdString();
    // The add dialog offers the import; the list's device becomes the page's row.
    EXPECT_FALSE(FindLine(lines, QStringLiteral("devflow import-selector visible=1")).isEmpty())
        << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("devflow import-mode mode=2")).isEmpty())
        << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("devflow imported rows=1 name=[Imported cam]")).isEmpty())
        << all.toStdString();
    if (!shots.isEmpty()) {
        EXPECT_FALSE(FindLine(lines, QStringLiteral("devflow shot saved=1")).isEmpty()) << all.toStdString();
    }
    // The device's password never reaches the log.
    EXPECT_FALSE(all.contains(sim.password()));
}
