// The simulator's fisheye channel through the player and the dewarper: square pictures, dewarped views
// drawn into their windows, and the room's grid lines straight where the model puts them.
#include "JXFishEye/CJXFishEyeDewarper.h"
#include "Plimsa/RenderView.h"
#include "VAZavu/JXPlayer.h"

#include "support/DevsimLauncher.h"
#include "support/TempDataDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {
constexpr int kWaitMs = 15000;

template <class Condition> bool Pump(Condition condition)
{
    QDeadlineTimer deadline(kWaitMs);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return condition();
}

bool Dark(QRgb pixel)
{
    return qGray(pixel) < 90;
}
} // namespace

TEST(FishEyeBindingTest, TheSimulatorsFisheyeChannelDewarpsIntoStraightGridLines)
{
    TempDataDir data;
    DevsimLauncher devsim({QStringLiteral("--channels"), QStringLiteral("2"), QStringLiteral("--fisheye"),
                           QStringLiteral("2")});
    ASSERT_TRUE(devsim.Start()) << devsim.Error().toStdString();
    ZODUD::RenderView plain;
    plain.resize(320, 320);
    ZODUD::RenderView views[4];
    for (auto& view : views) {
        view.resize(480, 270);
        view.show();
    }
    JXPLAYER player = nullptr;
    ASSERT_EQ(JXPlayerCreate(&player, &plain, nullptr), 0);
    const QByteArray url = QStringLiteral("tovi://%1:%2@127.0.0.1:%3/mode=real&idc=2&ids=2")
                               .arg(devsim.user(), devsim.password())
                               .arg(devsim.httpPort())
                               .toUtf8();
    ASSERT_EQ(JXPlayerOpen(player, url.constData(), 0), 0);
    ASSERT_EQ(JXPlayerStart(player), 0);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(Pump([&] { return JXPlayerGetVideoSize(player, &width, &height) == 0 && width > 0; }));
    EXPECT_EQ(width, 640) << "the fisheye sub stream is square";
    EXPECT_EQ(height, 640);

    // A ceiling mount: the picture itself plus three views; the first looks at the wall ahead (azimuth 0),
    // slightly down, where the room's grid stands on the wall.
    CJXFishEyeDewarper dewarper(FISHEYE_INSTALL_CEILING, 416, FISHEYE_MAIN_ORIGINAL, 1280, 544, 272, 0);
    dewarper.SetSubViewNum(3);
    dewarper.SetMainViewHwnd(static_cast<QObject*>(&views[0]));
    for (int i = 0; i < 3; ++i)
        dewarper.SetSubViewHwnd(static_cast<QObject*>(&views[i + 1]), i);
    dewarper.SetNormalZ(0, 0);
    dewarper.SetNormalY(70, 0);
    dewarper.ZoomNormalView(3, 0);
    ASSERT_EQ(JXPlayerOpenFishEyeDewarp(player, &dewarper), 0);
    ASSERT_TRUE(Pump([&] {
        for (auto& view : views)
            if (!view.HasPicture())
                return false;
        return true;
    })) << "every view gets pictures";
    EXPECT_EQ(views[1].PictureSize(), QSize(480, 270)) << "drawn at its window's size";

    // The grid line s = 0.25 of the wall at +x holds the directions (1, 0.25, t): a plane through the lens,
    // so a straight line in the view. Dark pixels near where the model puts it must lie on it.
    QImage picture;
    ASSERT_EQ(dewarper.GetFrame(0, &picture), 0);
    const FishEyeViewGeometry geometry = dewarper.ViewGeometry(0);
    const FishEyeLens unit(0, 0, 1);
    int near = 0;
    int rows = 0;
    double worst = 0;
    for (double t = 0.1; t < 1.0; t += 0.01) {
        double u = 0;
        double v = 0;
        if (!geometry.DirectionToPoint(unit, {1.0, 0.25, t}, &u, &v) || v < 10 || v > picture.height() - 10)
            continue;
        // the centre of the dark run crossing this row near u
        const int row = static_cast<int>(v);
        int sum = 0;
        int count = 0;
        for (int x = static_cast<int>(u) - 6; x <= static_cast<int>(u) + 6; ++x) {
            if (x >= 0 && x < picture.width() && Dark(picture.pixel(x, row))) {
                sum += x;
                ++count;
            }
        }
        ++rows;
        if (count == 0)
            continue;
        ++near;
        worst = std::max(worst, std::fabs(sum / double(count) + 0.5 - u));
    }
    ASSERT_GT(rows, 40);
    EXPECT_GT(near, rows * 9 / 10) << "the grid line is there";
    EXPECT_LT(worst, 2.0) << "and straight where the model says";

    ASSERT_EQ(JXPlayerCloseFishEyeDewarp(player, &dewarper), 0);
    EXPECT_EQ(JXPlayerCloseFishEyeDewarp(player, &dewarper), JXPLAYER_ERR_ARGUMENT);
    ASSERT_TRUE(Pump([&] { return plain.HasPicture(); })) << "the plain picture comes back";
    JXPlayerStop(player);
    JXPlayerDelete(player);
}
