// The operator's real-time face page in the real client, by mouse, from the first start (administrator made
// in the dialog), on a simulated NVR whose channels compare faces with the face database kept on it: the face
// module opened from the control panel, a channel dragged from the device tree into a window, a known person
// shown to it from the simulator and seen as a match with the database's stored picture and the similarity
// the device sent, a stranger seen only as a capture, and a capture's detail dialog opened by a double click.
#include "support/DevsimLauncher.h"
#include "support/FlowRun.h"
#include "support/ImageBytes.h"
#include "support/SimFaceDatabase.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"
#include "support/XvfbDisplay.h"

#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 240000;
constexpr int kModelWaitMs = 20000;
} // namespace

TEST(FaceRtFlowTest, AKnownPersonShownToADraggedChannelMatchesWithTheStoredPicture)
{
    if (!XvfbDisplay::Available())
        GTEST_SKIP() << "Xvfb is not installed";
    XvfbDisplay screen;
    ASSERT_TRUE(screen.Start()) << screen.Error().toStdString();
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("4"), QStringLiteral("--smart"), QStringLiteral("all"),
                        QStringLiteral("--faces"), QStringLiteral("--face-model-ms"), QStringLiteral("200")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    // the recorder's own face database knows person 2 by the picture the recorder once gave of her
    ASSERT_GE(BuildSimFaceDatabase(sim.CgiUrl(), QStringLiteral("Visitors"),
                                   {{sim.FacePicture(2), QStringLiteral("Anna Berg")}}, {1}, 80),
              0);
    QElapsedTimer modelled;
    modelled.start();
    while (!sim.FaceControl(QStringLiteral("faceshow?idc=1&face=2")).contains(QStringLiteral("match=1")) &&
           modelled.elapsed() < kModelWaitMs)
        QThread::msleep(50);
    TempDataDir data;
    // the recorder is added by hand in the session, with the face page open
    ASSERT_TRUE(data.WriteSecret(QStringLiteral("admin-secret"), TempDataDir::MakePassword()));
    // the simulator's port and password reach the flow through an owner-only file, never its command line
    ASSERT_TRUE(data.WriteSecret(QStringLiteral("facert-device"),
                                 QStringLiteral("%1 %2").arg(sim.httpPort()).arg(sim.password())));
    FlowRun client(data.path(), QStringLiteral("auto=0,facertflow=1"), QStringLiteral("facertshots"));
    client.Client().SetEnv(QStringLiteral("DISPLAY"), screen.Name());
    client.Client().SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    EXPECT_TRUE(client.Run(kRunLimitMs)) << client.All();
    const std::string& all = client.All();
    EXPECT_TRUE(client.Line(QStringLiteral("facertflow stuck")).isEmpty()) << all;
    EXPECT_FALSE(client.Line(QStringLiteral("facertflow face-page devices=0")).isEmpty()) << all;
    EXPECT_FALSE(client.Line(QStringLiteral("facertflow listed device=[Gate NVR] channels=4")).isEmpty())
        << all;
    EXPECT_FALSE(client.Line(QStringLiteral("facertflow dragged")).contains(QStringLiteral("dropped=0")))
        << all;

    // the match: the person, the database and the similarity the simulator sent, on the dragged channel
    EXPECT_TRUE(
        client.Line(QStringLiteral("facertflow shown person=2")).contains(QStringLiteral("similarity=920")))
        << all;
    const QString compared = client.Line(QStringLiteral("facertflow compared"));
    ASSERT_FALSE(compared.isEmpty()) << all;
    EXPECT_EQ(FieldBracketed(compared, QStringLiteral("person")), QStringLiteral("Anna Berg"));
    EXPECT_EQ(FieldBracketed(compared, QStringLiteral("library")), QStringLiteral("Visitors"));
    EXPECT_EQ(FieldBracketed(compared, QStringLiteral("similarity")), QStringLiteral("92.0%"));
    // the comparison names its channel by the stream's smart address
    const QString address = FieldBracketed(compared, QStringLiteral("channel"));
    EXPECT_TRUE(address.startsWith(QStringLiteral("tovi://")) &&
                address.contains(QStringLiteral("mode=smart&idc=")))
        << compared.toStdString();
    // the channel is cut at its end to the tile, the time shown as it came; the tabs whole
    const QString texts = client.Line(QStringLiteral("facertflow tile-texts"));
    const QString shownChannel = FieldBracketed(texts, QStringLiteral("channel"));
    EXPECT_TRUE(shownChannel.size() > 3 && address.startsWith(shownChannel.chopped(1)))
        << texts.toStdString();
    EXPECT_EQ(FieldBracketed(texts, QStringLiteral("time")).size(), 8) << texts.toStdString();
    EXPECT_EQ(FieldBracketed(texts, QStringLiteral("tabs-cut")), QString()) << texts.toStdString();
    // the picture shown is the database's stored picture
    const QImage shown(data.filePath(QStringLiteral("facert-stored.png")));
    const QImage stored = QImage::fromData(sim.FacePicture(2));
    ASSERT_FALSE(shown.isNull()) << compared.toStdString();
    ASSERT_FALSE(stored.isNull());
    EXPECT_TRUE(
        AlikePictures(shown, stored.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));

    // the stranger: a capture, no comparison; the known person stays on top
    EXPECT_TRUE(client.Line(QStringLiteral("facertflow shown person=6")).contains(QStringLiteral("match=0")))
        << all;
    const QString stranger = client.Line(QStringLiteral("facertflow stranger"));
    EXPECT_EQ(FieldBracketed(stranger, QStringLiteral("top")), QStringLiteral("Anna Berg")) << all;
    EXPECT_TRUE(stranger.contains(QStringLiteral("second=0"))) << all;
    // the capture tile's text lines: the channel cut at its end where it must be, the time as it came
    const QString captureChannel = FieldBracketed(stranger, QStringLiteral("capture-channel"));
    EXPECT_TRUE(captureChannel.startsWith(QStringLiteral("Channel"))) << stranger.toStdString();
    EXPECT_EQ(FieldBracketed(stranger, QStringLiteral("capture-time")).right(3).left(1), QStringLiteral(":"))
        << stranger.toStdString();
    // the tiles' look: the add button is no blue bar over the face, the similarity sits on a dark badge
    EXPECT_LT(stranger.section(QStringLiteral("accent="), 1).toDouble(), 0.05) << stranger.toStdString();
    EXPECT_LT(compared.section(QStringLiteral("badge-lightness="), 1).toInt(), 100) << compared.toStdString();
    // a double click on the capture opens the face editor in its snapshot mode, with the captured face
    EXPECT_TRUE(client.Line(QStringLiteral("facertflow details"))
                    .contains(QStringLiteral("editor=1 picture=1 next=1")))
        << all;
    EXPECT_FALSE(client.Line(QStringLiteral("facertflow closed details=0")).isEmpty()) << all;
    EXPECT_FALSE(QString::fromStdString(all).contains(sim.password()));
}
