// The panel with real players on the simulator: every cell of the page plays its channel; paging and
// layout changes stop the players of hidden cells and start those shown.
#include "CellFixture.h"
#include "livekind/SampleLiveCell.h"
#include "livekind/SampleLiveCtrl.h"

#include "Plimsa/RenderView.h"

#include "support/FilledHost.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {
class LivePanelTest : public CellFixture
{
protected:
    void SetUp() override
    {
        CellFixture::SetUp();
        ASSERT_TRUE(ShowFilledHost(host, panel, QSize(964, 724)));
    }
    void TearDown() override
    {
        host.reset();
        CellFixture::TearDown();
    }

    // Cells 0 ... n-1 get channels 1 ... n.
    void OpenChannels(int n)
    {
        for (int i = 0; i < n; ++i)
            panel->LiveCell(i)->SetLiveUrl(LiveUrl(i + 1), i + 1);
    }
    bool Shows(SampleLiveCell* cell) const
    {
        ZODUD::RenderView* view = cell->GetRenderView(0);
        return cell->IsPlaying() && view && view->HasPicture();
    }
    // What a cell shows, for failure messages.
    static std::string Describe(SampleLiveCell* cell)
    {
        ZODUD::RenderView* view = cell->GetRenderView(0);
        return QStringLiteral("playing=%1 view=%2 stopped=%3 picture=%4 status=[%5] packets=%6 errors=%7")
            .arg(cell->IsPlaying())
            .arg(view != nullptr)
            .arg(view && view->IsStopped())
            .arg(view && view->HasPicture())
            .arg(view ? view->StatusText() : QString())
            .arg(cell->MessageCount(JXPLAYER_MSG_PACKET))
            .arg(cell->MessageCount(JXPLAYER_MSG_STREAM_ERROR))
            .toStdString();
    }
    static std::string Names(const QList<int>& cells)
    {
        QStringList names;
        for (int cell : cells)
            names << QString::number(cell);
        return names.join(QLatin1Char(',')).toStdString();
    }
    // The cells whose players run, by index.
    QList<int> Playing() const
    {
        QList<int> playing;
        for (int i = 0; i < panel->GetCellCount(); ++i)
            if (panel->LiveCell(i)->Ctrl()->HasPlayer())
                playing << i;
        return playing;
    }
    static QList<int> Range(int first, int count)
    {
        QList<int> list;
        for (int i = first; i < first + count; ++i)
            list << i;
        return list;
    }
    QString ChannelOf(int cell) const
    {
        return QString::fromUtf8(panel->LiveCell(cell)->Ctrl()->Url())
            .section(QStringLiteral("idc="), 1)
            .section('&', 0, 0);
    }

    // A double-click on the video as a mouse gives it: press, release, then the double-click.
    static void DoubleClick(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, {30, 30});
        QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, {30, 30});
    }

    std::unique_ptr<QWidget> host;
    SampleLivePanel* panel = nullptr;
};
} // namespace

TEST_F(LivePanelTest, SixteenCellsPlaySixteenChannels)
{
    panel->SetSplitLayout(*GetSplitLayout(16), -1, -1);
    OpenChannels(16);
    ASSERT_TRUE(WaitFor([this] {
        for (int i = 0; i < 16; ++i)
            if (!Shows(panel->LiveCell(i)))
                return false;
        return true;
    })) << "every cell shows decoded video";
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(ChannelOf(i), QString::number(i + 1));
        const QSize picture = panel->LiveCell(i)->GetRenderView(0)->PictureSize();
        const QRect cell = panel->LiveCell(i)->geometry();
        EXPECT_LE(picture.width(), cell.width()) << "scaled to its cell";
        EXPECT_GT(picture.width(), cell.width() / 2);
    }
    // the key frames told the controllers the stream's size, on the GUI thread
    ASSERT_TRUE(WaitFor([this] { return panel->LiveCell(15)->Ctrl()->GetState()->videoWidth == 640; }));
    EXPECT_EQ(panel->LiveCell(15)->Ctrl()->GetState()->videoHeight, 360);
    EXPECT_GT(panel->LiveCell(3)->MessageCount(JXPLAYER_MSG_PACKET), 0);
}

TEST_F(LivePanelTest, PagingAndLayoutChangesStartAndStopTheRightPlayers)
{
    panel->SetSplitLayout(*GetSplitLayout(16), -1, -1);
    OpenChannels(16);
    ASSERT_TRUE(WaitFor([this] { return Playing() == Range(0, 16); }));

    // four on a page: the page's cells keep playing in order, the others stop
    panel->SetSplitLayout(*GetSplitLayout(4), -1, 16);
    EXPECT_EQ(panel->GetPageCount(), 4);
    EXPECT_EQ(Playing(), Range(0, 4));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(panel->GetPageCells()[i]->GetIndex(), i);
        EXPECT_EQ(ChannelOf(i), QString::number(i + 1));
    }
    panel->NextPage();
    ASSERT_TRUE(WaitFor([this] { return Playing() == Range(4, 4); }));
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(ChannelOf(i), QString::number(i + 1));
    ASSERT_TRUE(WaitFor([this] { return Shows(panel->LiveCell(7)); })) << Describe(panel->LiveCell(7));
    panel->SetPage(4, false);
    ASSERT_TRUE(WaitFor([this] { return Playing() == Range(12, 4); })) << Names(Playing());

    // back to sixteen: all play again, each its own channel
    panel->SetSplitLayout(*GetSplitLayout(16), 1, -1);
    ASSERT_TRUE(WaitFor([this] { return Playing() == Range(0, 16); }));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(ChannelOf(i), QString::number(i + 1));

    // nine with a short last page of seven cells (kept on layout 9)
    panel->SetSplitLayout(*GetSplitLayout(9), 2, 16);
    ASSERT_TRUE(WaitFor([this] { return Playing() == Range(9, 7); }));
    EXPECT_EQ(panel->GetSplitLayout().GetId(), 9);
}

