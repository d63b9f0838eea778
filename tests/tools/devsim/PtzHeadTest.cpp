// The simulator's PTZ head on a clock the test moves: moves until their stop, presets, tours in order with
// their dwell, the line scan between its borders, patrols replayed.
#include "PtzHead.h"

#include "VAZavu/JXPtzCommand.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
constexpr int kSpeed = 4;

class PtzHeadTest : public ::testing::Test
{
protected:
    PtzHeadTest() : m_head([this] { return m_nowMs; }) {}
    void Wait(int64_t ms) { m_nowMs += ms; }
    // For a plain move the speed goes in the third argument; the last one tells press (false) from
    // release (true).
    bool Press(int command, int speed = kSpeed) { return m_head.Command(command, 0, speed, 0, false); }
    bool Release(int command) { return m_head.Command(command, 0, kSpeed, 0, true); }
    // Moves the head to a pan by turning right from where it is.
    void TurnRight(int64_t ms)
    {
        ASSERT_TRUE(Press(JXPTZ_RIGHT));
        Wait(ms);
        ASSERT_TRUE(Release(JXPTZ_RIGHT));
    }

    // Declared before m_head so that the clock already has its value if the head reads it while
    // being built.
    int64_t m_nowMs = 1000;
    PtzHead m_head;
};
} // namespace

TEST_F(PtzHeadTest, HoldingAMoveForASecondTurnsAtItsSpeedAndTheStopHolds)
{
    struct Case
    {
        int command;
        double pan;
        double tilt;
        double zoom;
    };
    // speed 4: 20 degrees a second, zoom 2 steps a second
    const Case cases[] = {
        {JXPTZ_UP, 0, 10, 1},     {JXPTZ_DOWN, 0, 50, 1},    {JXPTZ_LEFT, 340, 30, 1},
        {JXPTZ_RIGHT, 20, 30, 1}, {JXPTZ_ZOOM_IN, 0, 30, 3}, {JXPTZ_RIGHT_DOWN, 20, 50, 1},
    };
    for (const Case& c : cases) {
        // A new head per case starts at pan 0, tilt 30 and zoom 1, so the expected values don't
        // add up from row to row. Up lowers the tilt from 30 to 10, and left wraps from 0 to 340.
        PtzHead head([this] { return m_nowMs; });
        // Diagonal moves take a speed for both axes, so JXPTZ_RIGHT_DOWN changes pan and tilt by
        // 20 degrees each.
        ASSERT_TRUE(head.Command(c.command, c.command >= JXPTZ_LEFT_UP ? kSpeed : 0, kSpeed, 0, false));
        Wait(1000);
        ASSERT_TRUE(head.IsMoving());
        ASSERT_TRUE(head.Command(c.command, 0, kSpeed, 0, true));
        // A second after the release shows that the stop holds: a head still turning would be 20
        // degrees off.
        Wait(1000);
        const PtzHead::Position at = head.Now();
        EXPECT_NEAR(at.pan, c.pan, 0.01) << c.command;
        EXPECT_NEAR(at.tilt, c.tilt, 0.01) << c.command;
        EXPECT_NEAR(at.zoom, c.zoom, 0.01) << c.command;
        EXPECT_FALSE(head.IsMoving()) << c.command;
    }
}

TEST_F(PtzHeadTest, LimitsHoldTiltAndZoomAndPanGoesRound)
{
    ASSERT_TRUE(Press(JXPTZ_UP, 8));
    Wait(10000);
    EXPECT_DOUBLE_EQ(m_head.Now().tilt, 0);
    // The upward move is still pressed here, so the two moves overlap and each needs its own
    // release below.
    ASSERT_TRUE(Press(JXPTZ_ZOOM_OUT, 8));
    Wait(10000);
    EXPECT_DOUBLE_EQ(m_head.Now().zoom, 1);
    ASSERT_TRUE(Release(JXPTZ_UP));
    ASSERT_TRUE(Release(JXPTZ_ZOOM_OUT));
    // 370 degrees right ends at 10
    TurnRight(18500);
    EXPECT_NEAR(m_head.Now().pan, 10, 0.01);
    EXPECT_FALSE(m_head.Command(77, 0, 0, 0, false)) << "an unknown command";
}

