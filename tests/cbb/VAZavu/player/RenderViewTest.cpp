#include "MediaTestKit.h"

#include "Plimsa/RenderView.h"
#include "Plimsa/VideoDisplayPanel.h"
#include "Plimsa/VideoGrid.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {
constexpr int kWaitMs = 15000;

struct RectCase
{
    QSize picture;
    QSize area;
    QRect expected;
};
} // namespace

class PictureRectTest : public ::testing::TestWithParam<RectCase>
{
};

TEST_P(PictureRectTest, CentresWithAspectRatioKept)
{
    EXPECT_EQ(GetParam().expected,
              ZODUD::RenderView::PictureRect(GetParam().picture, QRect(QPoint(0, 0), GetParam().area)));
}

INSTANTIATE_TEST_SUITE_P(Table, PictureRectTest,
                         ::testing::Values(RectCase{{1600, 900}, {400, 400}, {0, 87, 400, 225}},
                                           RectCase{{300, 400}, {400, 300}, {87, 0, 225, 300}},
                                           RectCase{{480, 270}, {480, 270}, {0, 0, 480, 270}},
                                           RectCase{{0, 0}, {400, 300}, {}}));

TEST(VideoPanelTest, TilePlaysLiveStreamLetterboxed)
{
    ASSERT_TRUE(MediaClips::Get().Ok());
    TsHttpServer server(QStringLiteral("admin"), QStringLiteral("pwd"));
    server.SetClip(1, MediaClips::Get().Main());
    ASSERT_TRUE(server.Listen());

    ZODUD::VideoDisplayPanel panel;
    panel.SetGridLayout(2, 1);
    panel.resize(802, 300);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    ZODUD::VideoGrid* grid = panel.GetIndexGrid(0);
    ASSERT_NE(nullptr, grid);
    EXPECT_EQ(nullptr, panel.GetIndexGrid(2));
    ASSERT_EQ(0, grid->PlayLive(server.Address("admin", "pwd")));
    ZODUD::RenderView* view = grid->GetRenderView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->HasPicture(); }, kWaitMs));
    // a 4:3 source in a tile of about 400x300 fills its height
    EXPECT_EQ(view->height(), view->PictureSize().height());
    EXPECT_NEAR(4.0 / 3.0, double(view->PictureSize().width()) / view->PictureSize().height(), 0.02);

    // a wider tile: pillarboxed, aspect ratio kept
    panel.resize(802, 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->PictureSize().height() == 200; }, kWaitMs));
    EXPECT_NEAR(4.0 / 3.0, double(view->PictureSize().width()) / view->PictureSize().height(), 0.02);
    const QImage shot = view->grab().toImage();
    EXPECT_EQ(QColor(0x19, 0x1a, 0x1e), shot.pixelColor(10, 100)); // bar left of the picture
    EXPECT_EQ(QColor(0x19, 0x1a, 0x1e), shot.pixelColor(shot.width() - 10, 100)); // and right of it
    EXPECT_NE(QColor(0x19, 0x1a, 0x1e), shot.pixelColor(200, 100));

    EXPECT_EQ(1, grid->GetStream());
    grid->OnStreamInfo(JXPLAYER_MSG_LOGIN_FAILED, -29);
    EXPECT_EQ(-29, grid->GetErr());
    EXPECT_EQ(QStringLiteral("K0460_LoginFail"), view->StatusText());
    EXPECT_FALSE(view->HasPicture());
    panel.ClosePanel();
    EXPECT_FALSE(grid->IsPlaying());
}
