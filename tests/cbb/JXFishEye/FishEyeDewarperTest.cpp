// The dewarper as its callers drive it: views aimed by angle or by a click, remapped pictures, tables
// rebuilt only when a view changes, pictures drawn off the caller's thread, and straight lines.
#include "FishEyePictures.h"

#include "JXFishEye/CJXFishEyeDewarper.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>

using namespace FishEyePictures;

namespace {
constexpr int kSource = 1000;

// Builds a ceiling-mounted dewarper with the given main view and number of sub views. Window sizes
// are left to each test, since table counts and picture sizes depend on them.
std::unique_ptr<CJXFishEyeDewarper> Ceiling(int mainType, int subs)
{
    auto dewarper =
        std::make_unique<CJXFishEyeDewarper>(FISHEYE_INSTALL_CEILING, 416, mainType, 1280, 544, 272, 0);
    dewarper->SetSubViewNum(subs);
    return dewarper;
}

// Reads the pixel right of and below the exact middle when a side is even: (80, 45) in a 160x90
// picture.
QRgb Centre(const QImage& picture)
{
    return picture.pixel(picture.width() / 2, picture.height() / 2);
}
} // namespace

TEST(FishEyeDewarperTest, SubViewsAimedAtMarkersShowThemInTheirCentre)
{
    const std::vector<std::pair<FishEyeVec3, QColor>> markers = {
        {Polar(80, 0), Qt::red}, {Polar(60, 120), Qt::green}, {Polar(30, 250), QColor(60, 120, 255)}};
    const QImage source = Markers(kSource, markers, 8);
    // z is a marker's azimuth and y its angle from the lens axis, so {120, 60} aims at Polar(60,
    // 120). The two numbers stand in the opposite order to Polar's arguments.
    struct Aim
    {
        int z;
        int y;
        QColor colour;
    } aims[] = {{0, 80, Qt::red}, {120, 60, Qt::green}, {250, 30, QColor(60, 120, 255)}};
    // Both pixel formats must give the same colours, so the whole check runs once with RGB input
    // and once with planar YUV.
    for (bool yuv : {false, true}) {
        auto dewarper = Ceiling(FISHEYE_MAIN_ORIGINAL, 3);
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(dewarper->SetNormalZ(aims[i].z, i), JXFE_OK);
            ASSERT_EQ(dewarper->SetNormalY(aims[i].y, i), JXFE_OK);
            ASSERT_EQ(dewarper->SetViewSize(i, 160, 90), JXFE_OK);
            dewarper->ZoomNormalView(8, i); // narrow: the marker fills the middle
        }
        dewarper->SetViewSize(kFishEyeMainView, 400, 300);
        // Start has not been called, so the pictures can be fetched as soon as Process returns.
        ASSERT_EQ(dewarper->Process(yuv ? ToYuv(source) : FishEyeFrame::FromImage(source)), JXFE_OK);
        for (int i = 0; i < 3; ++i) {
            QImage picture;
            ASSERT_EQ(dewarper->GetFrame(i, &picture), JXFE_OK);
            EXPECT_EQ(picture.size(), QSize(160, 90));
            EXPECT_TRUE(CloseColour(Centre(picture), aims[i].colour))
                << "view " << i << (yuv ? " yuv" : " rgb");
            EXPECT_TRUE(CloseColour(picture.pixel(2, 2), Qt::black)) << "only the marker is coloured";
        }
        // The main view shows the fisheye picture fitted into 400x300: the red marker at 80 degrees of
        // azimuth 0 sits 80/90 of the radius (150) right of the centre.
        QImage main;
        ASSERT_EQ(dewarper->GetFrame(kFishEyeMainView, &main), JXFE_OK);
        ASSERT_EQ(main.size(), QSize(400, 300));
        // Integer arithmetic gives 150 * 80 / 90 = 133, so the pixel read is (333, 150).
        // Multiplying first matters: 80 / 90 on its own would be 0.
        EXPECT_TRUE(CloseColour(main.pixel(200 + 150 * 80 / 90, 150), Qt::red));
    }
}