TEST_F(PtzHeadTest, APresetCalledBringsTheHeadBackAndHomeIsZero)
{
    TurnRight(1500); // pan 30
    ASSERT_TRUE(m_head.SetPreset(3, QStringLiteral("Gate")));
    TurnRight(2000); // pan 70
    ASSERT_NEAR(m_head.Now().pan, 70, 0.01);
    // The preset number goes where a move has its speed. The head is there at once, with no time
    // passing on the clock.
    ASSERT_TRUE(m_head.Command(JXPTZ_GOTO_PRESET, 0, 3, 0, false));
    EXPECT_NEAR(m_head.Now().pan, 30, 0.01);
    EXPECT_FALSE(m_head.Command(JXPTZ_GOTO_PRESET, 0, 4, 0, false)) << "no preset 4";
    EXPECT_FALSE(m_head.SetPreset(PtzHead::kHomePreset, QString())) << "the home preset is the device's";
    EXPECT_FALSE(m_head.SetPreset(256, QString()));
    ASSERT_TRUE(m_head.Command(JXPTZ_GOTO_PRESET, 0, PtzHead::kHomePreset, 0, false));
    EXPECT_NEAR(m_head.Now().pan, 0, 0.01);
    EXPECT_NEAR(m_head.Now().tilt, 30, 0.01);
    ASSERT_TRUE(m_head.DeletePreset(3));
    EXPECT_FALSE(m_head.Command(JXPTZ_GOTO_PRESET, 0, 3, 0, false));
}

TEST_F(PtzHeadTest, ATourVisitsItsPresetsInOrderForTheirDwellAndStops)
{
    // Indexed by preset number less one: preset 1 is at 10 degrees, preset 3 at 30.
    const double pans[] = {10, 20, 30};
    for (int i = 0; i < 3; ++i) {
        TurnRight(500); // 10 degrees each
        ASSERT_TRUE(m_head.SetPreset(i + 1, QString()));
    }
    // A stop starts with its preset and its dwell in seconds. The order 2, 1, 3 differs from the
    // preset numbers, so a tour that sorted its stops would fail. One round takes 2 + 1 + 1 = 4
    // seconds.
    ASSERT_TRUE(m_head.AddTourStop(1, {2, 2, 5}));
    ASSERT_TRUE(m_head.AddTourStop(1, {1, 1, 5}));
    ASSERT_TRUE(m_head.AddTourStop(1, {3, 1, 5}));
    EXPECT_FALSE(m_head.AddTourStop(1, {9, 1, 5})) << "no preset 9";
    EXPECT_FALSE(m_head.Command(JXPTZ_TOUR, 2, 0, kJXPtzTourStart, false)) << "no tour 2";

    ASSERT_TRUE(m_head.Command(JXPTZ_TOUR, 1, 0, kJXPtzTourStart, false));
    EXPECT_EQ(m_head.RunningTour(), 1);
    EXPECT_NEAR(m_head.Now().pan, pans[1], 0.01);
    Wait(1999);
    EXPECT_NEAR(m_head.Now().pan, pans[1], 0.01) << "preset 2 keeps its two seconds";
    Wait(1);
    EXPECT_NEAR(m_head.Now().pan, pans[0], 0.01);
    Wait(1000);
    EXPECT_NEAR(m_head.Now().pan, pans[2], 0.01);
    // This is 6.5 seconds after the start. The second round began at 4 s with preset 2 and went on
    // to preset 1 at 6 s, where it stays until 7 s.
    Wait(3500); // round again: 2, then 1 after two seconds
    EXPECT_NEAR(m_head.Now().pan, pans[0], 0.01);
    EXPECT_EQ(m_head.Visits(), (std::vector<int>{2, 1, 3, 2, 1}));

    ASSERT_TRUE(m_head.Command(JXPTZ_TOUR, 1, 0, kJXPtzTourStop, false));
    EXPECT_EQ(m_head.RunningTour(), 0);
    Wait(5000);
    EXPECT_NEAR(m_head.Now().pan, pans[0], 0.01) << "a stopped tour stays";
    EXPECT_EQ(m_head.Visits().size(), 5u);

    // a preset deleted leaves its tours; a tour emptied is gone
    ASSERT_TRUE(m_head.RemoveTourStop(1, 0));
    ASSERT_TRUE(m_head.DeletePreset(1));
    ASSERT_EQ(m_head.Tours().at(1).size(), 1u);
    EXPECT_EQ(m_head.Tours().at(1).front().preset, 3);
    ASSERT_TRUE(m_head.RemoveTourStop(1, 0));
    EXPECT_EQ(m_head.Tours().count(1), 0u);
}

