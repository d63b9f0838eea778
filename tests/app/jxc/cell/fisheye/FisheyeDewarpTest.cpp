// The cells' fisheye wrappers: mode table, dewarper set-up and first aims, adjustments by drags, and
// snapshots of the dewarped views at the sizes each layout asks for.
#include "cell/fisheye/FisheyeDewarp.h"
#include "cell/video/FisheyeMode.h"

#include "FishEyePictures.h"

#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace FishEyePictures;

namespace {
// Builds a dewarper from a display mode code, with the same two table lookups that the first test
// pins down. The returned pointer owns the dewarper. Creation is checked with EXPECT because
// gtest's ASSERT macros need a function that returns void, so a failure here is recorded but does
// not stop the calling test.
std::unique_ptr<CJXFishEyeDewarper> Make(int code, int subViews, int sizeLevel = 0)
{
    FisheyeDewarpParams params;
    params.installation = FisheyeMode::Installation(code);
    params.viewType = FisheyeMode::MainViewType(code);
    params.size = sizeLevel <= 1 ? 416 : 232;
    // Counts the views besides the main one: Make(22, 6) gives seven views in all.
    params.subViewCount = subViews;
    CJXFishEyeDewarper* dewarper = nullptr;
    EXPECT_EQ(CreateFisheyeDewarper(&dewarper, params), 0);
    return std::unique_ptr<CJXFishEyeDewarper>(dewarper);
}
} // namespace

// In these rows the installation follows the code's block of sixteen: 16 to 24 give 1, 32 to 40
// give 2, 48 to 56 give 0. The main view type does not depend on the offset in the block alone:
// offset 3 gives 0 for codes 19 and 51, but 1 for code 35.
TEST(FisheyeDewarpTest, ModeTableGivesInstallationAndMainView)
{
    struct Row
    {
        int code;
        int installation;
        int viewType;
    } rows[] = {{16, 1, 0}, {17, 1, 1}, {18, 1, 2}, {19, 1, 0}, {20, 1, 0}, {22, 1, 1}, {24, 1, 0},
                {32, 2, 0}, {33, 2, 1}, {35, 2, 1}, {36, 2, 1}, {40, 2, 1}, {48, 0, 0}, {49, 0, 1},
                {50, 0, 2}, {51, 0, 0}, {52, 0, 0}, {54, 0, 1}, {56, 0, 0}};
    for (const Row& row : rows) {
        EXPECT_EQ(FisheyeMode::Installation(row.code), row.installation) << row.code;
        EXPECT_EQ(FisheyeMode::MainViewType(row.code), row.viewType) << row.code;
    }
}

TEST(FisheyeDewarpTest, ParamsFollowTheViewsAndTheSizeLevel)
{
    QWidget views[6];
    QList<QWidget*> list;
    for (QWidget& view : views)
        list.append(&view);
    for (int level : {0, 1, 2, 3}) {
        const FisheyeDewarpParams params = FisheyeDewarpParams::For(1, 0, level, list);
        EXPECT_EQ(params.size, level <= 1 ? 416 : 232);
        // The first widget of the list is the main window, so six widgets leave five sub views and
        // sub window i is list entry i + 1. The slot after the last one used stays null.
        EXPECT_EQ(params.subViewCount, 5);
        EXPECT_EQ(params.mainWindow, &views[0]);
        EXPECT_EQ(params.subWindows[4], &views[5]);
        EXPECT_EQ(params.subWindows[5], nullptr);
    }
    CJXFishEyeDewarper* dewarper = nullptr;
    ASSERT_EQ(CreateFisheyeDewarper(&dewarper, FisheyeDewarpParams::For(1, 0, 2, list)), 0);
    EXPECT_EQ(dewarper->GetNormalSize(), 232);
    // This count includes the main view: 5 + 1 here, and 3 after the list is cut to three widgets.
    EXPECT_EQ(dewarper->GetAllViewNum(), 6);
    EXPECT_EQ(dewarper->GetHandle(kFishEyeMainView), static_cast<QObject*>(&views[0]));
    EXPECT_EQ(dewarper->GetHandle(4), static_cast<QObject*>(&views[5]));
    EXPECT_EQ(dewarper->GetLineMask(), 255u);
    // Re-bound to fewer views: the windows and the views follow; the installation stays.
    ASSERT_EQ(UpdateFisheyeDewarper(dewarper, FisheyeDewarpParams::For(2, 1, 0, list.mid(0, 3))), 0);
    EXPECT_EQ(dewarper->GetAllViewNum(), 3);
    // The update asked for installation 2 and view type 1, but only the view type is taken over.
    // Changing the installation takes a new dewarper.
    EXPECT_EQ(dewarper->GetInstallMode(), 1);
    EXPECT_EQ(dewarper->GetMainViewType(), 1);
    // Deleting goes through the pointer's address and sets it to null, so a second call reports -1
    // instead of freeing twice.
    EXPECT_EQ(DeleteFisheyeDewarper(&dewarper), 0);
    EXPECT_EQ(dewarper, nullptr);
    EXPECT_EQ(DeleteFisheyeDewarper(&dewarper), -1);
    EXPECT_EQ(UpdateFisheyeDewarper(nullptr, FisheyeDewarpParams{}), -1);
    EXPECT_EQ(InitFisheyeViewAngles(nullptr), -1);
    EXPECT_EQ(ZoomDewarpedView(nullptr, 1, 0), -4);
}

