/*
 * Drives a CellPanel as its users do, by calls, by mouse, key and drop events and by menu signals,
 * and checks the geometry, state flags and signals that follow. SetSplitLayout comes first in the
 * tests because it creates the cells that they then reach through Probe or GetCellByIndex. The
 * fixture gives the panel a fixed size, so cell rectangles can be written as plain numbers. Time
 * comes from g_now, which only DoubleClick moves on, so click timing does not depend on the speed
 * of the machine.
 */
#include "ProbeCells.h"

#include "cell/panel/CellPanelMenu.h"

#include "Dovrel/VMSDBG.h"
#include "JXBase/JXClock.h"
#include "support/TempDataDir.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {
// In milliseconds. It is not set back between tests and only grows, so time never runs backwards
// for the code under test.
int64_t g_now = 1000000;
int64_t FakeNow()
{
    return g_now;
}

// Records the keys that reach the panel's host.
class KeyProbe : public QObject
{
public:
    QList<int> keys;

protected:
    // Installed on the host, it sees the key presses that the panel left unaccepted, since Qt
    // offers those to the parent widget.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys.append(static_cast<QKeyEvent*>(event)->key());
        // False lets the host handle the event as usual after it was recorded.
        return false;
    }
};

// A panel in its host, shown at a fixed size, on a fresh data folder (the panel logs there).
class CellPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        JXSetTickSource(&FakeNow);
        // The 804 by 604 leave 800 by 600 inside an edge of 2 pixels. One cell is then QRect(2, 2,
        // 800, 600), and the cells of layout 4 are 400 by 300, starting at 2 or 402 across and 2
        // or 302 down.
        host.resize(804, 604);
        auto* layout = new QHBoxLayout(&host);
        // Without this the style's margins would make the panel smaller than its host, and the
        // rectangles in the tests would not fit.
        layout->setContentsMargins(0, 0, 0, 0);
        panel = new ProbePanel(&host);
        layout->addWidget(panel);
        host.show();
        // The layout gives the panel its size once the host is shown, so the size is checked only
        // after this wait.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        ASSERT_EQ(panel->size(), QSize(804, 604));
    }
    // FakeNow must not stay installed for the other suites of the same program.
    void TearDown() override { JXSetTickSource(nullptr); }

    void Press(Cell* cell, Qt::MouseButton button = Qt::LeftButton, QPoint pos = {20, 20})
    {
        QTest::mousePress(cell, button, Qt::NoModifier, pos);
        QTest::mouseRelease(cell, button, Qt::NoModifier, pos);
    }
    // A double-click that comes `afterPressMs` after its press.
    void DoubleClick(Cell* cell, int64_t afterPressMs = 100)
    {
        // This real press is the one the double-click is timed from: the fake clock moves on by
        // afterPressMs between the two. The tests show 100 ms accepted and 400 ms refused.
        QTest::mousePress(cell, Qt::LeftButton, Qt::NoModifier, {20, 20});
        QTest::mouseRelease(cell, Qt::LeftButton, Qt::NoModifier, {20, 20});
        g_now += afterPressMs;
        // the double-click event alone: QTest would send a press before it
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(20, 20), cell->mapToGlobal(QPoint(20, 20)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cell, &click);
        QTest::mouseRelease(cell, Qt::LeftButton, Qt::NoModifier, {20, 20});
        // A second passes, so that the next press or double-click is not taken together with this
        // one.
        g_now += 1000;
    }
    void Drop(Cell* target, QObject* source, const QByteArray& text)
    {
        QMimeData mime;
        mime.setText(QString::fromUtf8(text));
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                        Qt::NoModifier);
        // Qt hands a drop only to the target of a drag it runs itself (the cell window's test drags for
        // real): here the panel's cell handling gets it directly
        panel->dropSource = source;
        // The panel has to take the event in all cases, also when it then does nothing with it, as
        // for a cell dropped on itself or a drop without a source.
        EXPECT_TRUE(panel->OnCellEvent(target, &drop));
    }

    // Declared before host so that it is destroyed after it: the panel goes with the host, while
    // the folder it logs to still exists.
    TempDataDir dir;
    QWidget host;
    // Owned by host, as its child.
    ProbePanel* panel = nullptr;
};
} // namespace

