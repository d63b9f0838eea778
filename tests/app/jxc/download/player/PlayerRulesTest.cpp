// The local player's speed steps, position texts, slider arithmetic, buttons by state, and its playlist.
#include "download/player/PlayListWidget.h"
#include "download/player/PlayerRules.h"
#include "download/player/PlayerState.h"

#include "VAZavu/JXPlayer.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace PlayerRules;

// The speeds form one ladder: -8, -4, -2, 1, 2, 4, 8, with negative values for slow motion. Each
// pair is an input and its expected result. The ends stay where they are, -2 and 1 are neighbours,
// and 0 is left alone in both directions.
TEST(PlayerRules, SpeedSteps)
{
    const int faster[][2] = {{8, 8}, {4, 8}, {1, 2}, {-2, 1}, {-4, -2}, {-8, -4}, {0, 0}};
    for (const auto& c : faster)
        EXPECT_EQ(Faster(c[0]), c[1]) << c[0];
    const int slower[][2] = {{-8, -8}, {-4, -8}, {1, -2}, {2, 1}, {8, 4}, {-2, -4}, {0, 0}};
    for (const auto& c : slower)
        EXPECT_EQ(Slower(c[0]), c[1]) << c[0];
}

TEST(PlayerRules, LengthsAndTheSliderOverASpanWithGaps)
{
    // LengthText takes milliseconds and shows one second less: 600000 ms is 600 s, shown as
    // 00:09:59. Clock takes seconds and shows them exactly: 3725 = 3600 + 2 * 60 + 5.
    EXPECT_EQ(LengthText(600000), QStringLiteral("00:09:59"));
    EXPECT_EQ(LengthText(1200000), QStringLiteral("00:19:59"));
    EXPECT_EQ(Clock(3725), QStringLiteral("01:02:05"));
    // 10:00-10:10 and 11:00-11:10 make a span of 70 minutes; 50 % seeks to 10:35
    const int64_t span = 70 * 60000;
    // The offset counts the gap between recordings as well: 35 minutes after 10:00 lies between
    // the two files.
    EXPECT_EQ(SeekOffset(50, span), 35 * 60000);
    EXPECT_EQ(SliderPosition(0, span), 0);
    // The end of the span maps to 99, not 100, while its middle still gives 50.
    EXPECT_EQ(SliderPosition(span, span), 99);
    EXPECT_EQ(SliderPosition(span / 2, span), 50);
    EXPECT_EQ(SliderPosition(500, 1000), 0) << "a span of a second has no position";
}

TEST(PlayerRules, ButtonsByState)
{
    const int all = Snap | Slower_ | Play | Pause | Stop | Faster_;
    EXPECT_EQ(EnabledButtons(StateIdle, 1), 0);
    EXPECT_EQ(EnabledButtons(StateStopped, 1), 0);
    EXPECT_EQ(EnabledButtons(StateReady, 1), Play) << "mode 1: only play before playing";
    EXPECT_EQ(EnabledButtons(StateReady, 0), Play | Stop);
    // Playing enables everything but play. Pausing also takes away both speed buttons, and pause
    // gives way to play.
    EXPECT_EQ(EnabledButtons(StatePlaying, 1), all & ~Play);
    EXPECT_EQ(EnabledButtons(StatePaused, 1), Snap | Play | Stop);
    EXPECT_TRUE(PauseShown(StatePlaying));
    EXPECT_FALSE(PauseShown(StatePaused));
}