TEST(FisheyeDewarpTest, FirstAimsOfTheSubViews)
{
    // Ceiling, the picture itself and four views: azimuths 0, 90, 180, 270 at 80 degrees.
    auto quad = Make(20, 4);
    const int wantZ[] = {0, 90, 180, 270};
    for (int i = 0; i < 4; ++i) {
        FishEyeNormalParam param;
        ASSERT_EQ(quad->GetNormalParam(&param, i), 0);
        EXPECT_EQ(param.angleZ, wantZ[i]);
        EXPECT_EQ(param.angleY, 80);
    }
    // Ceiling panorama with six views: two at the horizon, the rest at 40 degrees, 60 degrees apart.
    auto panorama = Make(22, 6);
    for (int i = 0; i < 6; ++i) {
        FishEyeNormalParam param;
        panorama->GetNormalParam(&param, i);
        EXPECT_EQ(param.angleZ, i * 60);
        EXPECT_EQ(param.angleY, i < 2 ? 90 : 40);
    }
    // Wall panorama with four views: aimed at the four points of the panorama's thirds.
    auto wall = Make(36, 4);
    FishEyeWallParam param;
    wall->GetWallParam(&param);
    // Each third is rounded down before it is doubled: a width of 101 gives 33 and 66, not 67. The
    // points run left to right, then top to bottom, in the order of the view indexes.
    const QPoint points[] = {{param.width / 3, param.height / 3},
                             {2 * (param.width / 3), param.height / 3},
                             {param.width / 3, 2 * (param.height / 3)},
                             {2 * (param.width / 3), 2 * (param.height / 3)}};
    for (int i = 0; i < 4; ++i) {
        std::vector<QPoint> outline;
        ASSERT_EQ(wall->GetSubViewPoints(i, &outline), 0);
        QPoint panoramaPoint;
        // The aim is checked through the first point of the view's outline, mapped from the
        // picture back into the panorama. The way there and back may cost up to 3 pixels.
        ASSERT_EQ(wall->GetPanoramaPoint(outline[0], &panoramaPoint), 0);
        EXPECT_NEAR(panoramaPoint.x(), points[i].x(), 3) << i;
        EXPECT_NEAR(panoramaPoint.y(), points[i].y(), 3) << i;
    }
}

TEST(FisheyeDewarpTest, DragsTurnTheViewsTheInstallationAllows)
{
    auto ceiling = Make(17, 1); // panorama and one view
    FisheyeViewAdjust adjust;
    adjust.view = kFishEyeMainView;
    adjust.angle = 45;
    ASSERT_EQ(AdjustFisheyeView(ceiling.get(), adjust), 0);
    FishEyeGroundParam ground;
    ceiling->GetGroundParam(&ground);
    EXPECT_EQ(ground.angle, 45);
    adjust.view = 0;
    // One call moves one axis: horizontal 1 sends the value to angleZ, 0 sends it to angleY. The
    // second call must leave the 123 set by the first.
    adjust.horizontal = 1;
    adjust.value = 123;
    AdjustFisheyeView(ceiling.get(), adjust);
    adjust.horizontal = 0;
    adjust.value = 33;
    AdjustFisheyeView(ceiling.get(), adjust);
    FishEyeNormalParam normal;
    ceiling->GetNormalParam(&normal, 0);
    EXPECT_EQ(normal.angleZ, 123);
    EXPECT_EQ(normal.angleY, 33);

    auto wall = Make(33, 1); // wall panorama only, then a view added
    FisheyeDewarpParams params = FisheyeDewarpParams::For(2, 1, 0, {});
    // The empty widget list names no windows, so the count is set by hand after For has filled the
    // rest.
    params.subViewCount = 1;
    UpdateFisheyeDewarper(wall.get(), params);
    // Starts from a fresh request so that no angle or value from the ceiling drags carries over.
    adjust = FisheyeViewAdjust{};
    adjust.view = kFishEyeMainView;
    adjust.angle = 30;
    AdjustFisheyeView(wall.get(), adjust);
    FishEyeWallParam wallParam;
    wall->GetWallParam(&wallParam);
    // On a wall the main view's angle ends up in startY, where the ceiling panorama kept it in its
    // ground angle.
    EXPECT_EQ(wallParam.startY, 30);
    wall->GetNormalParam(&normal, 0);
    adjust.view = 0;
    adjust.horizontal = 1;
    // The wall view takes its target in radians, and as an absolute position rather than a step.
    // That is why the current horizontal is read first and one degree, about 0.01745, is added to
    // it.
    adjust.radians = normal.horizontal + float(M_PI / 180);
    AdjustFisheyeView(wall.get(), adjust);
    FishEyeNormalParam turned;
    wall->GetNormalParam(&turned, 0);
    EXPECT_NEAR(turned.horizontal, normal.horizontal + M_PI / 180, 1e-5);
    EXPECT_NEAR(turned.vertical, normal.vertical, 1e-6);
}

