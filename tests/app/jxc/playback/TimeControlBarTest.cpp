/*
 * Drives a shown time bar with mouse clicks, buttons and direct calls, and checks that its axis,
 * cursor, label and signal stay in step. Segments are kept per window number, and SelectWnd picks
 * whose list the axis draws and whose times SetCurTime accepts. Clicks, drags and SetCurTime move
 * the bar's time, while zoom and page decide whether the cursor can be seen at it. Segments are
 * added before SelectWnd, because choosing a window without a list leaves none chosen.
 */
#include "playback/timeline/TimeControlBar.h"
#include "playback/timeline/TimeCtrlCursor.h"
#include "playback/timeline/TimeCtrlInner.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
const QColor kNormal(Qt::green);
const QColor kResult(Qt::red);

// A shown bar of a width whose axis is 1200 pixels long.
struct ShownBar
{
    ShownBar()
    {
        bar.resize(1200 + 56 + 44, TimeControlBar::kHeight);
        bar.show();
        // EXPECT and not ASSERT, since gtest's fatal macros return from the function, which a
        // constructor does not allow
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&bar));
    }
    TimeControlBar bar;
};
} // namespace

TEST(TimeControlBarTest, AClickOnTheAxisPicksATimeAndSaysWhetherItIsRecorded)
{
    ShownBar shown;
    TimeControlBar& bar = shown.bar;
    QSignalSpy picked(&bar, &TimeControlBar::sigSelectTime);
    // no window shown: the cursor moves, nothing is reported
    QTest::mouseClick(bar.Axis(), Qt::LeftButton, Qt::NoModifier, QPoint(28 + 600, 49));
    EXPECT_EQ(picked.size(), 0);
    // 600 of 1200 pixels is half of the day's 86400 seconds
    EXPECT_EQ(bar.GetTime(), 43200);
    bar.AddSegments(3, {{3600, 7200, kNormal}});
    bar.SelectWnd(3, 3700);
    EXPECT_EQ(bar.GetCurWnd(), 3);
    EXPECT_EQ(bar.TimeLabel()->text(), QStringLiteral("01:01:40"));
    // the whole time shows, as painted in the label's own font
    const QLabel* label = bar.TimeLabel();
    for (const char* text : {"01:01:40", "00:00:00", "23:59:59", "12:00:58"})
        EXPECT_LE(label->fontMetrics().horizontalAdvance(QLatin1String(text)), label->contentsRect().width())
            << text;
    EXPECT_EQ(bar.Axis()->Drawn().size(), 1);
    // 5400 lies inside 3600 to 7200, so the flag is true; 36000 below lies outside. One pixel is
    // 72 seconds, hence the tolerance.
    QTest::mouseClick(bar.Axis(), Qt::LeftButton, Qt::NoModifier, bar.PointOf(5400));
    ASSERT_EQ(picked.size(), 1);
    EXPECT_NEAR(picked.last().at(0).toInt(), 5400, 72);
    EXPECT_TRUE(picked.last().at(1).toBool());
    QTest::mouseClick(bar.Axis(), Qt::LeftButton, Qt::NoModifier, bar.PointOf(36000));
    ASSERT_EQ(picked.size(), 2);
    EXPECT_FALSE(picked.last().at(1).toBool());
    EXPECT_NEAR(bar.Cursor()->x(), bar.PointOf(bar.GetTime()).x(), 1);
}

TEST(TimeControlBarTest, ZoomAndPagingFollowTheCursor)
{
    ShownBar shown;
    TimeControlBar& bar = shown.bar;
    bar.AddSegments(0, {{0, 86400, kNormal}});
    bar.SelectWnd(0, 0);
    bar.SetCurTime(0, 43200);
    auto* zoomIn = bar.findChild<QPushButton*>(QStringLiteral("btnZoomIn"));
    auto* zoomOut = bar.findChild<QPushButton*>(QStringLiteral("btnZoomOut"));
    auto* next = bar.findChild<QPushButton*>(QStringLiteral("btnNxtInterval"));
    auto* prev = bar.findChild<QPushButton*>(QStringLiteral("btnPrevInterval"));
    // findChild returns null for an unknown name, so the test stops before clicking
    ASSERT_TRUE(zoomIn && zoomOut && next && prev);
    QTest::mouseClick(zoomIn, Qt::LeftButton);
    // level 1: 43200 is the end of page 0
    EXPECT_EQ(bar.Axis()->GetZoomLevel(), 1);
    EXPECT_EQ(bar.Axis()->GetPage(), 0);
    EXPECT_EQ(bar.Cursor()->x(), 28 + 1200);
    // six clicks from level 1 go past the last level, which must hold at 5
    for (int i = 0; i < 6; ++i)
        QTest::mouseClick(zoomIn, Qt::LeftButton);
    EXPECT_EQ(bar.Axis()->GetZoomLevel(), 5);
    // pages are 12 minutes long here; noon is minute 720, the end of the page that starts at
    // minute 708, hence 11:48
    EXPECT_EQ(bar.Axis()->Labels().first(), QStringLiteral("11:48"));
    // paging away hides the cursor until the playing time comes onto the shown page
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(bar.GetPageOffset(), 1);
    EXPECT_FALSE(bar.Cursor()->isVisible());
    // 11:58:20 is still on the page before the shown one: the label follows, the cursor stays
    // hidden
    bar.SetCurTime(0, 43100);
    EXPECT_FALSE(bar.Cursor()->isVisible());
    EXPECT_EQ(bar.TimeLabel()->text(), QStringLiteral("11:58:20"));
    // 12:05:00 falls on the shown page, 12:00 to 12:12, so the cursor returns and the offset goes
    // back to 0
    bar.SetCurTime(0, 43500);
    EXPECT_TRUE(bar.Cursor()->isVisible());
    EXPECT_EQ(bar.GetPageOffset(), 0);
    for (int i = 0; i < 7; ++i)
        QTest::mouseClick(zoomOut, Qt::LeftButton);
    EXPECT_EQ(bar.Axis()->GetZoomLevel(), 0);
    // level 0 has a single page, so there is nothing to go back to
    QTest::mouseClick(prev, Qt::LeftButton);
    EXPECT_EQ(bar.Axis()->GetPage(), 0);
    // times outside the day and other windows are ignored
    const int before = bar.GetTime();
    bar.SetCurTime(0, -5);
    bar.SetCurTime(0, 86401);
    bar.SetCurTime(1, 100);
    EXPECT_EQ(bar.GetTime(), before);
}

