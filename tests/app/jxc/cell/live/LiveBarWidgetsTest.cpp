// The bars' own widgets under real input events: the stitching slider's wheel and clicks, the instant
// playback bar's press, drag and release, the instant playback strip with its own files and player, and
// the recording indicator's clock; the tool bar's buttons paint their pictures as a style sheet's image
// would.
#include "cell/live/PreviewCell.h"
#include "cell/live/bars/BarButton.h"
#include "cell/live/bars/InstantPlayCtrlBar.h"
#include "cell/live/bars/InstantPlaybackBar.h"
#include "cell/live/bars/RecordDisplay.h"
#include "cell/live/bars/StitchingScale.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/live/bars/ToolBarRules.h"
#include "cell/live/bars/customslider.h"

#include "JXFSBase/CJXFileDesc.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPushButton>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QStyle>
#include <QToolButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {
void Wheel(QWidget* widget, int delta)
{
    const QPoint at = widget->rect().center();
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

TEST(LiveBarWidgetsTest, WheelNotchesAreReportedOnceTheWheelRests)
{
    customslider slider;
    slider.resize(400, 30);
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    QSignalSpy reported(&slider, &customslider::realValueChanged);
    const int start = slider.value();
    const int up = slider.UpStep();
    Wheel(&slider, 120);
    const int afterOne = slider.value();
    EXPECT_EQ(afterOne, start + up);
    QTest::qWait(100);
    Wheel(&slider, 120);
    QTest::qWait(100);
    Wheel(&slider, 120);
    QElapsedTimer rest;
    rest.start();
    EXPECT_EQ(reported.count(), 0) << "nothing while the wheel turns";
    ASSERT_TRUE(reported.wait(3000));
    EXPECT_GE(rest.elapsed(), customslider::kWheelRestMs - 50);
    QTest::qWait(600);
    EXPECT_EQ(reported.count(), 1) << "three notches, one report";

    // a click jumps to the pointer and reports at once; a value from the device reports nothing
    reported.clear();
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(12, 15));
    EXPECT_EQ(slider.value(), StitchingScale::kMinimum);
    ASSERT_GE(reported.count(), 1) << "at once";
    EXPECT_DOUBLE_EQ(reported.last().at(0).toDouble(), 1.0);
    const int clicked = reported.count();
    slider.SetRealValue(15);
    EXPECT_EQ(slider.value(), 7500);
    EXPECT_EQ(reported.count(), clicked);

    // on the 100 m mark a notch down goes 10 m down, to 90 m, by the step of the band below
    slider.setValue(StitchingScale::ValueForDistance(100));
    Wheel(&slider, -120);
    EXPECT_EQ(slider.value(), StitchingScale::ValueForDistance(90));
}

TEST(LiveBarWidgetsTest, AClickOnTheRulersMarkReportsItsDistanceAtAnyWidth)
{
    for (int width : {300, 480, 640}) {
        customslider slider;
        slider.resize(width, 30);
        slider.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
        QSignalSpy reported(&slider, &customslider::realValueChanged);
        // the "5" mark stands where the handle stands for 5 m
        const int x = QStyle::sliderPositionFromValue(slider.minimum(), slider.maximum(),
                                                      StitchingScale::BreakValue(1), width - 26) +
                      12;
        QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, 15));
        ASSERT_GE(reported.count(), 1) << width;
        EXPECT_DOUBLE_EQ(reported.last().at(0).toDouble(), 5.0) << width;
    }
}

TEST(LiveBarWidgetsTest, APressOnAStretchSeeksAndTheReleaseSeeksAgain)
{
    InstantPlayBar bar;
    bar.resize(180, 10);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // stretches 20 s after the begin time: x 0 is second 20
    bar.AddSegment(20, 100, 0);
    bar.AddSegment(110, 200, 0);
    QSignalSpy seeks(&bar, &InstantPlayBar::sigTimeSeeked);
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
    ASSERT_EQ(seeks.count(), 1);
    EXPECT_EQ(seeks.last().at(0).toInt(), 30);
    EXPECT_TRUE(bar.IsPressed());
    bar.SetValue(5);
    EXPECT_EQ(bar.GetValue(), 30) << "the player does not move the line while the button is held";
    QMouseEvent drag(QEvent::MouseMove, QPoint(40, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &drag);
    EXPECT_EQ(bar.GetValue(), 60);
    EXPECT_EQ(seeks.count(), 1) << "dragging only moves the line";
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(50, 5));
    ASSERT_EQ(seeks.count(), 2);
    EXPECT_EQ(seeks.last().at(0).toInt(), 70);
    EXPECT_FALSE(bar.IsPressed());

    // between the stretches nothing is sought
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(85, 5));
    EXPECT_EQ(seeks.count(), 2);
    bar.SetValue(150);
    EXPECT_EQ(bar.GetValue(), 150);
}