TEST_F(CellPanelTest, FirstLayoutCreatesShowsAndSelectsItsCells)
{
    QSignalSpy selected(panel, &CellPanel::sigCellSelected);
    QSignalSpy pages(panel, &CellPanel::sigPageInfoChanged);
    // The second argument is the page and the third the number of cells in use. On a new panel -1
    // for both gives page 1 and as many cells as the layout has.
    panel->SetSplitLayout(*GetSplitLayout(4), -1, -1);
    EXPECT_EQ(panel->GetCellsInUse(), 4);
    EXPECT_EQ(panel->GetPageCount(), 1);
    EXPECT_EQ(panel->GetCellCount(), 4);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].toInt(), 0);
    EXPECT_EQ(pages.count(), 0) << "page and page count stay 1";
    for (int i = 0; i < 4; ++i) {
        ProbeCell* cell = panel->Probe(i);
        EXPECT_TRUE(cell->shown);
        EXPECT_TRUE(cell->isVisible());
        EXPECT_EQ(cell->GetIndex(), i);
        // This takes the expected rectangle from the layout's own arithmetic, so the fixed numbers
        // after the loop check that arithmetic too.
        EXPECT_EQ(cell->geometry(),
                  GetSplitLayout(4)->GetPixelRect(panel->size(), *GetSplitLayout(4)->GetCellRect(i)));
    }
    // Cell 3 is in the second column and second row: 2 + 400 = 402 across and 2 + 300 = 302 down.
    EXPECT_EQ(panel->Probe(3)->geometry(), QRect(402, 302, 400, 300));
    EXPECT_TRUE(panel->Probe(0)->TestState(CELL_STATE_SELECTED));
}

TEST_F(CellPanelTest, PagesThroughMoreCellsThanTheLayoutHolds)
{
    QSignalSpy pages(panel, &CellPanel::sigPageInfoChanged);
    // Ten cells on layout 4 make three pages: cells 0 to 3, 4 to 7, and 8 and 9.
    panel->SetSplitLayout(*GetSplitLayout(4), -1, 10);
    EXPECT_EQ(panel->GetCellsInUse(), 10);
    EXPECT_EQ(panel->GetPageCount(), 3);
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages[0][1].toInt(), 3);
    EXPECT_EQ(panel->NextPage(), 2);
    // Turning the page selects the first cell of the new one: (2 - 1) * 4 = 4.
    EXPECT_EQ(panel->GetSelectedIndex(), 4);
    EXPECT_TRUE(panel->Probe(4)->shown);
    // The cells of the page that was left are kept and only hidden, so they can still be reached
    // by index.
    EXPECT_FALSE(panel->Probe(0)->shown);
    EXPECT_TRUE(panel->Probe(0)->TestState(CELL_STATE_HIDDEN));
    EXPECT_EQ(panel->NextPage(), 3);
    EXPECT_EQ(panel->GetSplitLayout().GetId(), 4) << "two cells left keep layout 4";
    // The last page is filled up to its layout: cells 10 and 11 exist although only ten are in
    // use.
    EXPECT_EQ(panel->GetCellCount(), 12);
    EXPECT_EQ(panel->NextPage(), 1) << "after the last page comes the first";
    pages.clear();
    EXPECT_EQ(panel->PrevPage(), 1);
    EXPECT_EQ(pages.count(), 0) << "before page 1 is page 1, and nothing changes";

    // Page 2 of layout 9 starts at cell 9, the only one left of ten. The page therefore takes
    // layout 1, and that cell gets the whole area.
    panel->SetSplitLayout(*GetSplitLayout(9), 2, 10);
    EXPECT_EQ(panel->GetCurrentPage(), 2);
    EXPECT_EQ(panel->GetSplitLayout().GetId(), 1);
    EXPECT_EQ(panel->GetPageCells().size(), 1);
    EXPECT_EQ(panel->GetPageCells()[0]->GetIndex(), 9);
    EXPECT_EQ(panel->GetPageCells()[0]->geometry(), QRect(2, 2, 800, 600));

    // The number of cells in use is capped at 128, whatever is asked for.
    panel->UpdatePageInfo(200);
    EXPECT_EQ(panel->GetCellsInUse(), 128);
}