TEST(TimeControlBarTest, WindowsKeepTheirListsAndAResultColourGoesAlone)
{
    ShownBar shown;
    TimeControlBar& bar = shown.bar;
    bar.AddSegments(0, {{100, 200, kNormal}});
    bar.AddSegments(1, {{300, 400, kNormal}});
    bar.SelectWnd(1, 0);
    bar.AddSegments(1, {{320, 330, kResult}});
    EXPECT_EQ(bar.Segments(1).size(), 2);
    // removal goes by colour, so the normal segment around 320 to 330 stays whole
    bar.RemoveSegments(1, kResult);
    EXPECT_EQ(bar.Segments(1), (TimeSegments{{300, 400, kNormal}}));
    EXPECT_EQ(bar.Axis()->Drawn(), (TimeSegments{{300, 400, kNormal}}));
    bar.SelectWnd(0, 150);
    EXPECT_EQ(bar.Axis()->Drawn(), (TimeSegments{{100, 200, kNormal}}));
    // the shown window forgotten, then filled again: drawn without choosing it anew
    bar.RemoveWnd(0);
    EXPECT_TRUE(bar.Axis()->Drawn().isEmpty());
    // the number stays chosen although its list is gone, which is why the next AddSegments is
    // drawn at once
    EXPECT_EQ(bar.GetCurWnd(), 0);
    bar.AddSegments(0, {{500, 600, kNormal}});
    EXPECT_EQ(bar.Axis()->Drawn(), (TimeSegments{{500, 600, kNormal}}));
    // a window without a list leaves none shown
    bar.SelectWnd(7, 100);
    EXPECT_EQ(bar.GetCurWnd(), -1);
    EXPECT_EQ(bar.TimeLabel()->text(), QStringLiteral("00:00:00"));
    // refused in turn: an end before its start, a negative start, an end past 86400
    bar.AddSegment(4, 10, 5, kNormal);
    bar.AddSegment(4, -1, 5, kNormal);
    bar.AddSegment(4, 10, 86401, kNormal);
    EXPECT_TRUE(bar.Segments(4).isEmpty());
    // -1 is no single window: window 1 held its segment until here and loses it too
    bar.RemoveWnd(-1);
    EXPECT_TRUE(bar.Segments(1).isEmpty());
}

TEST(TimeControlBarTest, DraggingTheCursorReportsEveryMoveAndHoldsThePlayingTime)
{
    ShownBar shown;
    TimeControlBar& bar = shown.bar;
    bar.AddSegments(0, {{0, 86400, kNormal}});
    bar.SelectWnd(0, 0);
    QSignalSpy picked(&bar, &TimeControlBar::sigSelectTime);
    TimeCtrlCursor* cursor = bar.Cursor();
    QTest::mousePress(cursor, Qt::LeftButton, Qt::NoModifier, QPoint(1, 10));
    EXPECT_TRUE(cursor->IsDragging());
    for (int step = 1; step <= 3; ++step) {
        // the local point stays at (1, 10) and only the global one moves; a move names no button
        // as its cause, the held left one goes into the buttons state
        QMouseEvent move(QEvent::MouseMove, QPoint(1, 10), cursor->mapToGlobal(QPoint(1 + 100 * step, 10)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(cursor, &move);
    }
    EXPECT_EQ(picked.size(), 3);
    const int dragged = bar.GetTime();
    // a playing time that arrives during the drag must not pull the cursor away, so its place is
    // compared with the time saved before
    bar.SetCurTime(0, 10);
    EXPECT_NEAR(bar.Cursor()->x(), bar.PointOf(dragged).x(), 1);
    QTest::mouseRelease(cursor, Qt::LeftButton, Qt::NoModifier, QPoint(1, 10));
    EXPECT_FALSE(cursor->IsDragging());
}
