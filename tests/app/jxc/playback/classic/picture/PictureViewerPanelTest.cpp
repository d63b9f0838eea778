// The picture viewer panel on its own: what a window paints in each state of a fetch, how the layout's
// windows are made, closed and selected with the mouse, and where a window's content goes inside its lines.
#include "playback/classic/picture/PictureViewerPanel.h"

#include "support/DecodeWatch.h"
#include "support/JpegPacket.h"

#include "JXBase/RefPtr.h"
#include "VAZavu/CPacket.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
constexpr QRgb kGround = qRgb(0x20, 0x20, 0x20);
constexpr int kDecodeWaitMs = 10000;

QImage Painted(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels of the content rectangle that are not the plain background.
int Ink(PicturePanelGrid* grid)
{
    const QImage image = Painted(grid);
    const QRect content = grid->GetContentRect();
    int ink = 0;
    for (int y = content.top(); y <= content.bottom(); ++y) {
        for (int x = content.left(); x <= content.right(); ++x)
            ink += image.pixel(x, y) != kGround ? 1 : 0;
    }
    return ink;
}

bool ShowsRed(PicturePanelGrid* grid)
{
    const QColor centre = Painted(grid).pixelColor(grid->GetContentRect().center());
    return centre.red() > 200 && centre.green() < 60 && centre.blue() < 60;
}

// A finished fetch as the page hands it over: packet, outcome, decode, waiting state.
void Deliver(PicturePanelGrid* grid, CPacket* packet, int code)
{
    grid->SetPacket(packet);
    if (code == 0) {
        grid->SetLoading(false);
        grid->SetErrorCode(0);
    } else {
        grid->SetErrorCode(code);
    }
    // decoded off the GUI thread: the window changes when the picture is ready
    QSignalSpy decoded(grid, &PicturePanelGrid::pictureDecoded);
    grid->DecodePacket();
    grid->UpdateLoading();
    if (packet)
        ASSERT_TRUE(decoded.count() > 0 || decoded.wait(kDecodeWaitMs));
}

class PictureViewerPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_panel.resize(402, 302);
        const ZODUD::VideoPanelLayout* four = ZODUD::VideoPanelLayout::GetPredefinedLayout(4);
        ASSERT_TRUE(four);
        m_panel.SetGridLayout(*four);
        m_panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_panel));
    }
    PicturePanelGrid* Grid(int index) const { return m_panel.GetIndexGrid(index); }

    PictureViewerPanel m_panel;
};
} // namespace

TEST_F(PictureViewerPanelTest, EachStateOfAFetchPaintsWhatTheOperatorShouldSee)
{
    DecodeWatch watch;
    RefPtr<CPacket> red(MakeJpegPacket(160, 120, Qt::red));
    PicturePanelGrid* grid = Grid(0);
    EXPECT_EQ(Ink(grid), 0) << "an empty window shows its background";

    // queued: waiting text; arrived: the picture, holding its own reference of the packet
    grid->SetLoading(true);
    const QImage waiting = Painted(grid);
    EXPECT_GT(Ink(grid), 0);
    EXPECT_FALSE(ShowsRed(grid));
    Deliver(grid, red.get(), 0);
    EXPECT_FALSE(grid->IsLoading());
    EXPECT_TRUE(ShowsRed(grid));
    EXPECT_EQ(red->GetRef(), 2);

    // a null packet lets the held one go and keeps the picture
    grid->SetPacket(nullptr);
    EXPECT_EQ(red->GetRef(), 1);
    EXPECT_TRUE(ShowsRed(grid));

    // a failed fetch over that picture: the error text instead of it
    Deliver(grid, nullptr, -3);
    EXPECT_FALSE(grid->IsLoading());
    EXPECT_EQ(grid->GetErrorCode(), -3);
    EXPECT_FALSE(ShowsRed(grid));
    EXPECT_GT(Ink(grid), 0);
    EXPECT_NE(Painted(grid), waiting);

    // a failed fetch on a window that never had a picture keeps waiting
    PicturePanelGrid* other = Grid(1);
    other->SetLoading(true);
    const QImage otherWaiting = Painted(other);
    Deliver(other, nullptr, -3);
    EXPECT_TRUE(other->IsLoading());
    EXPECT_EQ(Painted(other), otherWaiting);
    EXPECT_GT(Ink(other), 0);

    // a packet that is no picture leaves the window waiting
    RefPtr<CPacket> junk(new CPacket(CPacket::KindPicture, QByteArray("not a picture"), false, 4, 4));
    PicturePanelGrid* third = Grid(2);
    third->SetLoading(true);
    Deliver(third, junk.get(), 0);
    EXPECT_TRUE(third->IsLoading());
    EXPECT_TRUE(third->Picture().isNull());
    // and over an earlier picture it takes that picture away
    Deliver(third, red.get(), 0);
    ASSERT_TRUE(ShowsRed(third));
    Deliver(third, junk.get(), 0);
    EXPECT_TRUE(third->IsLoading());
    EXPECT_TRUE(third->Picture().isNull());
    EXPECT_FALSE(ShowsRed(third));

    // closing empties the window
    grid->SetShownFile(QStringLiteral("loc"), QStringLiteral("/tmp/a.jpg"));
    EXPECT_EQ(grid->LocalPath(), QStringLiteral("/tmp/a.jpg"));
    grid->Close();
    EXPECT_EQ(Ink(grid), 0);
    EXPECT_TRUE(grid->Locator().isEmpty());
    EXPECT_TRUE(grid->LocalPath().isEmpty());
    // every picture was decoded off the GUI thread
    EXPECT_EQ(watch.OnGui(), 0);
    EXPECT_GT(watch.OffGui(), 0);
}

