/*
 * Tests the base behaviour of a single Cell without a CellPanel: state flags, frame painting,
 * aspect rectangles, exchanging places and the start of a drag. The cells are ProbeCells, which
 * count or record the calls made to them, placed in plain widgets where a parent is needed. Mouse
 * moves are built by hand so that each one carries exactly the buttons the test means.
 */
#include "ProbeCells.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

TEST(Cell, StartsWithoutPlaceOrFlagsAndAcceptsDrops)
{
    ProbeCell cell;
    EXPECT_EQ(cell.GetIndex(), -1);
    EXPECT_EQ(cell.GetState(), 0u);
    EXPECT_EQ(cell.GetCellRect(), CellRect());
    EXPECT_TRUE(cell.acceptDrops());
    EXPECT_FALSE(cell.SendRequest(1001).isValid()) << "no panel: no answer";
}

TEST(Cell, HiddenFlagHidesAndEveryChangeIsAnnounced)
{
    QWidget parent;
    ProbeCell* cell = new ProbeCell(&parent);
    // A child counts as visible only while its parent is shown, so this has to come before the
    // checks of isVisible.
    parent.show();
    cell->show();
    cell->SetState(CELL_STATE_HIDDEN, true);
    EXPECT_FALSE(cell->isVisible());
    cell->SetState(CELL_STATE_HIDDEN, false);
    EXPECT_TRUE(cell->isVisible());
    // Taken after the changes of the hidden flag, so that only the two calls that follow are
    // counted.
    const int before = cell->stateChanges;
    cell->SetState(CELL_STATE_WORKING, true);
    cell->SetState(CELL_STATE_WORKING, true);
    EXPECT_EQ(cell->stateChanges, before + 2) << "announced even when nothing changed";
    // Given several flags, TestState is true as soon as one of them is set: here WORKING is and
    // BUSY is not.
    EXPECT_TRUE(cell->TestState(CELL_STATE_WORKING | CELL_STATE_BUSY));
    EXPECT_FALSE(cell->TestState(CELL_STATE_BUSY));
}

TEST(Cell, PaintsItsFrameAndHandsTheInsideToTheKind)
{
    ProbeCell cell;
    cell.resize(200, 100);
    cell.SetPanelBackground(QColor(10, 20, 30));
    cell.SetSplitterColor(QColor(200, 0, 0));
    cell.SetFocusColor(QColor(0, 200, 0));
    QImage image = cell.grab().toImage();
    // The inside starts at 1 and is 4 pixels smaller than the cell each way: 200 - 4 = 196 and 100
    // - 4 = 96.
    EXPECT_EQ(cell.drawnIn, QRect(1, 1, 196, 96));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(200, 0, 0));
    EXPECT_EQ(image.pixelColor(199, 50), QColor(200, 0, 0));
    EXPECT_EQ(image.pixelColor(100, 50), QColor(10, 20, 30));
    cell.SetState(CELL_STATE_SELECTED, true);
    image = cell.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 99), QColor(0, 200, 0))
        << "the selected cell is framed in the focus colour";
}

