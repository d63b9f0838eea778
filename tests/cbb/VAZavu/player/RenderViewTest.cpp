/*
 * Checks how a video view places its picture, what it repaints and which status lines it shows, up
 * to a grid tile that plays a live stream. The geometry test calls a static function; the repaint
 * and status tests hand pictures and status notices straight to a view; the panel test gets its
 * pictures from a local HTTP server through a panel and its tile. Paints and stream pictures
 * arrive through the event loop, so the tests wait for a condition with a time limit before they
 * compare.
 */
#include "MediaTestKit.h"

#include "support/PaintedTexts.h"

#include "Plimsa/RenderView.h"
#include "Plimsa/VideoDisplayPanel.h"
#include "Plimsa/VideoGrid.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {
// Limit for one wait. A wait returns as soon as its condition holds, so the full time is spent
// only on a failure.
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

// 1600x900 in 400x400 scales by 0.25 to 400x225; the 175 spare rows are halved and rounded down,
// so y is 87. 300x400 in 400x300 scales by 0.75 to 225x300, which gives x = 87 in the same way. An
// empty picture size has no aspect ratio and must give a null rectangle.
INSTANTIATE_TEST_SUITE_P(Table, PictureRectTest,
                         ::testing::Values(RectCase{{1600, 900}, {400, 400}, {0, 87, 400, 225}},
                                           RectCase{{300, 400}, {400, 300}, {87, 0, 225, 300}},
                                           RectCase{{480, 270}, {480, 270}, {0, 0, 480, 270}},
                                           RectCase{{0, 0}, {400, 300}, {}}));

namespace {
// Counts the paint events of one widget.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on, so the widget still paints; true would swallow the very
        // paints being counted.
        return false;
    }
};
} // namespace

// A new picture repaints the view alone, never the widgets beneath it, whatever style sheet the window has
// (a sheet that gives widgets a box or a transparent background takes their opaque flag).
TEST(RenderViewPaintTest, NewPictureRepaintsOnlyTheView)
{
    const char* sheets[] = {"QWidget { background-color: transparent; }", "QWidget { padding: 2px; }",
                            "QWidget { border: 1px solid #404040; background-color: #202020; }"};
    for (const char* sheet : sheets) {
        QWidget window;
        window.setStyleSheet(QString::fromLatin1(sheet));
        QWidget* cell = new QWidget(&window);
        cell->setGeometry(0, 0, 240, 180);
        auto* view = new ZODUD::RenderView(cell);
        view->setGeometry(20, 15, 200, 150);
        window.resize(240, 180);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Counting starts after the window is exposed, to keep the paints of its first showing out
        // of the numbers.
        const PaintCount viewPaints(view);
        const PaintCount cellPaints(cell);
        const PaintCount windowPaints(&window);
        QImage picture(200, 150, QImage::Format_RGB32);
        // Qt may merge pending updates into one paint event, so the next picture is sent only once
        // the last one has led to a paint.
        for (const QColor colour : {Qt::red, Qt::green, Qt::blue}) {
            picture.fill(colour);
            const int before = viewPaints.paints;
            view->OnVideoFrame(picture);
            ASSERT_TRUE(QTest::qWaitFor([&] { return viewPaints.paints > before; }, kWaitMs)) << sheet;
        }
        EXPECT_EQ(0, cellPaints.paints) << sheet;
        EXPECT_EQ(0, windowPaints.paints) << sheet;
        EXPECT_EQ(QColor(Qt::blue), view->grab().toImage().pixelColor(100, 75)) << sheet;
        // a sheet set later polishes the view again
        window.setStyleSheet(QStringLiteral("QWidget { background-color: transparent; padding: 1px; }"));
        // The new sheet causes repaints of its own; they get time to pass before the counts are
        // read again as the new baseline.
        QTest::qWait(50);
        const int cellBefore = cellPaints.paints;
        const int before = viewPaints.paints;
        view->OnVideoFrame(picture);
        ASSERT_TRUE(QTest::qWaitFor([&] { return viewPaints.paints > before; }, kWaitMs)) << sheet;
        EXPECT_EQ(cellBefore, cellPaints.paints) << sheet;
    }
}

