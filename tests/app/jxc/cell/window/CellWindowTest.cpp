// The cell window driven as an operator would: mouse events at the places the buttons and cells are
// painted, delivered through the window system layer (so that a cell's drag runs as a real drag).
#include "CellWindow.h"

#include "../livekind/SampleLiveCell.h"
#include "../livekind/SampleLiveCtrl.h"

#include "support/DevsimLauncher.h"
#include "support/DevsimSuite.h"
#include "support/EventLoopWait.h"
#include "support/TempDataDir.h"
#include "support/WindowDrag.h"

#include "Plimsa/RenderView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {
constexpr int kChannels = 16;
constexpr int kWaitMs = 15000;

class CellWindowTest : public DevsimSuite<CellWindowTest>
{
public:
    static QStringList DevsimArguments() { return DevsimLauncher::NvrArguments(kChannels); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_devsim && s_devsim->IsRunning());
        window = std::make_unique<CellWindow>(kChannels, [](int channel) {
            return s_devsim->DeviceUrl() + QStringLiteral("mode=real&idc=%1&ids=2").arg(channel);
        });
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        handle = window->windowHandle();
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override { window.reset(); }

    static bool WaitFor(const std::function<bool()>& done) { return RunEventLoopUntil(done, kWaitMs); }
    // The centre of a widget as painted, in the window's coordinates.
    QPoint At(const QWidget* widget, QPoint inside = QPoint(-1, -1)) const
    {
        const QPoint local = inside.x() < 0 ? widget->rect().center() : inside;
        return widget->mapTo(window.get(), local);
    }
    void Click(const QWidget* widget)
    {
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, At(widget));
        QTest::qWait(30);
    }
    void DoubleClick(const QWidget* widget)
    {
        QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier, At(widget));
        QTest::qWait(30);
    }
    SampleLiveCell* CellAt(int index) const { return window->Panel()->LiveCell(index); }
    bool AllPagePlaying() const
    {
        for (Cell* cell : window->Panel()->GetPageCells()) {
            auto* live = static_cast<SampleLiveCell*>(cell);
            if (!live->IsPlaying() || !live->GetRenderView(0)->HasPicture())
                return false;
        }
        return true;
    }
    QList<int> PlayingChannels() const
    {
        QList<int> channels;
        for (int i = 0; i < window->Panel()->GetCellCount(); ++i)
            if (CellAt(i)->IsPlaying())
                channels << static_cast<int>(CellAt(i)->Ctrl()->GetChannelRef()->channelIndex);
        return channels;
    }

    TempDataDir dir;
    std::unique_ptr<CellWindow> window;
    QWindow* handle = nullptr;
};
} // namespace

TEST_F(CellWindowTest, SixteenChannelsPagingLayoutsMaximiseAndDragWithTheMouse)
{
    ASSERT_TRUE(WaitFor([this] { return AllPagePlaying() && window->Panel()->GetPageCells().size() == 16; }))
        << window->StatusText().toStdString();
    EXPECT_EQ(PlayingChannels().size(), 16);

    // layout 4: four pages, the first page's four channels play
    Click(window->LayoutButton(4));
    EXPECT_EQ(window->Panel()->GetPageCount(), 4);
    ASSERT_TRUE(WaitFor([this] {
        return PlayingChannels() == QList<int>({1, 2, 3, 4});
    })) << window->StatusText().toStdString();
    Click(window->NextButton());
    EXPECT_EQ(window->Panel()->GetCurrentPage(), 2);
    ASSERT_TRUE(WaitFor([this] {
        return PlayingChannels() == QList<int>({5, 6, 7, 8}) && AllPagePlaying();
    })) << window->StatusText().toStdString();
    Click(window->PrevButton());
    ASSERT_TRUE(WaitFor([this] { return PlayingChannels() == QList<int>({1, 2, 3, 4}); }));

    // a merged layout: six cells, the big ones first
    Click(window->LayoutButton(1007));
    ASSERT_TRUE(WaitFor([this] {
        return PlayingChannels() == QList<int>({1, 2, 3, 4, 5, 6}) && AllPagePlaying();
    })) << window->StatusText().toStdString();
    EXPECT_GT(CellAt(0)->width(), 2 * CellAt(2)->width());

    // maximise the second cell with a double-click, then restore it
    Click(window->LayoutButton(4));
    SampleLiveCell* second = CellAt(1);
    const QRect placed = second->geometry();
    DoubleClick(second);
    EXPECT_TRUE(second->TestState(CELL_STATE_MAXIMIZED));
    EXPECT_EQ(second->size(), window->Panel()->size() - QSize(4, 4));
    EXPECT_EQ(window->Panel()->GetSelectedIndex(), 1);
    DoubleClick(second);
    EXPECT_FALSE(second->TestState(CELL_STATE_MAXIMIZED));
    EXPECT_EQ(second->geometry(), placed);

    // drag cell 1 onto cell 4: they change places and keep their video
    SampleLiveCell* first = CellAt(0);
    SampleLiveCell* fourth = CellAt(3);
    const QPoint from = At(first);
    const QPoint to = At(fourth);
    WindowDrag::DragInWindow(handle, from, to);
    ASSERT_TRUE(WaitFor([first] { return first->GetIndex() == 3; })) << "the drop exchanged the cells";
    EXPECT_EQ(fourth->GetIndex(), 0);
    EXPECT_EQ(first->Ctrl()->GetChannelRef()->channelIndex, 1u) << "the video moved with its cell";
    EXPECT_EQ(window->Panel()->GetCellByIndex(0), fourth);
    ASSERT_TRUE(WaitFor([this] { return AllPagePlaying(); }));
}

// Arrow keys are the page's: the panel that holds the focus after a click passes them on and its selection
// stays, also while a cell is maximised.
TEST_F(CellWindowTest, AClickSelectsAndTheArrowKeysLeaveTheSelectionToThePage)
{
    Click(window->LayoutButton(9));
    ASSERT_EQ(window->Panel()->GetPageCells().size(), 9);

    // the keys reach the panel because the click gave it the focus, not because a test handed them to it
    Click(CellAt(4));
    EXPECT_EQ(window->Panel()->GetSelectedIndex(), 4);
    EXPECT_TRUE(CellAt(4)->TestState(CELL_STATE_SELECTED));
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Up, Qt::Key_Left, Qt::Key_Down}) {
        QTest::keyClick(handle, key);
        EXPECT_EQ(window->Panel()->GetSelectedIndex(), 4) << "after key " << key;
    }
    EXPECT_TRUE(CellAt(4)->TestState(CELL_STATE_SELECTED));

    DoubleClick(CellAt(7));
    ASSERT_TRUE(CellAt(7)->TestState(CELL_STATE_MAXIMIZED));
    QTest::keyClick(handle, Qt::Key_Right);
    EXPECT_EQ(window->Panel()->GetSelectedIndex(), 7);
    EXPECT_TRUE(CellAt(7)->TestState(CELL_STATE_MAXIMIZED));
}
