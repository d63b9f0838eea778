// The operator adds two devices by address in the real client, from a first start: an ONVIF camera and a
// recorder of the private protocol, each with the add dialog's group box as it opens. Both come on line
// with their channels, the device table shows the recorder's MAC address whole, and the live view's tree
// lists the recorder's channels under the default group (a camera added alone joins no group). The operator
// then makes a group of the camera ("Groups from devices"), which the record page's tree lists.
#include "support/DevsimLauncher.h"
#include "support/HookClient.h"
#include "support/RtspServer.h"
#include "support/TempDataDir.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 240000;
// the add form's type list: IPC, NVR; its protocol list: the private protocol, ONVIF
constexpr int kTypeIpc = 0;
constexpr int kTypeNvr = 1;
constexpr int kProtocolPrivate = 0;
constexpr int kProtocolOnvif = 1;
} // namespace

TEST(DeviceAddFlowTest, AnOnvifCameraAndARecorderAddedByAddressComeOnlineAndTheRecorderJoinsTheDefaultGroup)
{
    DevsimLauncher camera({QStringLiteral("--type"), QStringLiteral("IPC"), QStringLiteral("--onvif"),
                           QStringLiteral("--channels"), QStringLiteral("1"),
                           QStringLiteral("--channel-name"), QStringLiteral("Gate")});
    ASSERT_TRUE(camera.Start()) << camera.Error().toStdString();
    DevsimLauncher recorder(
        {QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"), QStringLiteral("2")});
    ASSERT_TRUE(recorder.Start()) << recorder.Error().toStdString();
    TempDataDir data;
    // The passwords reach the client through an owner-only file, never its command line.
    {
        QFile devices(data.filePath(QStringLiteral("add-devices")));
        ASSERT_TRUE(devices.open(QIODevice::WriteOnly));
        devices.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        devices.write(QStringLiteral("%1:%2:%3:1:%4\n%5:%6:%7:2:%8\n")
                          .arg(kTypeIpc)
                          .arg(kProtocolOnvif)
                          .arg(camera.httpPort())
                          .arg(camera.password())
                          .arg(kTypeNvr)
                          .arg(kProtocolPrivate)
                          .arg(recorder.httpPort())
                          .arg(recorder.password())
                          .toUtf8());
    }
    QString hook = QStringLiteral("login=create,addflow=1");
    const QString shots = qEnvironmentVariable("VMS_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        hook += QStringLiteral(",addshots=%1").arg(shots);
    HookClient client(data.path(), hook, data.filePath(QStringLiteral("hook.log")));
    ASSERT_TRUE(client.Start());
    EXPECT_TRUE(client.Finish(kRunLimitMs));
    EXPECT_EQ(client.process().exitCode(), 0);

    const QStringList lines = client.Lines();
    const QString all = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(FindLine(lines, QStringLiteral("addflow stuck")).isEmpty()) << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("addflow devices=2")).isEmpty()) << all.toStdString();
    EXPECT_FALSE(
        FindLine(lines,
                 QStringLiteral("addflow form 0 type=[IPC] protocol=[onvif] group-box shown=1 checked=1"))
            .isEmpty())
        << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral(
                                     "addflow form 1 type=[NVR] protocol=[TOVI] group-box shown=1 checked=1"))
                     .isEmpty())
        << all.toStdString();
    const QString cameraRow = FindLine(lines, QStringLiteral("addflow row name=[Device 1] status=[Online]"));
    EXPECT_TRUE(cameraRow.endsWith(QStringLiteral("protocol=[onvif]"))) << all.toStdString();
    const QString recorderRow =
        FindLine(lines, QStringLiteral("addflow row name=[Device 2] status=[Online]"));
    ASSERT_FALSE(recorderRow.isEmpty()) << all.toStdString();
    EXPECT_FALSE(recorderRow.contains(QStringLiteral("mac=[]"))) << recorderRow.toStdString();

    // The MAC column starts at its set width; where a whole address needs more, the operator widens it.
    const QString column = FindLine(lines, QStringLiteral("addflow mac-column"));
    const QRegularExpressionMatch widths =
        QRegularExpression(QStringLiteral("width=(\\d+) needed=(\\d+) interactive=(\\d)")).match(column);
    ASSERT_TRUE(widths.hasMatch()) << all.toStdString();
    EXPECT_EQ(widths.captured(1).toInt(), 120) << column.toStdString();
    EXPECT_EQ(widths.captured(3), QStringLiteral("1")) << column.toStdString();

    // The recorder's channels under the default group; the camera's stay out of it.
    const QString tree = FindLine(lines, QStringLiteral("addflow default-group="));
    const QRegularExpressionMatch listed = QRegularExpression(QStringLiteral("=\\[(.*)\\]$")).match(tree);
    ASSERT_TRUE(listed.hasMatch()) << all.toStdString();
    QStringList shown = listed.captured(1).split(QLatin1Char('|'));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.takeFirst(), QStringLiteral("Default group"));
    shown.sort();
    EXPECT_EQ(shown, QStringList({QStringLiteral("Channel 01"), QStringLiteral("Channel 02")}))
        << tree.toStdString();
    // The operator makes a group of the camera under Device groups; the record page's tree lists it.
    EXPECT_FALSE(FindLine(lines, QStringLiteral("addflow camera-group=[Gate]")).isEmpty())
        << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("addflow record-group=[Device 1|Gate]")).isEmpty())
        << all.toStdString();
    EXPECT_FALSE(all.contains(camera.password()));
    EXPECT_FALSE(all.contains(recorder.password()));
}