// The page's and the smart dialogs' form of the bar: a press only starts dragging, the release seeks, and
// each stretch paints in its own colour.
TEST(LiveBarWidgetsTest, TheSeekBarSeeksOnReleaseOnlyAndPaintsItsStretchesColours)
{
    InstantPlaybackBar bar;
    bar.resize(180, 10);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    bar.AddSegment(20, 100, QColor(Qt::green));
    bar.AddSegment(110, 200, QColor(Qt::blue));
    QSignalSpy seeks(&bar, &InstantPlaybackBar::onseeked);
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
    EXPECT_EQ(seeks.count(), 0);
    EXPECT_TRUE(bar.IsPressed());
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(50, 5));
    ASSERT_EQ(seeks.count(), 1);
    EXPECT_EQ(seeks.last().at(0).toInt(), 70);
    bar.SetValue(20);
    const QImage painted = bar.grab().toImage();
    EXPECT_EQ(painted.pixelColor(40, 5), QColor(Qt::green));
    EXPECT_EQ(painted.pixelColor(150, 5), QColor(Qt::blue));
    // emptied: no stretch is left to seek on
    bar.ClearSegments();
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(50, 5));
    EXPECT_EQ(seeks.count(), 1);
}

// The strip a page hands a replay to: it keeps a copy of the files as its stretches, seeks where the mouse
// is let go on them, and owns the player it is given (stopping it deletes it). Closed without a replay it
// only hides.
TEST(LiveBarWidgetsTest, TheInstantStripKeepsItsFilesAndEndsItsOwnPlayer)
{
    PreviewCell window;
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* strip = new InstantPlaybackControlBar(&window);
    window.SetInstantBar(strip);
    EXPECT_EQ(window.GetInstantBar(), strip);
    auto* play = strip->findChild<QPushButton*>(QStringLiteral("btnInstantPlay"));
    auto* close = strip->findChild<QPushButton*>(QStringLiteral("btnInstantClose"));
    ASSERT_TRUE(play && close);
    EXPECT_TRUE(play->isCheckable());

    // two files with a minute between them: the first starts the scale
    const QDateTime start(QDate(2026, 3, 2), QTime(10, 0));
    CJXFileDescList files;
    for (const auto& span : {std::make_pair(0, 60), std::make_pair(120, 300)}) {
        auto* file = new CJXFileDesc;
        file->SetTimeS(CJXTime::FromQDateTime(start.addSecs(span.first)));
        file->SetTimeE(CJXTime::FromQDateTime(start.addSecs(span.second)));
        files.Add(file);
    }
    strip->SetFileList(files);
    files.RemoveAll();
    EXPECT_EQ(strip->GetFileList().GetCount(), 2) << "the strip keeps its own copy";
    auto* bar = qobject_cast<InstantPlaybackBar*>(strip->ProgressBar());
    ASSERT_NE(bar, nullptr) << "the page's seek bar";
    EXPECT_EQ(bar->GetBegin(), 0);
    EXPECT_EQ(bar->GetEnd(), 300);

    window.ShowInstantPlayBar(true);
    ASSERT_TRUE(strip->isVisible());
    ASSERT_GT(bar->width(), 0);
    const QImage painted = bar->grab().toImage();
    EXPECT_EQ(painted.pixelColor(bar->width() / 10, bar->height() / 2), QColor(0x1d, 0x6d, 0xc3));
    // a press on the painted stretch only starts dragging; letting go seeks there
    QSignalSpy seeks(bar, &InstantPlayBar::sigTimeSeeked);
    const int x = bar->width() / 2;
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(x, 5));
    EXPECT_EQ(seeks.count(), 0);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(x, 5));
    ASSERT_EQ(seeks.count(), 1);
    EXPECT_EQ(seeks.last().at(0).toInt(), static_cast<int>(x / (double(bar->width()) / 300)));

    // the player handed over is the strip's: it follows it, and stopping ends and deletes it
    JXPLAYER player = nullptr;
    ASSERT_EQ(JXPlayerCreate(&player, window.CreatePlayerWnd(), nullptr), 0);
    ASSERT_NE(window.GetPlayerWnd(), nullptr);
    strip->SetPlayer(player);
    EXPECT_EQ(strip->GetPlayer(), player);
    EXPECT_TRUE(strip->IsRunning());
    EXPECT_TRUE(play->isChecked());
    strip->StopPlayer();
    EXPECT_EQ(strip->GetPlayer(), nullptr);
    EXPECT_FALSE(strip->IsRunning());
    uint32_t state = 0;
    EXPECT_NE(JXPlayerGetState(player, &state), 0) << "the player is gone";

    // no replay runs: the close button only hides the strip, which the window keeps for the next one
    QTest::mouseClick(close, Qt::LeftButton, Qt::NoModifier, close->rect().center());
    EXPECT_FALSE(strip->isVisible());
    EXPECT_FALSE(window.IsPlayback());
    EXPECT_EQ(window.GetInstantBar(), strip);

    // the page's strip without a player of its own leaves a window that replays by other means alone
    window.SetIsPlayback(true);
    window.ShowInstantPlayBar(true);
    ASSERT_TRUE(strip->isVisible());
    QTest::mouseClick(close, Qt::LeftButton, Qt::NoModifier, close->rect().center());
    EXPECT_FALSE(strip->isVisible());
    EXPECT_TRUE(window.IsPlayback());
    window.SetIsPlayback(false);
}