TEST(PlayerRules, ThePollReadsThePositionOnlyWhileThePlayerRunsAndRepaintsAHeldPicture)
{
    // Without the started bit nothing is read, even when a picture is held. A pause bit also wins
    // over held. Held asks for a repaint only on a started, unpaused player, and the playing bit
    // is not required for reading.
    const struct
    {
        uint32_t state;
        Poll poll;
    } cases[] = {
        {0, Poll::Skip},
        {JXPLAYER_STATE_HELD, Poll::Skip},
        {JXPLAYER_STATE_STARTED | JXPLAYER_STATE_PAUSED | JXPLAYER_STATE_PAUSED_ALT, Poll::Skip},
        {JXPLAYER_STATE_STARTED | JXPLAYER_STATE_PAUSED_ALT | JXPLAYER_STATE_HELD, Poll::Skip},
        {JXPLAYER_STATE_STARTED | JXPLAYER_STATE_PLAYING, Poll::Read},
        {JXPLAYER_STATE_STARTED, Poll::Read},
        {JXPLAYER_STATE_STARTED | JXPLAYER_STATE_CONNECTING | JXPLAYER_STATE_HELD, Poll::RefreshAndRead},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PollFor(c.state), c.poll) << std::hex << c.state;
}

TEST(PlayList, TextsFlagsAndTheDeleteButton)
{
    EXPECT_EQ(JXPlayListItemDelegate::ElideName(QString(38, QLatin1Char('a')), 190),
              QString(38, QLatin1Char('a')));
    // At width 190, 38 characters still fit. One more cuts the name to its first 28 plus three
    // dots, not merely by the excess.
    EXPECT_EQ(JXPlayListItemDelegate::ElideName(QString(39, QLatin1Char('a')), 190),
              QString(28, QLatin1Char('a')) + QStringLiteral("..."));
    EXPECT_EQ(JXPlayListItemDelegate::FormatSize(1024), QStringLiteral("1024.0 B"));
    // The unit changes only above 1024. The digits after the point are the bytes left over, not a
    // decimal fraction: 1025 = 1024 + 1 gives 1.1, and 1536 = 1024 + 512 gives 1.512.
    EXPECT_EQ(JXPlayListItemDelegate::FormatSize(1025), QStringLiteral("1.1 KB"));
    EXPECT_EQ(JXPlayListItemDelegate::FormatSize(1536), QStringLiteral("1.512 KB"));
    EXPECT_EQ(JXPlayListItemDelegate::FormatSize(3221225472u), QStringLiteral("3.0 GB"));
    const QDateTime end(QDate(2026, 1, 2), QTime(10, 10, 0));
    // Without a valid start only the end's time is shown; with one, the date appears once, in
    // front.
    EXPECT_EQ(JXPlayListItemDelegate::FormatTimeRange(QDateTime(), end), QStringLiteral("10:10:00"));
    EXPECT_EQ(JXPlayListItemDelegate::FormatTimeRange(end.addSecs(-600), end),
              QStringLiteral("2026/01/02 10:00:00_10:10:00"));

    PlayListWidget list;
    list.resize(240, 300);
    for (int i = 0; i < 3; ++i)
        list.AddItem(uint64_t(100 + i), QStringLiteral("file %1").arg(i), end.addSecs(-600), end, 2048);
    EXPECT_EQ(list.GetItemId(2), 102u);
    // A row that does not exist answers 0, so an item with id 0 could not be told from a missing
    // one.
    EXPECT_EQ(list.GetItemId(7), 0u);
    list.SetItemFlag(1, 3, true);
    // The second argument is a bit number, not a mask: bit 3 gives 1 << 3 = 8.
    EXPECT_EQ(list.GetItemFlags(list.item(1)), 8u);
    list.SetItemFlag(1, 17, true);
    EXPECT_EQ(list.GetItemFlags(list.item(1)), 8u) << "bits above 16 change nothing";
    list.SetItemFlag(1, 3, false);
    EXPECT_EQ(list.GetItemFlags(list.item(1)), 0u);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QSignalSpy deleted(&list, &PlayListWidget::deleteItem);
    const QRect row = list.visualItemRect(list.item(2));
    // The delegate supplies the delete button's place within the row, so the mouse events go to
    // the list's viewport at that point. The list must be on screen first, for its rows to have
    // their final places.
    const QPoint button = JXPlayListItemDelegate::DeleteRect(row).center();
    QTest::mousePress(list.viewport(), Qt::LeftButton, Qt::NoModifier, button);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::NoModifier, button);
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted.first().at(0).toModelIndex().row(), 2);
    EXPECT_EQ(list.count(), 3) << "the listener removes rows";
}