TEST_F(PtzHeadTest, TheLineScanSweepsBetweenItsBordersOnly)
{
    TurnRight(1000); // 20
    // A border is set from wherever the head points at that moment, so the turns before these two
    // commands make them 20 and 60.
    ASSERT_TRUE(m_head.Command(JXPTZ_LINESCAN_LEFT, 1, 0, 0, false));
    TurnRight(2000); // 60
    ASSERT_TRUE(m_head.Command(JXPTZ_LINESCAN_RIGHT, 1, 0, 0, false));
    ASSERT_TRUE(m_head.Command(JXPTZ_LINESCAN_START, 1, 0, 0, false));
    // Start at the far ends so that the first sample replaces both.
    double low = 360;
    double high = 0;
    // Looks every 100 ms for ten seconds. A border counts as reached only if a sample falls within
    // 0.01 degrees of it, so the result depends on the sweep speed as well as on the borders.
    for (int i = 0; i < 100; ++i) {
        Wait(100);
        const double pan = m_head.Now().pan;
        low = std::min(low, pan);
        high = std::max(high, pan);
    }
    EXPECT_NEAR(low, 20, 0.01);
    EXPECT_NEAR(high, 60, 0.01);
    ASSERT_TRUE(m_head.Command(JXPTZ_LINESCAN_STOP, 1, 0, 0, false));
    const double stopped = m_head.Now().pan;
    Wait(1000);
    EXPECT_DOUBLE_EQ(m_head.Now().pan, stopped);
}

TEST_F(PtzHeadTest, ARecordedPatrolReplaysWhereTheCommandsLeftTheHead)
{
    ASSERT_TRUE(m_head.Command(JXPTZ_PATROL_RECORD_START, 2, 0, 0, false));
    EXPECT_EQ(m_head.RecordingPatrol(), 2);
    TurnRight(1000); // 0 -> 20 one second in
    Wait(1000);
    ASSERT_TRUE(m_head.Command(JXPTZ_PATROL_RECORD_STOP, 2, 0, 0, false));
    // Moves the head off 20 degrees, so that the 20 seen later must come from the replay.
    ASSERT_TRUE(m_head.Command(JXPTZ_GOTO_PRESET, 0, PtzHead::kHomePreset, 0, false));
    EXPECT_FALSE(m_head.Command(JXPTZ_PATROL_START, 3, 0, 0, false)) << "patrol 3 was never recorded";
    ASSERT_TRUE(m_head.Command(JXPTZ_PATROL_START, 2, 0, 0, false));
    Wait(500);
    // The recording holds where the head was at each command, not the turn between them: pan 0 at
    // the press, 20 at the release a second later. At 500 ms a replayed turn would already show
    // 10.
    EXPECT_NEAR(m_head.Now().pan, 0, 0.01);
    Wait(700);
    EXPECT_NEAR(m_head.Now().pan, 20, 0.01);
    ASSERT_TRUE(m_head.Command(JXPTZ_PATROL_STOP, 2, 0, 0, false));
    EXPECT_FALSE(m_head.IsMoving());
}