// The last page of 128 cells on layout 36 holds cells 108 to 143: it is filled like every other page,
// while GetCellByIndex hands out no cell above 127.
TEST_F(CellPanelTest, AShortLastPageOfALargeLayoutIsFilled)
{
    // Page 4 starts at 3 * 36 = 108. Twenty cells are left for it, too many for a smaller layout,
    // so it keeps 36 places, and 108 + 36 = 144 cells exist.
    panel->SetSplitLayout(*GetSplitLayout(36), 4, 128);
    EXPECT_EQ(panel->GetCurrentPage(), 4);
    EXPECT_EQ(panel->GetSplitLayout().GetId(), 36);
    EXPECT_EQ(panel->GetPageCells().size(), 36);
    EXPECT_EQ(panel->GetCellCount(), 144);
    EXPECT_EQ(panel->GetPageCells().first()->GetIndex(), 108);
    EXPECT_EQ(panel->GetPageCells().last()->GetIndex(), 143);
    for (const Cell* cell : panel->GetPageCells())
        EXPECT_FALSE(cell->TestState(CELL_STATE_HIDDEN)) << cell->GetIndex();
    // Cell 127 is at place 127 - 108 = 19 of the page.
    EXPECT_EQ(panel->GetCellByIndex(127), panel->GetPageCells().at(19));

    // The mask has to be set before the refused call, or its log line might not be written.
    VMSDBG_SetLevelMask(0x7fff, 7);
    // Cell 128 exists on this page, yet it is refused, and asking for creation adds nothing
    // either.
    EXPECT_EQ(panel->GetCellByIndex(128, true), nullptr);
    EXPECT_EQ(panel->GetCellCount(), 144);
    QFile log(VMSDBG_LogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << VMSDBG_LogPath().toStdString();
    // The refused index is 128; the dash belongs to the text of the message. The log is in this
    // test's own folder, so no earlier run can have written the line.
    EXPECT_TRUE(log.readAll().contains("bad grid index -128"));
}

TEST_F(CellPanelTest, GetCellByIndexCreatesOnlyWhenAsked)
{
    panel->SetSplitLayout(*GetSplitLayout(4), -1, -1);
    EXPECT_EQ(panel->GetCellByIndex(5, false), nullptr);
    EXPECT_EQ(panel->GetCellCount(), 4);
    // Asking for cell 5 also creates cell 4, because the list has no gaps: the count goes from 4
    // to 6.
    Cell* six = panel->GetCellByIndex(5, true);
    ASSERT_NE(six, nullptr);
    EXPECT_EQ(six->GetIndex(), 5);
    EXPECT_EQ(panel->GetCellCount(), 6);
    EXPECT_EQ(panel->GetCellByIndex(-1), nullptr);
}

TEST_F(CellPanelTest, SelectionClampsAndOneCellLayoutsShowNoFocusFrame)
{
    panel->SetSplitLayout(*GetSplitLayout(4), -1, -1);
    QSignalSpy selected(panel, &CellPanel::sigCellSelected);
    panel->SelectCell(2);
    EXPECT_TRUE(panel->Probe(2)->TestState(CELL_STATE_SELECTED));
    EXPECT_FALSE(panel->Probe(0)->TestState(CELL_STATE_SELECTED));
    panel->SelectCell(-5);
    EXPECT_EQ(panel->GetSelectedIndex(), 0);
    // An index past the end goes to cell 0, not to the last cell, just as a negative one does.
    panel->SelectCell(40);
    EXPECT_EQ(panel->GetSelectedIndex(), 0);
    // Each of the three calls sends the signal, also the last one, which left the selection at 0.
    EXPECT_EQ(selected.count(), 3);

    // Declared in the test, so it is destroyed before the host and takes itself out of the host's
    // children; the host does not delete it again.
    ProbePanel fresh(&host);
    fresh.SetSplitLayout(*GetSplitLayout(1), -1, -1);
    EXPECT_EQ(fresh.GetSelectedIndex(), 0);
    EXPECT_FALSE(fresh.Probe(0)->TestState(CELL_STATE_SELECTED));

    panel->SelectCell(0);
    ASSERT_TRUE(panel->Probe(0)->TestState(CELL_STATE_SELECTED));
    // Going from four cells to one has to clear a flag that is already set, while the selected
    // index stays 0.
    panel->SetSplitLayout(*GetSplitLayout(1), -1, -1);
    EXPECT_EQ(panel->GetSelectedIndex(), 0);
    EXPECT_FALSE(panel->Probe(0)->TestState(CELL_STATE_SELECTED)) << "no focus frame on a one-cell layout";
}

TEST_F(CellPanelTest, RequestsOfTheCells)
{
    panel->SetSplitLayout(*GetSplitLayout(4), -1, -1);
    QSignalSpy closed(panel, &CellPanel::sigSelCellClosed);
    Cell* cell = panel->GetCellByIndex(1);
    // The argument says which cell is meant, whichever cell asks; -1 stands for the selected one.
    EXPECT_FALSE(cell->SendRequest(CELL_REQ_IS_MAXIMIZED, 1).toBool());
    cell->SetState(CELL_STATE_MAXIMIZED, true);
    EXPECT_TRUE(cell->SendRequest(CELL_REQ_IS_MAXIMIZED, 1).toBool());
    // There is no cell 9 in the panel: the answer is false, and no cell is created for the
    // question.
    EXPECT_FALSE(cell->SendRequest(CELL_REQ_IS_MAXIMIZED, 9).toBool());
    EXPECT_FALSE(cell->SendRequest(CELL_REQ_IS_MAXIMIZED, -1).toBool()) << "the selected cell is 0";
    EXPECT_FALSE(cell->SendRequest(CELL_REQ_IS_PANEL_FULLSCREEN).toBool());

    EXPECT_EQ(cell->SendRequest(CELL_REQ_CELL_CLOSED, 1).toInt(), 0);
    EXPECT_EQ(closed.count(), 0) << "cell 1 is not the selected one";
    // Cell 1 sends this about cell 0. The index in the argument is compared with the selection,
    // not the sender, so the signal comes now.
    EXPECT_EQ(cell->SendRequest(CELL_REQ_CELL_CLOSED, 0).toInt(), 0);
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed[0][0].toInt(), 0);
    // An unknown request gives an invalid QVariant, which a caller can tell from an answer of
    // false or 0.
    EXPECT_FALSE(cell->SendRequest(4242).isValid());

    // Without a layout there is no cell to send the request, so the panel is asked directly; -1
    // must not lead to a cell that does not exist.
    ProbePanel empty(&host);
    EXPECT_FALSE(empty.OnCellRequest(CELL_REQ_IS_MAXIMIZED, -1).toBool()) << "no cell selected";
}