TEST(LiveBarWidgetsTest, ABarButtonPaintsItsPictureAsTheStyleSheetsImageWould)
{
    // the same look on both: padding and a transparent border, none at all, or a dashed frame; the reference
    // takes its picture from the sheet
    QWidget host;
    host.setStyleSheet(
        QStringLiteral("QToolButton { background: transparent; border: 1px solid transparent; border-radius: "
                       "3px; padding: 3px; }"
                       "QToolButton:checked { background-color: #1F6FB2; }"
                       "QToolButton:disabled { background-color: #22252B; }"
                       "QToolButton[look=\"bare\"] { border: none; padding: 0; }"
                       "QToolButton[look=\"framed\"] { border: 1px dashed #8C96A0; }"
                       "QToolButton#reference { image: url(:res/default/image/svg/record.svg); }"));
    const QString picture = QStringLiteral(":/res/default/image/svg/record.svg");
    ASSERT_FALSE(BarButton::Picture(picture).isNull());
    struct Case
    {
        const char* look;
        bool checked;
        bool enabled;
        QSize size;
    };
    const Case cases[] = {
        {"", false, true, {24, 20}},     {"", true, true, {22, 20}},        {"bare", false, true, {24, 20}},
        {"bare", true, false, {24, 20}}, {"framed", false, true, {24, 20}}, {"framed", true, true, {22, 20}},
        {"", false, false, {22, 20}},    {"bare", false, true, {40, 30}},
    };
    for (const Case& c : cases) {
        QToolButton reference(&host);
        reference.setObjectName(QStringLiteral("reference"));
        BarButton button(picture, &host);
        for (QToolButton* each : {&reference, static_cast<QToolButton*>(&button)}) {
            each->setProperty("look", QLatin1String(c.look));
            each->setCheckable(true);
            each->setChecked(c.checked);
            each->setEnabled(c.enabled);
            each->setAutoRaise(true);
            each->resize(c.size);
        }
        QToolButton bare(&host);
        bare.setProperty("look", QLatin1String(c.look));
        bare.setCheckable(true);
        bare.setChecked(c.checked);
        bare.setEnabled(c.enabled);
        bare.setAutoRaise(true);
        bare.resize(c.size);
        const QImage expected = reference.grab().toImage();
        const QImage painted = button.grab().toImage();
        ASSERT_FALSE(expected == bare.grab().toImage()) << "the reference shows a picture";
        EXPECT_TRUE(painted == expected) << c.look << " checked " << c.checked << " enabled " << c.enabled
                                         << " " << c.size.width() << "x" << c.size.height();
    }
}

// The live page's tool bar as it runs: along a window 400 wide, with listening, both talks, the smart light
// and the alarm output, the record button sits at w - 176 and the first wide button at w - 200 (no PTZ or
// fisheye button: the page has its own panel and menu for those).
TEST(LiveBarWidgetsTest, ThePagesToolBarLaysItsButtonsFromTheRightEdge)
{
    SubWinToolbar bar;
    bar.resize(400, 26);
    bar.SetListenSupport(true);
    bar.SetTalkChannelSupport(true);
    bar.SetSmartLightMode(1);
    bar.SetAlarmOutSupport(true);
    bar.Relayout();
    EXPECT_EQ(bar.Button(TOOL_LOCAL_RECORD)->geometry(), QRect(400 - 176, 5, 22, 20));
    EXPECT_EQ(bar.Button(TOOL_SMART_LIGHT)->geometry(), QRect(400 - 200, 5, 24, 20));
    EXPECT_EQ(bar.Button(TOOL_ALARM_OUT)->x(), 400 - 22 * 10 - 2);
    EXPECT_FALSE(bar.Button(TOOL_PTZ)->isVisibleTo(&bar));
    EXPECT_FALSE(bar.Button(TOOL_FISHEYE)->isVisibleTo(&bar));
    EXPECT_EQ(bar.BitrateLabel()->geometry(), QRect(2, 4, 100, 20));
}

TEST(LiveBarWidgetsTest, TheRecordingClockCountsFromEachStart)
{
    RecordDisplay display;
    display.resize(80, 20);
    display.Start();
    EXPECT_TRUE(display.isVisible() || display.isVisibleTo(nullptr));
    ASSERT_TRUE(QTest::qWaitFor([&] { return display.Elapsed() >= 1; }, 3000));
    const int elapsed = display.Elapsed();
    display.Start();
    EXPECT_GE(display.Elapsed(), elapsed) << "a second start keeps the time";
    display.Stop();
    EXPECT_FALSE(display.IsRunning());
    display.Stop();
    display.Start();
    EXPECT_EQ(display.Elapsed(), 0);
    EXPECT_EQ(display.Text(), QStringLiteral("00:00:00"));
    display.Stop();
}
} // namespace