TEST_F(PtzHeadTest, ScansLightAndFocusCommandsAreKept)
{
    // Here the speed is the first argument, unlike in a plain move.
    ASSERT_TRUE(m_head.Command(JXPTZ_HSCAN_START, kSpeed, 0, 0, false));
    Wait(1000);
    EXPECT_NEAR(m_head.Now().pan, 20, 0.01);
    EXPECT_TRUE(m_head.Scanning());
    ASSERT_TRUE(m_head.Command(JXPTZ_HSCAN_STOP, 0, kSpeed, 0, false));
    EXPECT_FALSE(m_head.Scanning());
    ASSERT_TRUE(Press(JXPTZ_LIGHT));
    ASSERT_TRUE(Release(JXPTZ_LIGHT));
    // The release doesn't switch the light off.
    EXPECT_TRUE(m_head.LightOn());
    ASSERT_TRUE(m_head.Command(JXPTZ_AF_RESET, 0, 0, 0, false));
    ASSERT_TRUE(m_head.Command(JXPTZ_AUTO_FOCUS, 0, 0, 0, false));
    EXPECT_EQ(m_head.FocusResets(), 1);
    EXPECT_EQ(m_head.AutoFocusRuns(), 1);
}

TEST_F(PtzHeadTest, ABoxDrawnOnThePictureCentresAndZoomsTheHead)
{
    struct Case
    {
        // Corners run from 0 to 8192 across the picture, with the centre at 4096. Mode 0 only
        // centres, 1 also zooms in and 2 zooms out.
        int x1, y1, x2, y2, mode;
        double pan, tilt, zoom;
    };
    // 60 degrees across the picture at zoom 1, a 16:9 picture; the head starts at pan 0, tilt 30
    const Case cases[] = {
        {4096, 4096, 4096, 4096, 0, 0, 30, 1},        // a click on the centre changes nothing
        {6144, 4096, 6144, 4096, 0, 15, 30, 1},       // a click half way to the right edge
        {2048, 4096, 2048, 4096, 0, 345, 30, 1},      // ... and to the left edge: the pan wraps
        {4096, 4096, 6144, 6144, 1, 7.5, 34.21875, 4},// a quarter of the width, right and down: zoom in
        {4096, 4096, 6144, 6144, 2, 7.5, 34.21875, 1},// zoom out stops at zoom 1
        {0, 0, 8192, 0, 1, 0, 13.125, 1},             // the whole width: no zoom
    };
    for (const Case& c : cases) {
        PtzHead head([this] { return m_nowMs; });
        head.LocateBox(c.x1, c.y1, c.x2, c.y2, c.mode, 60);
        const PtzHead::Position at = head.Now();
        EXPECT_NEAR(at.pan, c.pan, 0.01) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_NEAR(at.tilt, c.tilt, 0.01) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_NEAR(at.zoom, c.zoom, 0.01) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_FALSE(head.IsMoving());
    }
    // zoomed in, the same box turns the head by a quarter as much and zooms out back to where it was
    PtzHead head([this] { return m_nowMs; });
    head.LocateBox(4096, 4096, 6144, 4096, 1, 60);
    head.LocateBox(4096, 4096, 6144, 4096, 2, 60);
    // At zoom 4 the picture spans 15 degrees, so the second box adds 1.875 to 7.5 and the pan ends
    // at 9.375. Only the zoom returns to its start.
    EXPECT_NEAR(head.Now().pan, 7.5 + 7.5 / 4, 0.01);
    EXPECT_NEAR(head.Now().zoom, 1, 0.01);
}