TEST_F(CellPanelTest, CloseAllReturnsToTheFirstOfOnePage)
{
    // Starting on page 3 means that closing has to reach the hidden cells of pages 1 and 2 as
    // well.
    panel->SetSplitLayout(*GetSplitLayout(4), 3, 10);
    ASSERT_EQ(panel->GetCurrentPage(), 3);
    QSignalSpy closeAll(panel, &CellPanel::sigCellCloseAll);
    panel->CloseAllCells();
    EXPECT_EQ(panel->GetCurrentPage(), 1);
    EXPECT_EQ(panel->GetPageCount(), 1);
    EXPECT_EQ(panel->GetSelectedIndex(), 0);
    EXPECT_EQ(closeAll.count(), 1);
    // Runs over all the cells created, those beyond the ten in use included: each is closed
    // exactly once.
    for (int i = 0; i < panel->GetCellCount(); ++i)
        EXPECT_EQ(panel->Probe(i)->closed, 1) << i;
    panel->SelectCell(2);
    panel->CloseSelectedCell();
    // One close came from CloseAllCells and one from CloseSelectedCell.
    EXPECT_EQ(panel->Probe(2)->closed, 2);
}

TEST_F(CellPanelTest, DoubleClickMaximisesRestoresAndFlips)
{
    panel->SetSplitLayout(*GetSplitLayout(4), -1, -1);
    ProbeCell* second = panel->Probe(1);
    // The clock moves on by 400 ms between press and double-click, which is too long.
    DoubleClick(second, 400);
    EXPECT_FALSE(second->TestState(CELL_STATE_MAXIMIZED))
        << "a double-click long after the press is not ours";

    const int showsBefore = second->showCalls;
    DoubleClick(second);
    EXPECT_TRUE(second->TestState(CELL_STATE_MAXIMIZED));
    EXPECT_EQ(second->geometry(), QRect(2, 2, 800, 600));
    EXPECT_TRUE(panel->IsFlipMode());
    EXPECT_EQ(second->showCalls, showsBefore + 1);
    // In flip mode the page info counts cells instead of pages: cell index 1 is the second of the
    // page's four.
    EXPECT_EQ(panel->GetPageInfo(), std::make_pair(2, 4));

    // the flip controls come with the mouse in a side quarter
    QTest::mouseMove(panel, {100, 300});
    // The panel is 804 wide, so a side quarter is 201 pixels: x = 5 lies in the left one and x =
    // 400 in neither. The events are sent directly, so the real mouse pointer does not matter.
    QMouseEvent side(QEvent::MouseMove, QPointF(5, 300), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &side);
    EXPECT_TRUE(panel->AreFlipControlsShown());
    auto* label = panel->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("2/4"));
    QMouseEvent middle(QEvent::MouseMove, QPointF(400, 300), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &middle);
    EXPECT_FALSE(panel->AreFlipControlsShown());

    auto* next = panel->findChild<QToolButton*>(QStringLiteral("m_btnNextCell"));
    auto* prev = panel->findChild<QToolButton*>(QStringLiteral("m_btnPrevCell"));
    ASSERT_TRUE(next && prev);
    // Flipping on puts cell 1 back in its place in the grid before cell 2 takes the whole area,
    // and the selection goes along.
    next->click();
    EXPECT_FALSE(second->TestState(CELL_STATE_MAXIMIZED));
    EXPECT_EQ(second->geometry(), QRect(402, 2, 400, 300));
    EXPECT_TRUE(panel->Probe(2)->TestState(CELL_STATE_MAXIMIZED));
    EXPECT_EQ(panel->GetSelectedIndex(), 2);
    // The first click reaches cell 3, the last of the page; further clicks change nothing, as
    // flipping does not wrap round.
    next->click();
    next->click();
    EXPECT_EQ(panel->GetSelectedIndex(), 3);
    next->click();
    EXPECT_EQ(panel->GetSelectedIndex(), 3) << "nothing after the page's last cell";
    // Three clicks lead from cell 3 back to cell 0, where flipping stops in the same way.
    for (int i = 0; i < 3; ++i)
        prev->click();
    EXPECT_EQ(panel->GetSelectedIndex(), 0);
    prev->click();
    EXPECT_EQ(panel->GetSelectedIndex(), 0);
    EXPECT_TRUE(panel->Probe(0)->TestState(CELL_STATE_MAXIMIZED));

    // A double-click on a maximised cell restores it and ends flip mode.
    DoubleClick(panel->Probe(0));
    EXPECT_FALSE(panel->Probe(0)->TestState(CELL_STATE_MAXIMIZED));
    EXPECT_FALSE(panel->IsFlipMode());
    EXPECT_EQ(panel->Probe(0)->geometry(), QRect(2, 2, 400, 300));

    // Eight cells make two pages, so that NextPage has a page to go to.
    panel->SetSplitLayout(*GetSplitLayout(4), -1, 8);
    panel->SelectCell(3);
    panel->ToggleMaximizeSelected();
    EXPECT_TRUE(panel->Probe(3)->TestState(CELL_STATE_MAXIMIZED));
    EXPECT_TRUE(panel->IsFlipMode());
    panel->NextPage();
    EXPECT_FALSE(panel->IsFlipMode()) << "a page change leaves flip mode";
}

