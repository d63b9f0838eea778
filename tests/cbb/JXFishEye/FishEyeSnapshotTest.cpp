// Fisheye snapshots: the views drawn again at the snapshot's sizes, black borders, joined pictures and the
// saved file.
#include "FishEyePictures.h"

#include "JXFishEye/CJXFishEyeDewarper.h"

#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace FishEyePictures;

TEST(FishEyeSnapshotTest, ViewsAreDrawnAgainBorderedJoinedAndSaved)
{
    CJXFishEyeDewarper dewarper(FISHEYE_INSTALL_CEILING, 416, FISHEYE_MAIN_ORIGINAL, 1280, 544, 272, 0);
    dewarper.SetSubViewNum(3);
    dewarper.SetViewSize(kFishEyeMainView, 160, 90);
    for (int i = 0; i < 3; ++i)
        dewarper.SetViewSize(i, 160, 90);
    dewarper.SetNormalZ(0, 0);
    dewarper.SetNormalY(80, 0);
    dewarper.ZoomNormalView(8, 0);
    ASSERT_EQ(dewarper.Process(ToYuv(Markers(1000, {{Polar(80, 0), Qt::red}}, 8))), JXFE_OK);

    ASSERT_EQ(dewarper.SnapStart(), JXFE_OK);
    // The main view (a circle) drawn square at the snapshot's height, then black borders to the width.
    ASSERT_EQ(dewarper.SnapResize(0, 300, 300), JXFE_OK);
    ASSERT_EQ(dewarper.SnapAddBlackBorder(0, 50), JXFE_OK);
    for (int i = 1; i < 4; ++i)
        ASSERT_EQ(dewarper.SnapResize(i, 200, 150), JXFE_OK);
    const int top = dewarper.SnapHorconcat({0, 1});
    const int bottom = dewarper.SnapHorconcat({2, 3});
    ASSERT_GE(top, 4);
    ASSERT_GT(bottom, top);
    const int result = dewarper.SnapVerconcat({top, bottom});
    ASSERT_GT(result, bottom);
    ASSERT_EQ(dewarper.SnapResize(result, 600, 450), JXFE_OK);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fisheye.jpg"));
    ASSERT_EQ(dewarper.SavePic(path.toUtf8().constData(), result, 0), JXFE_OK);
    ASSERT_EQ(dewarper.SnapStop(), JXFE_OK);
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage saved = reader.read();
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(600, 450));
    // Left border of the main view: black; the first sub view was drawn afresh at 200x150 and still shows
    // the red marker in its centre (joined right of the 400-wide main view, top row 300 high, then the
    // whole scaled from 600x450 to 600x450).
    EXPECT_TRUE(CloseColour(saved.pixel(10, 150), Qt::black, 30));
    EXPECT_TRUE(CloseColour(saved.pixel(400 + 100, 75), Qt::red, 60));

    EXPECT_EQ(dewarper.SnapHorconcat({0}), JXFE_ERR_FAILED) << "stopped";
    ASSERT_EQ(dewarper.SnapStart(), JXFE_OK);
    EXPECT_EQ(dewarper.SnapHorconcat({}), JXFE_ERR_ARGUMENT);
    EXPECT_EQ(dewarper.SnapVerconcat({0, 9}), JXFE_ERR_ARGUMENT);
    EXPECT_EQ(dewarper.SnapResize(1, 0, 10), JXFE_ERR_ARGUMENT);
    EXPECT_EQ(dewarper.SavePic(dir.filePath(QStringLiteral("x.png")).toUtf8().constData(), 0, 7),
              JXFE_ERR_ARGUMENT);
    EXPECT_EQ(dewarper.SavePic("/proc/no/such/dir/x.jpg", 0, 0), JXFE_ERR_WRITE);
    // Joined parts of different heights keep their corner; the rest is black.
    const int odd = dewarper.SnapVerconcat({1, 0});
    ASSERT_GE(odd, 4);
    const QString bmp = dir.filePath(QStringLiteral("odd.bmp"));
    ASSERT_EQ(dewarper.SavePic(bmp.toUtf8().constData(), odd, 1), JXFE_OK);
    const QImage joined(bmp);
    EXPECT_EQ(joined.size(), QSize(160, 180));
    dewarper.SnapStop();
}