TEST(FishEyeDewarperTest, ViewCountsAnglesAndRefusals)
{
    auto dewarper = Ceiling(FISHEYE_MAIN_ORIGINAL, 4);
    EXPECT_EQ(dewarper->GetAllViewNum(), 5);
    // Sub views start spread evenly round the circle: 360 / 4 = 90 degrees apart, each tilted 80
    // degrees from the axis. The total of five counts the main view too.
    const int wantZ[] = {0, 90, 180, 270};
    for (int i = 0; i < 4; ++i) {
        FishEyeNormalParam param;
        ASSERT_EQ(dewarper->GetNormalParam(&param, i), JXFE_OK);
        EXPECT_EQ(param.angleZ, wantZ[i]);
        EXPECT_EQ(param.angleY, 80);
    }
    // An angle out of range is not an error here. The tilt is held at its limit, 120 becoming 90,
    // while the azimuth wraps, -30 becoming 330.
    EXPECT_EQ(dewarper->SetNormalY(120, 0), JXFE_OK);
    FishEyeNormalParam param;
    dewarper->GetNormalParam(&param, 0);
    EXPECT_EQ(param.angleY, 90) << "no further than the horizon of a ceiling lens";
    EXPECT_EQ(dewarper->SetNormalZ(-30, 1), JXFE_OK);
    dewarper->GetNormalParam(&param, 1);
    EXPECT_EQ(param.angleZ, 330);
    // A wall mount's sub view turns by radians from its normal parameters.
    auto wall = std::make_unique<CJXFishEyeDewarper>(FISHEYE_INSTALL_WALL, 416, FISHEYE_MAIN_PANORAMA, 1280,
                                                     544, 272, 0);
    wall->SetSubViewNum(2);
    FishEyeNormalParam wp;
    wall->GetNormalParam(&wp, 1);
    // One degree, in radians. The view is read, changed and written back, so the fields not
    // touched keep their values.
    wp.horizontal += float(M_PI / 180);
    ASSERT_EQ(wall->SetNormalView(wp, 1), JXFE_OK);
    FishEyeNormalParam after;
    wall->GetNormalParam(&after, 1);
    EXPECT_NEAR(after.horizontal, wp.horizontal, 1e-6);

    // Arguments out of range are refused, not clamped: with four sub views the last valid index is
    // 3. Asking for a picture or a snapshot before any frame has been processed gives a different
    // code, so callers can tell bad input from too early a call.
    EXPECT_EQ(dewarper->SetSubViewNum(9), JXFE_ERR_ARGUMENT);
    EXPECT_EQ(dewarper->SetNormalZ(0, 4), JXFE_ERR_ARGUMENT);
    EXPECT_EQ(dewarper->ZoomNormalView(1, -2), JXFE_ERR_ARGUMENT);
    EXPECT_EQ(dewarper->SetMainViewType(3, false), JXFE_ERR_ARGUMENT);
    EXPECT_EQ(dewarper->SetInstallMode(3), JXFE_ERR_ARGUMENT);
    QImage none;
    EXPECT_EQ(dewarper->GetFrame(0, &none), JXFE_ERR_NO_FRAME);
    EXPECT_EQ(dewarper->Process(FishEyeFrame{}), JXFE_ERR_ARGUMENT);
    EXPECT_EQ(dewarper->SnapStart(), JXFE_ERR_NO_FRAME);
}