TEST_F(CellPanelTest, PressesSelectAndAskForTheMenu)
{
    panel->SetSplitLayout(*GetSplitLayout(4), -1, -1);
    // The flag is set before the press because the menu is told the state of the cell that was
    // pressed.
    panel->Probe(2)->SetState(CELL_STATE_WORKING, true);
    // A right press first selects its cell and then asks for the menu, at the global position of
    // the press.
    Press(panel->Probe(2), Qt::RightButton);
    EXPECT_EQ(panel->GetSelectedIndex(), 2);
    EXPECT_EQ(panel->menus, 1);
    EXPECT_TRUE(panel->menuWorking);
    EXPECT_EQ(panel->menuAt, panel->Probe(2)->mapToGlobal(QPoint(20, 20)));
    Press(panel->Probe(1));
    EXPECT_EQ(panel->GetSelectedIndex(), 1);
    // Still one: a left press selects without asking for a menu.
    EXPECT_EQ(panel->menus, 1);
    EXPECT_TRUE(panel->hasFocus()) << "keys go to the panel after a click on a cell";
}

// Arrow keys are the page's: the panel changes nothing and passes them on, also while a cell is
// maximised. Escape outside full screen changes nothing either.
TEST_F(CellPanelTest, ArrowKeysGoOnToThePage)
{
    KeyProbe keys;
    host.installEventFilter(&keys);
    panel->SetSplitLayout(*GetSplitLayout(9), -1, -1);
    // Cell 4 is the middle of the three by three, with a neighbour on every side, so a move in any
    // direction would show. The press also gives the panel the focus.
    Press(panel->Probe(4));
    for (const int key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Escape}) {
        QTest::keyClick(panel, static_cast<Qt::Key>(key));
        EXPECT_EQ(panel->GetSelectedIndex(), 4) << key;
    }
    EXPECT_EQ(keys.keys, (QList<int>{Qt::Key_Right, Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Escape}));

    DoubleClick(panel->Probe(4));
    ASSERT_TRUE(panel->Probe(4)->TestState(CELL_STATE_MAXIMIZED));
    QTest::keyClick(panel, Qt::Key_Right);
    EXPECT_EQ(panel->GetSelectedIndex(), 4);
    EXPECT_TRUE(panel->Probe(4)->TestState(CELL_STATE_MAXIMIZED));
    EXPECT_EQ(keys.keys.last(), Qt::Key_Right);
}