TEST_F(LivePanelTest, ExchangedCellsKeepTheirVideo)
{
    panel->SetSplitLayout(*GetSplitLayout(4), -1, -1);
    OpenChannels(4);
    ASSERT_TRUE(WaitFor([this] { return Playing() == Range(0, 4); }));
    SampleLiveCell* one = panel->LiveCell(1);
    SampleLiveCell* three = panel->LiveCell(3);
    const QRect threeAt = three->geometry();
    panel->ExchangeCells(one, three);
    EXPECT_EQ(panel->LiveCell(3), one);
    EXPECT_EQ(one->geometry(), threeAt);
    EXPECT_EQ(ChannelOf(3), QStringLiteral("2")) << "the dragged cell's video moved to the target's place";
    EXPECT_EQ(ChannelOf(1), QStringLiteral("4"));
    EXPECT_EQ(Playing(), Range(0, 4)) << "nothing was stopped";
}

TEST_F(LivePanelTest, MaximiseAndRestoreKeepThePlayerAndScaleThePicture)
{
    panel->SetSplitLayout(*GetSplitLayout(4), -1, -1);
    OpenChannels(4);
    SampleLiveCell* cell = panel->LiveCell(2);
    ASSERT_TRUE(WaitFor([cell, this] { return Shows(cell); }));
    const QSize small = cell->GetRenderView(0)->PictureSize();
    DoubleClick(cell->GetRenderView(0));
    ASSERT_TRUE(cell->TestState(CELL_STATE_MAXIMIZED));
    EXPECT_EQ(cell->geometry(), QRect(2, 2, panel->width() - 4, panel->height() - 4));
    ASSERT_TRUE(WaitFor([cell, small] {
        return cell->GetRenderView(0)->PictureSize().width() > small.width();
    })) << "the pictures follow the maximised size";
    EXPECT_EQ(Playing(), Range(0, 4));

    // the mouse over the video near the panel's right side brings the flip buttons
    QWindow* window = host->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::mouseMove(window, panel->mapTo(host.get(), QPoint(panel->width() / 2, panel->height() / 2)));
    EXPECT_FALSE(panel->AreFlipControlsShown());
    QTest::mouseMove(window, panel->mapTo(host.get(), QPoint(panel->width() - 20, panel->height() / 2)));
    EXPECT_TRUE(panel->AreFlipControlsShown());

    DoubleClick(cell->GetRenderView(0));
    EXPECT_FALSE(cell->TestState(CELL_STATE_MAXIMIZED));
    ASSERT_TRUE(WaitFor([cell, small] { return cell->GetRenderView(0)->PictureSize() == small; }));
}

// Messages of a player reach its cell on the GUI thread; a closed cell hears nothing more.
TEST_F(LivePanelTest, PlayerMessagesStopWithTheCell)
{
    panel->SetSplitLayout(*GetSplitLayout(1), -1, -1);
    SampleLiveCell* cell = panel->LiveCell(0);
    cell->SetLiveUrl(LiveUrl(1), 1);
    ASSERT_TRUE(WaitFor([cell, this] { return Shows(cell); }));
    ASSERT_TRUE(WaitFor([cell] { return cell->MessageCount(JXPLAYER_MSG_PACKET) >= 2; }));
    cell->CloseCell();
    const int packets = cell->MessageCount(JXPLAYER_MSG_PACKET);
    QTest::qWait(2500); // more than one key-frame interval of the stream
    EXPECT_EQ(cell->MessageCount(JXPLAYER_MSG_PACKET), packets);
    EXPECT_FALSE(cell->TestState(CELL_STATE_WORKING));
}

// The stream switch answers the player's own result: a refusal is not turned into success.
TEST_F(LivePanelTest, SwitchStreamAnswersThePlayer)
{
    panel->SetSplitLayout(*GetSplitLayout(1), -1, -1);
    SampleLiveCell* cell = panel->LiveCell(0);
    EXPECT_EQ(cell->Ctrl()->SwitchStream(1), -9) << "no player";
    cell->SetLiveUrl(LiveUrl(2), 2);
    ASSERT_TRUE(WaitFor([cell, this] { return Shows(cell); }));
    EXPECT_EQ(cell->Ctrl()->SwitchStream(1), 0);
    ASSERT_TRUE(WaitFor([cell] { return cell->Ctrl()->GetState()->videoWidth == 1280; }));
    EXPECT_NE(cell->Ctrl()->SwitchStream(9), 0) << "the player refuses a stream the device has not";
    EXPECT_EQ(cell->Ctrl()->GetState()->streamType, 1);
}