TEST(FishEyeDewarperTest, TablesAreRebuiltOnlyWhenAViewChanges)
{
    auto dewarper = Ceiling(FISHEYE_MAIN_ORIGINAL, 3);
    const QImage source = Markers(kSource, {{Polar(45, 45), Qt::white}});
    // Index -1 is the main view, so four windows get a size and the first Process builds four
    // tables.
    for (int view = -1; view < 3; ++view)
        dewarper->SetViewSize(view, 120, 80);
    dewarper->Process(source);
    EXPECT_EQ(dewarper->GetTableBuildCount(), 4);
    dewarper->Process(source);
    dewarper->Process(source);
    EXPECT_EQ(dewarper->GetTableBuildCount(), 4) << "same views, same source: no table is built again";
    dewarper->ZoomNormalView(2, 1);
    dewarper->Process(source);
    EXPECT_EQ(dewarper->GetTableBuildCount(), 5) << "one view zoomed: its table alone";
    dewarper->SetViewSize(kFishEyeMainView, 200, 80);
    // Setting the size a view already has must not mark it as changed. Were it to, the count below
    // would be 7, not 6.
    dewarper->SetViewSize(0, 120, 80); // unchanged
    dewarper->Process(source);
    EXPECT_EQ(dewarper->GetTableBuildCount(), 6) << "one window resized";
    // The tables depend on the source size as well as on the view, so all four are built again: 6
    // + 4 = 10.
    dewarper->Process(Markers(800, {}));
    EXPECT_EQ(dewarper->GetTableBuildCount(), 10) << "another source size: every table";
}

TEST(FishEyeDewarperTest, StartedItDrawsOffTheCallersThreadForEveryWindow)
{
    auto dewarper = Ceiling(FISHEYE_MAIN_ORIGINAL, 3);
    // Only the addresses are used, as distinct window handles; nothing is drawn into these
    // integers.
    int windows[4] = {};
    dewarper->SetMainViewHwnd(&windows[0]);
    for (int i = 0; i < 3; ++i) {
        dewarper->SetSubViewHwnd(&windows[i + 1], i);
        dewarper->SetViewSize(i, 64 + 16 * i, 36);
    }
    dewarper->SetViewSize(kFishEyeMainView, 100, 100);
    std::mutex mutex;
    std::map<void*, QSize> shown;
    std::atomic<bool> offThread{true};
    std::atomic<int> done{0};
    const Qt::HANDLE caller = QThread::currentThreadId();
    // Runs on the drawing thread, so the map is guarded by the mutex and the flags are atomic. The
    // check on the handle proves that each picture arrives with the window registered for its
    // view.
    dewarper->SetShowCallBack([&](void* window, int view, const QImage& picture) {
        if (QThread::currentThreadId() == caller)
            offThread = false;
        std::lock_guard<std::mutex> lock(mutex);
        shown[window] = picture.size();
        EXPECT_EQ(window, view < 0 ? &windows[0] : &windows[view + 1]);
    });
    // The value that comes with the code is treated as a running count of finished frames, so
    // keeping the latest one is enough.
    dewarper->SetInfoNotifyCallBack([&](int code, int value) {
        if (code == CJXFishEyeDewarper::kInfoFrameDone)
            done = value;
    });
    ASSERT_EQ(dewarper->Start(), JXFE_OK);
    const FishEyeFrame frame = ToYuv(Markers(640, {{Polar(10, 10), Qt::yellow}}));
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(dewarper->Process(frame), JXFE_OK);
    QElapsedTimer clock;
    clock.start();
    // Twenty frames are handed over without waiting, so the loop gives the drawing thread up to
    // five seconds to finish at least one.
    while (done.load() < 1 && clock.elapsed() < 5000)
        QThread::msleep(5);
    // Drawing has to end before the results are read and before the locals go: the dewarper was
    // declared first, so it is destroyed after the mutex and the map its callback uses.
    dewarper->Stop();
    ASSERT_GE(done.load(), 1);
    EXPECT_LE(done.load(), 20) << "pictures that wait are replaced by newer ones";
    EXPECT_TRUE(offThread.load());
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[&windows[0]], QSize(100, 100));
    // Sub view 2 was given a width of 64 + 16 * 2 = 96.
    EXPECT_EQ(shown[&windows[3]], QSize(96, 36));
}