TEST_F(CellPanelTest, DroppingACellOnAnotherExchangesThem)
{
    panel->SetSplitLayout(*GetSplitLayout(4), -1, -1);
    ProbeCell* one = panel->Probe(1);
    ProbeCell* three = panel->Probe(3);
    // Taken before the drop, as the exchange moves both cells.
    const QRect oneAt = one->geometry();
    const QRect threeAt = three->geometry();
    QSignalSpy exchanged(panel, &CellPanel::sigCellExchanged);
    QSignalSpy dropped(panel, &CellPanel::sigDataDropped);

    Drop(one, one, "{}");
    EXPECT_EQ(exchanged.count(), 0) << "a cell dropped on itself stays";

    // The source decides what a drop does: coming from another cell of the panel it is an
    // exchange, and its text is not passed on.
    Drop(three, one, "{'id':8770239}");
    ASSERT_EQ(exchanged.count(), 1);
    EXPECT_EQ(exchanged[0][0].toInt(), 1);
    EXPECT_EQ(exchanged[0][1].toInt(), 3);
    // The cell objects themselves change index and place, so the pointer `one` now finds its cell
    // at index 3.
    EXPECT_EQ(one->GetIndex(), 3);
    EXPECT_EQ(three->GetIndex(), 1);
    EXPECT_EQ(one->geometry(), threeAt);
    EXPECT_EQ(three->geometry(), oneAt);
    EXPECT_EQ(panel->GetCellByIndex(3), one) << "the list follows the indexes";
    EXPECT_EQ(dropped.count(), 0);

    // A source inside the program that is no cell, such as a tree: the target's index and the
    // unchanged text go out by signal.
    QObject tree;
    Drop(panel->Probe(2), &tree, R"({"srcType":1})");
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped[0][0].toInt(), 2);
    EXPECT_EQ(dropped[0][1].toString(), QStringLiteral(R"({"srcType":1})"));

    // Qt gives no source object for a drag that began in another program.
    Drop(panel->Probe(2), nullptr, "from another program");
    EXPECT_EQ(dropped.count(), 1) << "drops from other programs reach no page";
}