// Cameras of other makers: an ONVIF device whose media service is not at the usual path and whose clock is
// ten minutes ahead, and an RTSP device (GStreamer's RTSP server) offered because custom.ini says so. Both
// are added from the dialog and play live; the RTSP server goes away (the device goes off line within
// seconds, its window names it and its channel) and comes back (it plays again). Then the ONVIF camera's
// RTSP server stops while its web services answer: its window says that the stream cannot be opened, not
// that the device is offline, and plays again when the server is back.
TEST(DeviceAddFlowTest, AnOnvifAndAnRtspDeviceOfOtherMakersPlayAndTheRtspDeviceRecovers)
{
    DevsimLauncher camera({QStringLiteral("--onvif"), QStringLiteral("--channels"), QStringLiteral("2"),
                           QStringLiteral("--onvif-media-path"), QStringLiteral("/onvif/Media"),
                           QStringLiteral("--clock-offset"), QStringLiteral("600")});
    ASSERT_TRUE(camera.Start()) << camera.Error().toStdString();
    RtspServer rtsp;
    ASSERT_TRUE(rtsp.Start());
    TempDataDir data;
    {
        QFile devices(data.filePath(QStringLiteral("stream-devices")));
        ASSERT_TRUE(devices.open(QIODevice::WriteOnly));
        devices.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        devices.write(QStringLiteral("onvif:%1:%2\nrtsp:%3:test\n")
                          .arg(camera.httpPort())
                          .arg(camera.password())
                          .arg(rtsp.Port())
                          .toUtf8());
        QFile custom(data.filePath(QStringLiteral("custom.ini")));
        ASSERT_TRUE(custom.open(QIODevice::WriteOnly));
        custom.write("[DeviceManager]\nIsShowRtsp=1\n");
    }
    QString hook = QStringLiteral("login=create,streamflow=1");
    const QString shots = qEnvironmentVariable("VMS_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        hook += QStringLiteral(",streamshots=%1").arg(shots);
    HookClient client(data.path(), hook, data.filePath(QStringLiteral("hook.log")));
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("streamflow playing="), kRunLimitMs)) << client.All();
    rtsp.Stop();
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("streamflow rtsp offline"), kRunLimitMs)) << client.All();
    ASSERT_TRUE(rtsp.Start());
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("streamflow rtsp back"), kRunLimitMs)) << client.All();
    ASSERT_TRUE(camera.SetRtspServing(false));
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("streamflow onvif stream away"), kRunLimitMs))
        << client.All();
    ASSERT_TRUE(camera.SetRtspServing(true));
    EXPECT_TRUE(client.Finish(kRunLimitMs));
    EXPECT_EQ(client.process().exitCode(), 0);

    const QStringList lines = client.Lines();
    const QString all = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(FindLine(lines, QStringLiteral("streamflow stuck")).isEmpty()) << all.toStdString();
    // while the RTSP server is away its window stops and the ONVIF device's two go on
    EXPECT_TRUE(FindLine(lines, QStringLiteral("streamflow rtsp offline"))
                    .endsWith(QStringLiteral("playing=2 onvif=1")))
        << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("streamflow rtsp back")).isEmpty()) << all.toStdString();

    // The closed window of the RTSP device names the device by its number and its channel, and gives the
    // device check's code with the name of the window ("Door") it showed.
    const QString rtspWindow = FindLine(lines, QStringLiteral("streamflow rtsp window="));
    EXPECT_TRUE(rtspWindow.contains(QRegularExpression(
        QStringLiteral("Devices: \\d+ Channel: 1,Main stream\\|Error code: 1002,Door\\]$"))))
        << rtspWindow.toStdString();
    // The ONVIF camera answers while its stream does not: its window says so, with the camera's number.
    const QString onvifWindow = FindLine(lines, QStringLiteral("streamflow onvif stream away"));
    EXPECT_TRUE(onvifWindow.contains(QStringLiteral("online=1"))) << all.toStdString();
    EXPECT_TRUE(onvifWindow.contains(QRegularExpression(QStringLiteral("Devices: \\d+ Channel: 1,Main stream\\|"))))
        << onvifWindow.toStdString();
    EXPECT_TRUE(onvifWindow.contains(QStringLiteral("The video stream cannot be opened.")))
        << onvifWindow.toStdString();
    EXPECT_FALSE(onvifWindow.contains(QStringLiteral("The device is offline."))) << onvifWindow.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("streamflow onvif stream back")).isEmpty())
        << all.toStdString();

    EXPECT_FALSE(all.contains(camera.password()));
}