// The output is at most 832x480 at level 0 and 1488x864 at level 1, and the tiles are whole pixels
// that may fall short of it. Code 17 stacks 247 + 617 = 864 exactly, while code 40 fits three
// tiles of 277 across, 831 of 832. Code 20 sets a square of 534 beside two columns of 476, 1486 of
// 1488, and its output is only as high as the square.
TEST(FisheyeDewarpTest, SnapshotSizesOfEveryLayout)
{
    struct Row
    {
        int level;
        int code;
        int mainW, mainH, subW, subH, outW, outH;
    } rows[] = {
        {1, 20, 534, 534, 476, 267, 1488, 534},   {0, 20, 298, 298, 266, 149, 832, 298},
        {1, 17, 1488, 247, 1488, 617, 1488, 864}, {0, 18, 832, 480, 0, 0, 832, 480},
        {1, 19, 744, 432, 744, 432, 1488, 864},   {1, 22, 1488, 247, 496, 308, 1488, 864},
        {1, 24, 496, 288, 496, 288, 1488, 864},   {0, 40, 277, 159, 277, 159, 832, 480},
    };
    for (const Row& row : rows) {
        FisheyeSnapshotSpec plan;
        ASSERT_EQ(GetFisheyeSnapshotSize(row.level, row.code, &plan), 0) << row.code;
        EXPECT_EQ(QSize(plan.mainWidth, plan.mainHeight), QSize(row.mainW, row.mainH)) << row.code;
        EXPECT_EQ(QSize(plan.subWidth, plan.subHeight), QSize(row.subW, row.subH)) << row.code;
        EXPECT_EQ(QSize(plan.outWidth, plan.outHeight), QSize(row.outW, row.outH)) << row.code;
    }
    FisheyeSnapshotSpec plan;
    EXPECT_EQ(GetFisheyeSnapshotSize(0, 16, &plan), -10) << "the plain picture has no snapshot layout";
    EXPECT_EQ(GetFisheyeSnapshotSize(1, 0, &plan), -10);
}

TEST(FisheyeDewarpTest, ASnapshotOfSevenViewsPutsTheMainViewUnderTheRows)
{
    // A red marker near the horizon at azimuth 150 that only the panorama shows.
    auto dewarper = Make(22, 6);
    ASSERT_EQ(dewarper->Process(ToYuv(Markers(1280, {{Polar(86, 150), Qt::red}}, 30))), 0);
    QTemporaryDir dir;
    FisheyeSnapshotSpec plan;
    ASSERT_EQ(GetFisheyeSnapshotSize(0, 22, &plan), 0);
    plan.path = dir.filePath(QStringLiteral("snap.jpg")).toUtf8();
    ASSERT_EQ(ComposeFisheyeSnapshot(dewarper.get(), plan), 0);
    const QImage saved(QString::fromUtf8(plan.path));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(832, 480));
    int redTop = 0;
    int redBottom = 0;
    // Six sub views fill two rows of three, so the main view's band starts at twice the sub view
    // height.
    const int rows = 2 * plan.subHeight;
    // Red is matched with a tolerance because JPEG compression shifts the colours.
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x)
            if (CloseColour(saved.pixel(x, y), Qt::red, 70))
                (y < rows ? redTop : redBottom)++;
    EXPECT_EQ(redTop, 0);
    EXPECT_GT(redBottom, 20) << "the panorama is the bottom band";

    // The folder "missing" is never created, so the write itself has to fail. The plan keeps its
    // sizes, and only the path changes between these cases.
    plan.path = dir.filePath(QStringLiteral("missing/snap.jpg")).toUtf8();
    EXPECT_EQ(ComposeFisheyeSnapshot(dewarper.get(), plan), -1) << "a file that cannot be written fails";

    auto none = Make(22, 6);
    plan.path = dir.filePath(QStringLiteral("none.jpg")).toUtf8();
    EXPECT_EQ(ComposeFisheyeSnapshot(none.get(), plan), -1) << "no picture yet";
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(plan.path)));
    EXPECT_EQ(ComposeFisheyeSnapshot(nullptr, plan), -4);
    auto odd = Make(16, 2); // three views: no layout joins them
    // A picture is processed first so that the failure comes from the number of views and not from
    // a missing picture.
    odd->Process(Markers(320, {}));
    plan.path = dir.filePath(QStringLiteral("odd.jpg")).toUtf8();
    EXPECT_EQ(ComposeFisheyeSnapshot(odd.get(), plan), -1);
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(plan.path)));
}