// A stream error shows over the view under the line naming what the view shows; a picture takes both away.
TEST(RenderViewStatusTest, AStreamErrorShowsUnderTheViewsTitle)
{
    ZODUD::RenderView view;
    view.resize(800, 450);
    // The %1 must come through as typed, and the tab reads as a space in the text collected below.
    view.SetStatusTitle(QStringLiteral("Device: Gate 100%1\tChannel: 2,Main stream"));
    EXPECT_EQ(QStringList(), PaintedTexts::Of(&view)) << "no error, no title";
    view.OnVideoStatus(JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_STREAM_NOT_OPENED);
    EXPECT_EQ(QStringLiteral("K1007_StreamNotOpened"), view.StatusText());
    EXPECT_EQ(QStringList({QStringLiteral("Device: Gate 100%1 Channel: 2,Main stream"),
                           QStringLiteral("K1007_StreamNotOpened")}),
              PaintedTexts::Of(&view));
    view.OnVideoStatus(JXPLAYER_MSG_OFFLINE, JXPLAYER_ERR_HOST);
    EXPECT_EQ(QStringLiteral("K1005_DevOffline"), view.StatusText());
    // Same message as the first notice but another code: the code decides the text, as it does
    // again for 0 further down.
    view.OnVideoStatus(JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_STREAM);
    EXPECT_EQ(QStringLiteral("K3564_Unknown"), view.StatusText());
    QImage picture(32, 18, QImage::Format_RGB32);
    picture.fill(Qt::green);
    view.OnVideoFrame(picture);
    EXPECT_EQ(QStringList(), PaintedTexts::Of(&view));
    // Without a title the error stands alone, with no blank line above it.
    view.SetStatusTitle(QString());
    view.OnVideoStatus(JXPLAYER_MSG_STREAM_ERROR, 0);
    EXPECT_EQ(QStringList({QStringLiteral("K1008_NoStream")}), PaintedTexts::Of(&view));
}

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
    // Two tiles have the indexes 0 and 1, so 2 is the first one past the layout.
    EXPECT_EQ(nullptr, panel.GetIndexGrid(2));
    ASSERT_EQ(0, grid->PlayLive(server.Address("admin", "pwd")));
    ZODUD::RenderView* view = grid->GetRenderView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->HasPicture(); }, kWaitMs));
    // a 4:3 source in a tile of about 400x300 fills its height
    EXPECT_EQ(view->height(), view->PictureSize().height());
    // The width is a whole number of pixels, so the ratio is rarely exact; at a height of 200 one
    // pixel shifts it by 0.005.
    EXPECT_NEAR(4.0 / 3.0, double(view->PictureSize().width()) / view->PictureSize().height(), 0.02);

    // a wider tile: pillarboxed, aspect ratio kept
    panel.resize(802, 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->PictureSize().height() == 200; }, kWaitMs));
    EXPECT_NEAR(4.0 / 3.0, double(view->PictureSize().width()) / view->PictureSize().height(), 0.02);
    // At a height of 200 the picture is about 267 wide in a tile of about 400, which leaves bars
    // of some 66 pixels. So 10 pixels from either edge is bar, and x = 200 is picture.
    const QImage shot = view->grab().toImage();
    EXPECT_EQ(QColor(0x19, 0x1a, 0x1e), shot.pixelColor(10, 100));                // bar left of the picture
    EXPECT_EQ(QColor(0x19, 0x1a, 0x1e), shot.pixelColor(shot.width() - 10, 100)); // and right of it
    EXPECT_NE(QColor(0x19, 0x1a, 0x1e), shot.pixelColor(200, 100));

    EXPECT_EQ(1, grid->GetStream());
    // The notice is given to the tile by hand while the stream plays: the tile must keep the code,
    // pass the text on to its view and drop the picture.
    grid->OnStreamInfo(JXPLAYER_MSG_LOGIN_FAILED, -29);
    EXPECT_EQ(-29, grid->GetErr());
    EXPECT_EQ(QStringLiteral("K0460_LoginFail"), view->StatusText());
    EXPECT_FALSE(view->HasPicture());
    // The tile is still asked afterwards, so closing the panel must stop it without deleting it.
    panel.ClosePanel();
    EXPECT_FALSE(grid->IsPlaying());
}