TEST(FishEyeDewarperTest, AClickOnTheMainViewAimsASubViewThere)
{
    // Original main view 600x400: the circle has radius 200 around (300, 200).
    for (int mainType : {FISHEYE_MAIN_ORIGINAL, FISHEYE_MAIN_PANORAMA, FISHEYE_MAIN_DOUBLE_PANORAMA}) {
        auto dewarper = Ceiling(mainType, 2);
        dewarper->SetViewSize(kFishEyeMainView, 600, 400);
        dewarper->SetViewSize(1, 200, 200);
        const FishEyeViewGeometry main = dewarper->ViewGeometry(kFishEyeMainView);
        const FishEyeVec3 target = Polar(70, 135);
        double u = 0;
        double v = 0;
        // No frame is processed in this test, so a lens of radius 1 about the origin is enough to
        // place the target in the main view. The click made from it must work before any picture
        // has arrived.
        ASSERT_TRUE(main.DirectionToPoint(FishEyeLens(0, 0, 1), target, &u, &v)) << mainType;
        ASSERT_EQ(dewarper->MoveNormalView(QPoint(int(u), int(v)), 1), JXFE_OK);
        FishEyeNormalParam param;
        dewarper->GetNormalParam(&param, 1);
        // The click is cut to whole pixels. In the original view 200 pixels span 90 degrees, so
        // one pixel is 0.45 degrees and a tolerance of 1 degree covers the loss.
        EXPECT_NEAR(param.angleZ, 135, 1) << mainType;
        EXPECT_NEAR(param.angleY, 70, 1) << mainType;
        // Its outline starts at its centre, in original space.
        std::vector<QPoint> outline;
        ASSERT_EQ(dewarper->GetSubViewPoints(1, &outline), JXFE_OK);
        ASSERT_EQ(outline.size(), 33u);
        // 70 degrees lies 200 * 70 / 90 = 155.6 pixels from the centre. At azimuth 135 that is 110
        // left and 110 down, near (190, 310).
        const double r = 200 * 70.0 / 90;
        EXPECT_NEAR(outline[0].x(), 300 + r * std::cos(135 * M_PI / 180), 1.5);
        EXPECT_NEAR(outline[0].y(), 200 + r * std::sin(135 * M_PI / 180), 1.5);
        // Main-view points go to original space and back.
        QPoint original;
        QPoint back;
        ASSERT_EQ(dewarper->GetOriginalPoint(QPoint(int(u), int(v)), &original), JXFE_OK);
        EXPECT_NEAR(original.x(), outline[0].x(), 1.5);
        ASSERT_EQ(dewarper->GetPanoramaPoint(original, &back), JXFE_OK);
        // The point is rounded to whole pixels on the way out and again on the way back, hence a
        // tolerance of two pixels.
        EXPECT_NEAR(back.x(), int(u), 2) << mainType;
        EXPECT_NEAR(back.y(), int(v), 2) << mainType;
    }
}

TEST(FishEyeDewarperTest, AStraightLineInTheSceneStaysStraightInEveryNormalView)
{
    // Great circles are the fisheye picture's straight lines: any perspective view shows them straight,
    // while the fisheye picture bends them.
    const QImage source = GreatCircle(1280, Polar(70, -40), Polar(55, 40));
    // Only the middle 800x800 of the 1280 picture is measured. The longer stretch of 12 pixels
    // puts more pixels in each mean than the default of 6.
    const std::vector<QPointF> bent = BrightPixels(source.copy(240, 240, 800, 800));
    EXPECT_GT(LineBend(bent, 12.0), 10.0) << "the fisheye picture bends it";
    struct Aim
    {
        int z;
        int y;
    } aims[] = {{0, 60}, {-20, 70}, {25, 55}};
    auto dewarper = Ceiling(FISHEYE_MAIN_ORIGINAL, 3);
    for (int i = 0; i < 3; ++i) {
        dewarper->SetNormalZ(aims[i].z, i);
        dewarper->SetNormalY(aims[i].y, i);
        dewarper->SetViewSize(i, 640, 360);
    }
    dewarper->Process(ToYuv(source));
    for (int i = 0; i < 3; ++i) {
        QImage view;
        ASSERT_EQ(dewarper->GetFrame(i, &view), JXFE_OK);
        const std::vector<QPointF> line = BrightPixels(view, 100);
        // A short fragment would look straight whatever the mapping did, so the view must hold a
        // good length of line before its bend means anything.
        ASSERT_GT(line.size(), 200u) << "view " << i << " shows the line";
        EXPECT_LT(LineBend(line), 1.0) << "view " << i;
    }
}
