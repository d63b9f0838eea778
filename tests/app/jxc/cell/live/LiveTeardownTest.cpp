// Live windows against a device that holds its answers: windows that go (closed, or with their panel) while
// their capability queries or their bar's light reads wait on the device, and a 3D positioning box drawn on
// the video, never hold the GUI thread for the device.
#include "LiveFixture.h"
#include "SimulatedNvr.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/bars/PreviewStatusBar.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/task/AsyncTaskManager.h"

#include "support/EventLoopWait.h"
#include "support/FilledHost.h"
#include "support/GuiGapClock.h"

#include "Plimsa/RenderView.h"
#include "Plimsa/RenderViewCtrl.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <memory>

namespace {
// Longer than any wait of the GUI thread that is no device's: a device that holds its answers holds a call
// for its time-out (5 s), and a capability query makes four.
constexpr int kGuiBoundMs = 1500;
constexpr int kHeldMs = 60000;
constexpr int kWindows = 4;

class LiveTeardownTest : public LiveFixture
{
protected:
    void SetUp() override
    {
        LiveFixture::SetUp();
        ASSERT_TRUE(ShowFilledHost(host, panel, QSize(900, 560)));
        nvr = StoreSimulatedNvr(m_server, *s_devsim, QStringLiteral("Hall NVR"), kWindows);
        ASSERT_TRUE(nvr);
    }
    void TearDown() override
    {
        s_devsim->SetCgiDelay(0);
        s_devsim->SetPtzDelay(0);
        host.reset();
        CellFixture::TearDown();
    }
    // The windows of the 2 x 2 layout playing the NVR's channels.
    void OpenWindows()
    {
        panel->SetGridLayout(2, 2);
        panel->OpenChannels(0, ChannelsOf(nvr.get(), kWindows));
        ASSERT_TRUE(WaitFor([this] {
            for (int i = 0; i < kWindows; ++i)
                if (!panel->LiveCell(i) || !panel->LiveCell(i)->GetRenderView(0)->HasPicture())
                    return false;
            return true;
        }));
    }

    std::unique_ptr<QWidget> host;
    PreviewCellPanel* panel = nullptr;
    RefPtr<IVMSDataDEV> nvr;
};
} // namespace

// Every window asks the device for its capabilities once its stream is open; the device holds every answer
// of its CGI while its streams go on. A window closed by its close button, and then the panel with its
// windows, go meanwhile without the GUI thread waiting for the device.
TEST_F(LiveTeardownTest, WindowsGoWithoutWaitingForTheQuestionsTheirDeviceHolds)
{
    ASSERT_TRUE(s_devsim->SetCgiDelay(kHeldMs));
    ASSERT_NO_FATAL_FAILURE(OpenWindows());
    // the capability queries are waiting on the device
    ASSERT_TRUE(WaitFor([] { return AsyncTaskManager::Instance()->TaskKeys().size() >= kWindows; }))
        << AsyncTaskManager::Instance()->TaskKeys().join(' ').toStdString();
    QList<QPointer<PreviewCell>> windows;
    for (int i = 0; i < kWindows; ++i)
        windows.append(panel->LiveCell(i));

    GuiGapClock clock;
    // the mouse onto the first window shows its status bar and its close button
    PreviewCell* first = windows[0];
    const QPoint inside = first->rect().center();
    QTest::mouseMove(host->windowHandle(), first->mapTo(host.get(), inside));
    QEnterEvent enter(inside, first->mapTo(host.get(), inside), first->mapToGlobal(inside));
    QApplication::sendEvent(first, &enter);
    QToolButton* close = first->StatusBar()->CloseButton();
    ASSERT_TRUE(WaitFor([close] { return close->isVisible(); }));
    QTest::mouseClick(close, Qt::LeftButton, Qt::NoModifier, close->rect().center());
    ASSERT_TRUE(WaitFor([first] { return !first->IsPlaying(); }));
    // the panel goes, and its windows with it once the event loop takes their deletion
    host.reset();
    ASSERT_TRUE(RunEventLoopUntil([&windows] { return windows.count(nullptr) == kWindows; }, kWaitMs));
    // the clock's next ticks measure the gap that the going left
    const int ticks = clock.Ticks();
    ASSERT_TRUE(RunEventLoopUntil([&] { return clock.Ticks() > ticks + 1; }, kWaitMs));
    EXPECT_LT(clock.Longest(), kGuiBoundMs) << "the GUI thread waited for the device";
}