TEST_F(CellPanelTest, TheOnlyCellGoesFullScreenAndComesBack)
{
    panel->SetSplitLayout(*GetSplitLayout(1), -1, -1);
    ProbeCell* only = panel->Probe(0);
    // With a single cell there is nothing to maximise over, so the double-click makes the cell a
    // full-screen window of its own.
    DoubleClick(only);
    EXPECT_TRUE(only->TestState(CELL_STATE_FULLSCREEN));
    EXPECT_TRUE(only->isWindow());
    // The key goes to the cell, which is a window itself now, and not to the panel.
    QTest::keyClick(only, Qt::Key_Escape);
    EXPECT_FALSE(only->TestState(CELL_STATE_FULLSCREEN));
    EXPECT_EQ(only->parentWidget(), panel);
    EXPECT_EQ(only->geometry(), QRect(2, 2, 800, 600));

    DoubleClick(only);
    ASSERT_TRUE(only->isWindow());
    // The cell must come back under the panel here too; merely hidden, it would leave the panel
    // empty.
    only->close();
    EXPECT_FALSE(only->TestState(CELL_STATE_FULLSCREEN)) << "closing the window puts the cell back";
    EXPECT_EQ(only->parentWidget(), panel);
}

TEST_F(CellPanelTest, PanelFullScreenAndItsMenu)
{
    panel->SetSplitLayout(*GetSplitLayout(4), -1, -1);
    CellPanelMenu menu;
    panel->BindPanelMenu(&menu);
    QSignalSpy fullScreen(panel, &CellPanel::sigFullScreen);
    // The panel only passes the menu's wish on by signal and does not go full screen by itself.
    emit menu.sigFullScreen();
    EXPECT_EQ(fullScreen.count(), 1) << "the page decides";
    ASSERT_TRUE(menu.GetRequestCallback());

    panel->EnterPanelFullScreen(QRect(0, 0, 1024, 768));
    EXPECT_TRUE(panel->IsFullScreen());
    EXPECT_TRUE(panel->isWindow());
    EXPECT_TRUE(menu.GetRequestCallback()(CELL_REQ_IS_PANEL_FULLSCREEN, QVariant()).toBool());
    // Reckoned from the panel's real size, as a window system may give a window another size than
    // was asked for. {1, 1, 1, 1} is the place of cell 3.
    EXPECT_EQ(panel->Probe(3)->geometry(), GetSplitLayout(4)->GetPixelRect(panel->size(), {1, 1, 1, 1}));
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_FALSE(panel->IsFullScreen());
    EXPECT_EQ(panel->parentWidget(), &host);
    // Having the right parent is not enough: the panel must also be back in the host's layout, or
    // it would no longer follow the host's size.
    EXPECT_EQ(host.layout()->indexOf(panel), 0);

    panel->EnterPanelFullScreen();
    panel->close();
    EXPECT_FALSE(panel->IsFullScreen()) << "closing the full-screen panel puts it back";

    panel->SelectCell(1);
    emit menu.sigEnlargeWnd();
    EXPECT_TRUE(panel->Probe(1)->TestState(CELL_STATE_MAXIMIZED));
    // The menu knows no cell index, so it asks with -1, and cell 1 was selected above.
    EXPECT_TRUE(menu.GetRequestCallback()(CELL_REQ_IS_MAXIMIZED, -1).toBool());
    emit menu.sigEnlargeWnd();
    EXPECT_FALSE(panel->Probe(1)->TestState(CELL_STATE_MAXIMIZED));
    QSignalSpy closeAll(panel, &CellPanel::sigCellCloseAll);
    emit menu.sigCloseAllWnd();
    EXPECT_EQ(closeAll.count(), 1);
}