TEST_F(PictureViewerPanelTest, TheLayoutMakesClosesAndSelectsItsWindows)
{
    ASSERT_EQ(m_panel.GetGridCount(), 4);
    RefPtr<CPacket> red(MakeJpegPacket(64, 48, Qt::red));
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Grid(i)) << i;
        EXPECT_EQ(Grid(i)->objectName(), QStringLiteral("picture_grid_%1").arg(i));
        Deliver(Grid(i), red.get(), 0);
        ASSERT_TRUE(ShowsRed(Grid(i))) << i;
    }
    EXPECT_FALSE(m_panel.GetIndexGrid(4));
    m_panel.ClosePanel();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Ink(Grid(i)), 0) << i;
        EXPECT_TRUE(Grid(i)->Picture().isNull()) << i;
    }

    // A press selects a window, framed in the selection colour; the others are not.
    const QRgb frame = qRgb(0x2e, 0x8b, 0xe6);
    QTest::mouseClick(Grid(2), Qt::LeftButton, Qt::NoModifier, Grid(2)->rect().center());
    EXPECT_EQ(m_panel.GetSelectedIndex(), 2);
    for (int i = 0; i < 4; ++i) {
        const bool selected = Grid(i)->GetState() & PicturePanelGrid::kStateSelected;
        EXPECT_EQ(selected, i == 2) << i;
        EXPECT_EQ(Painted(Grid(i)).pixel(1, Grid(i)->height() / 2) == frame, i == 2) << i;
    }

    // Fewer windows: the extra ones go, the selection falls back to the first, which alone is not framed.
    const ZODUD::VideoPanelLayout* one = ZODUD::VideoPanelLayout::GetPredefinedLayout(1);
    ASSERT_TRUE(one);
    m_panel.SetGridLayout(*one);
    EXPECT_EQ(m_panel.GetGridCount(), 1);
    EXPECT_FALSE(m_panel.GetIndexGrid(1));
    EXPECT_EQ(m_panel.GetSelectedIndex(), 0);
    EXPECT_FALSE(Grid(0)->GetState() & PicturePanelGrid::kStateSelected);
    m_panel.SetGridLayout(*ZODUD::VideoPanelLayout::GetPredefinedLayout(9));
    EXPECT_EQ(m_panel.GetGridCount(), 9);
    EXPECT_EQ(Grid(8)->objectName(), QStringLiteral("picture_grid_8"));
}

TEST_F(PictureViewerPanelTest, TheContentLeavesTheLinesOfItsWindow)
{
    // 2 x 2: the right column and the bottom row draw the panel's outer line as well.
    const struct
    {
        int grid;
        bool selected;
        QMargins inset; // left, top, right, bottom, from the window's rectangle
    } rows[] = {
        {0, false, {1, 1, 0, 0}}, {1, false, {1, 1, 1, 0}}, {2, false, {1, 1, 0, 1}},
        {3, false, {1, 1, 1, 1}}, {0, true, {2, 2, 2, 2}},  {3, true, {2, 2, 2, 2}},
    };
    for (const auto& row : rows) {
        PicturePanelGrid* grid = Grid(row.grid);
        grid->SetState(PicturePanelGrid::kStateSelected, row.selected);
        EXPECT_EQ(grid->GetContentRect(), grid->rect().marginsRemoved(row.inset))
            << row.grid << (row.selected ? " selected" : "");
        grid->SetState(PicturePanelGrid::kStateSelected, false);
    }

    // What is drawn stays inside the content: a picture fills it and leaves the lines.
    RefPtr<CPacket> red(MakeJpegPacket(400, 300, Qt::red));
    PicturePanelGrid* grid = Grid(3);
    Deliver(grid, red.get(), 0);
    const QImage image = Painted(grid);
    EXPECT_EQ(image.pixel(0, grid->height() / 2), qRgb(0x50, 0x50, 0x50)) << "the left line";
    EXPECT_EQ(image.pixel(grid->width() - 1, grid->height() / 2), qRgb(0x50, 0x50, 0x50)) << "the outer line";
}