TEST(Cell, AspectRectangles)
{
    struct Case
    {
        QSize cell;
        float ratio;
        QRect expected;
    };
    // The inner area is 2 pixels smaller than the cell and starts at 1. At 16:9 in 400 by 400, 398
    // / 1.778 gives a height of 223 and a top of 1 + (398 - 223) / 2 = 88. A ratio equal to the
    // cell's own, or one that is not a number, fills the whole inner area.
    const Case cases[] = {
        {{400, 400}, 16.0f / 9.0f, {1, 88, 398, 223}},
        {{400, 200}, 1.0f, {101, 1, 198, 198}},
        {{400, 200}, 2.0f, {1, 1, 398, 198}},
        {{400, 200}, std::nanf(""), {1, 1, 398, 198}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cell::AspectRect(c.cell, c.ratio), c.expected) << c.ratio;
}

TEST(Cell, MaximiseSwapAndRequests)
{
    QWidget panel;
    panel.resize(800, 600);
    ProbeCell* a = new ProbeCell(&panel);
    ProbeCell* b = new ProbeCell(&panel);
    a->ShowMaximized(panel.size());
    // An edge of 2 pixels stays free on each side: 800 - 4 = 796 and 600 - 4 = 596.
    EXPECT_EQ(a->geometry(), QRect(2, 2, 796, 596));
    EXPECT_TRUE(a->TestState(CELL_STATE_MAXIMIZED));

    a->SetIndex(1);
    a->SetCellRect({1, 0, 1, 1});
    b->SetIndex(3);
    b->SetCellRect({1, 1, 1, 1});
    // Index and place in the grid change hands together, so they still belong to each other
    // afterwards.
    a->SwapPlaces(b);
    EXPECT_EQ(a->GetIndex(), 3);
    EXPECT_EQ(a->GetCellRect(), CellRect({1, 1, 1, 1}));
    EXPECT_EQ(b->GetIndex(), 1);

    a->SetRequestCallback(
        [](unsigned code, const QVariant& arg) { return QVariant(int(code) + arg.toInt()); });
    // The callback gets code and argument as sent, and its answer comes back unchanged: 1000 + 3.
    EXPECT_EQ(a->SendRequest(1000, 3).toInt(), 1003);
}

// The drag starts on the first move far enough from the first move with the button down, never when the
// cell is maximised or without the left button; a move with the button down sets the process-wide drag
// time to 50 ms (whatever another widget set meanwhile), a move without it leaves it.
TEST(Cell, DragStartsOnlyWithTheLeftButtonBeyondTheStartDistance)
{
    QWidget window;
    window.resize(400, 300);
    ProbeCell* cell = new ProbeCell(&window);
    cell->setGeometry(0, 0, 400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The distance depends on the platform, so the moves are reckoned from it.
    const int distance = QApplication::startDragDistance();
    auto move = [cell](QPoint pos, Qt::MouseButtons buttons) {
        QMouseEvent event(QEvent::MouseMove, pos, cell->mapToGlobal(pos), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(cell, &event);
    };
    // A value that no code would set by chance, so that any change shows.
    QApplication::setStartDragTime(1234);
    move({10, 10}, Qt::NoButton);
    move({10 + 3 * distance, 10}, Qt::NoButton);
    EXPECT_EQ(cell->drags, 0) << "no button";
    EXPECT_EQ(QApplication::startDragTime(), 1234);

    // The first move with the button down only marks the start; the distance is measured from
    // here.
    move({10, 10}, Qt::LeftButton);
    EXPECT_EQ(QApplication::startDragTime(), 50);
    EXPECT_TRUE(cell->IsDragPending());
    move({10 + distance / 2, 10}, Qt::LeftButton);
    EXPECT_EQ(cell->drags, 0) << "shorter than the start distance";
    // The distance counts from the first move at x = 10, not from the move before, which was only
    // about half of it away.
    move({10 + distance + 1, 10}, Qt::LeftButton);
    EXPECT_EQ(cell->drags, 1);
    EXPECT_FALSE(cell->IsDragPending());

    cell->SetState(CELL_STATE_MAXIMIZED, true);
    move({10, 10}, Qt::LeftButton);
    move({10 + 3 * distance, 10}, Qt::LeftButton);
    EXPECT_EQ(cell->drags, 1) << "a maximised cell does not drag";
    cell->SetState(CELL_STATE_MAXIMIZED, false);

    // A release before the distance is reached gives the pending drag up, so a later move cannot
    // start it.
    move({10, 10}, Qt::LeftButton);
    QTest::mouseRelease(cell, Qt::LeftButton, Qt::NoModifier, {10, 10});
    EXPECT_FALSE(cell->IsDragPending());
}