// The tool bar of the window under the mouse reads the window's warning light and whistle; the device
// holds that answer while the windows go. The answer, when it comes, reaches no window: nothing reads or
// tells the controller that went (the instrumented build sees any read of it).
TEST_F(LiveTeardownTest, WindowsGoWhileTheirBarWaitsForTheLightsAndTheLateAnswerReachesNone)
{
    constexpr int kLightAnswerMs = 3000;
    std::vector<IVMSDataDEV::ChannelInfo> channels(kWindows);
    for (int i = 0; i < kWindows; ++i) {
        channels[size_t(i)].index = i + 1;
        channels[size_t(i)].warningLight = true;
        channels[size_t(i)].whistle = true;
    }
    nvr->SetChannelInfo(channels);
    ASSERT_EQ(JXCUpdateDev(m_server, nvr.get()), 0);
    ASSERT_NO_FATAL_FAILURE(OpenWindows());
    QPointer<PreviewCell> first = panel->LiveCell(0);
    ASSERT_TRUE(
        WaitFor([&] { return first->GetPreviewCtrl()->GetCapabilities()->Has(LIVE_CAP_WARNING_LIGHT); }));

    ASSERT_TRUE(s_devsim->SetCgiDelay(kLightAnswerMs));
    const QPoint inside = first->rect().center();
    QTest::mouseMove(host->windowHandle(), first->mapTo(host.get(), inside));
    QEnterEvent enter(inside, first->mapTo(host.get(), inside), first->mapToGlobal(inside));
    QApplication::sendEvent(first, &enter);
    SubWinToolbar* bar = PreviewCell::SharedToolBar();
    ASSERT_TRUE(WaitFor([&] { return bar->GetAttachedWindow() == first && bar->isVisible(); }));
    ASSERT_TRUE(WaitFor([] { return s_devsim->HeldAnswers() > 0; })) << "the bar asked nothing";

    GuiGapClock clock;
    host.reset();
    ASSERT_TRUE(RunEventLoopUntil([&first] { return first.isNull(); }, kWaitMs));
    // the device answers; the worker ends and its answer is dropped
    ASSERT_TRUE(RunEventLoopUntil(
        [] {
            for (const QString& key : AsyncTaskManager::Instance()->TaskKeys())
                if (key.startsWith(QLatin1String("OnWarningLightWhistle")))
                    return false;
            return true;
        },
        kLightAnswerMs + kWaitMs))
        << AsyncTaskManager::Instance()->TaskKeys().join(' ').toStdString();
    QTest::qWait(100);
    EXPECT_LT(clock.Longest(), kGuiBoundMs) << "the GUI thread waited for the device";
}

// A box drawn on the video with the mouse positions a PTZ camera in 3D; the device takes the box at once and
// answers late: the GUI thread goes on meanwhile, and the device gets the box.
TEST_F(LiveTeardownTest, APositioningBoxDrawnOnTheVideoWaitsForTheDeviceOffTheGuiThread)
{
    constexpr int kPtzAnswerMs = 2500;
    ASSERT_NO_FATAL_FAILURE(OpenWindows());
    PreviewCell* cell = panel->LiveCell(0);
    ZODUD::RenderView* view = cell->GetRenderView(0);
    ASSERT_TRUE(view && view->GetViewCtrl());
    // what the device's capability would switch on: boxes drawn on this window's video
    view->GetViewCtrl()->SetPTZ3DEnable(true);
    ASSERT_TRUE(s_devsim->SetPtzDelay(kPtzAnswerMs));
    const QPoint from = view->mapTo(host.get(), QPoint(view->width() / 4, view->height() / 4));
    const QPoint to = view->mapTo(host.get(), QPoint(view->width() / 2, view->height() / 2));

    const QString before = s_devsim->PtzField(1, QStringLiteral("box"));
    GuiGapClock clock;
    QTest::mousePress(host->windowHandle(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(host->windowHandle(), (from + to) / 2);
    QTest::mouseMove(host->windowHandle(), to);
    QTest::mouseRelease(host->windowHandle(), Qt::LeftButton, Qt::NoModifier, to);
    // drawn from left to right: zoom in
    ASSERT_TRUE(WaitFor(
        [&] {
            return s_devsim->PtzField(1, QStringLiteral("box")) != before &&
                   s_devsim->PtzField(1, QStringLiteral("mode")) == QLatin1String("1");
        },
        4 * kPtzAnswerMs + 10000))
        << s_devsim->Ptz(1).toStdString();
    EXPECT_LT(clock.Longest(), kPtzAnswerMs / 2) << "the box waited for the device on the GUI thread";
}
