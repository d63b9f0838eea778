// The tour runtime: which window shows which channels, the stepping of a window at its interval on an
// injected clock, pause, resume, next and previous, and the end of a tour.
#include "base/tour/CruiseManager.h"
#include "base/tour/TourRules.h"

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCruiseChan.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSVirtualCruiseTask.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>

#include <deque>
#include <map>
#include <set>

#include <gtest/gtest.h>

namespace {
using Assigned = std::vector<std::pair<int, int>>;

RefPtr<IVMSDataGRP> MakeGroup(int channels)
{
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    group->SetID(7);
    for (int i = 1; i <= channels; ++i) {
        RefPtr<IVMSDataGRPVideoItem> item(IVMSDataGRPVideoItem::CreateObject());
        item->SetID(100 + i);
        item->SetDevId(3);
        item->SetChnIndex(i);
        item->SetName(QStringLiteral("Channel %1").arg(i));
        item->SetStreamType(2);
        group->AddItem(item.get());
    }
    return group;
}

// A tour in windows of a page that only notes what it was asked to show.
struct TourRig
{
    int64_t now = 1000000;
    std::vector<std::pair<int, int>> opened; // window, channel index
    std::vector<int> reset;
    std::vector<bool> logos;
    std::set<int> unplayable; // channel indexes the windows cannot take
    CruiseManager manager;

    TourRig()
    {
        manager.SetClock([this] { return now; });
        manager.SetWindowHooks(
            [this](int window, const IVMSDataCruiseChan& channel, bool showLogo) {
                opened.emplace_back(window, channel.GetChnIndex());
                logos.push_back(showLogo);
                return !unplayable.count(channel.GetChnIndex());
            },
            [this](int window) { reset.push_back(window); });
    }
    // Starts a tour of the group's channels, as the echo of its record does.
    void Start(int channels, int type, int window, int windowCount, int interval)
    {
        RefPtr<IVMSVirtualCruiseTask> record(IVMSVirtualCruiseTask::CreateObject());
        manager.SetDefaultInterval(interval);
        ASSERT_EQ(manager.BuildTaskFromGroup(record.get(), MakeGroup(channels).get(), windowCount, window),
                  0);
        manager.Record().active = true;
        manager.Record().type = type;
        manager.SetTask(record.get());
        ASSERT_EQ(manager.ExecuteTask(windowCount), 0);
    }
    // The clock moves on by ms, ticking the step timer's 500 ms on the way.
    void Advance(int ms)
    {
        for (int passed = 0; passed < ms; passed += TourRules::kStepMs) {
            now += TourRules::kStepMs;
            manager.CruiseGridTimeOut();
        }
    }
    int Shown(int window) const
    {
        const CruiseManager::CruiseGrid* grid = manager.FindGrid(window);
        return grid && !grid->queue.empty() ? grid->queue.front()->GetChnIndex() : 0;
    }
};
} // namespace

TEST(TourRulesTest, ChannelsGoToTheirWindows)
{
    const struct
    {
        int channels;
        int windows;
        int window;
        Assigned assigned;
    } cases[] = {
        // one window takes every channel in order
        {3, 4, 2, {{0, 2}, {1, 2}, {2, 2}}},
        // fewer channels than windows: one each
        {3, 4, -1, {{0, 0}, {1, 1}, {2, 2}}},
        // six over four windows: each window goes round the list in steps of four
        {6,
         4,
         -1,
         {{0, 0}, {4, 0}, {2, 0}, {1, 1}, {5, 1}, {3, 1}, {2, 2}, {0, 2}, {4, 2}, {3, 3}, {1, 3}, {5, 3}}},
        // eight over four: two each
        {8, 4, -1, {{0, 0}, {4, 0}, {1, 1}, {5, 1}, {2, 2}, {6, 2}, {3, 3}, {7, 3}}},
        {4, 4, -1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0, 4, -1, {}},
        {3, 0, -1, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TourRules::Assign(c.channels, c.windows, c.window), c.assigned)
            << c.channels << " over " << c.windows << " window " << c.window;
}

TEST(TourRulesTest, AWindowMovesOnAtItsIntervalAndStepsRound)
{
    EXPECT_TRUE(TourRules::IsDue(-1, 5, 0)) << "nothing shown yet";
    EXPECT_FALSE(TourRules::IsDue(1000, 5, 5999));
    EXPECT_TRUE(TourRules::IsDue(1000, 5, 6000));
    EXPECT_TRUE(TourRules::IsDue(1000, 0, 1000));

    std::deque<int> queue{1, 2, 3};
    EXPECT_TRUE(TourRules::StepForward(queue));
    EXPECT_EQ(queue, (std::deque<int>{2, 3, 1}));
    EXPECT_TRUE(TourRules::StepBack(queue));
    EXPECT_TRUE(TourRules::StepBack(queue));
    EXPECT_EQ(queue, (std::deque<int>{3, 1, 2}));
    std::deque<int> one{4};
    EXPECT_FALSE(TourRules::StepForward(one));
    EXPECT_FALSE(TourRules::StepBack(one));
}

TEST(TourRulesTest, APlanStartsEveryTaskWhoseTimeCameSinceTheLastTick)
{
    using TourRules::PlanEntry;
    const std::vector<PlanEntry> plan = {{1, 3600}, {2, 3601}, {3, 3605}, {4, 10}, {5, 86399}};
    struct Case
    {
        int last;
        int now;
        std::vector<uint32_t> due;
    };
    const Case cases[] = {
        {3599, 3600, {1}},                      // an ordinary tick lands on a start
        {3600, 3601, {2}},                      // the start at last is not taken twice
        {3599, 3603, {1, 2}},                   // a late tick takes every start it passed
        {3601, 3604, {}},     {3600, 3600, {}}, // a second tick in the same second starts nothing again
        {-1, 3605, {3}},                        // the first tick takes what starts now
        {86398, 11, {4, 5}},                    // over midnight, in the plan's order
        {86399, 0, {}},       {3604, 3605, {3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TourRules::DuePlanTasks(plan, c.last, c.now), c.due) << c.last << " -> " << c.now;
    EXPECT_TRUE(TourRules::DuePlanTasks({}, 0, 100).empty());
}

TEST(CruiseManagerTest, ATourOfThreeChannelsAtFiveSecondsAdvancesOnTheClock)
{
    TourRig rig;
    rig.Start(3, TourRules::kTourSingleWindow, 1, 4, 5);
    // one grid per window of the layout; only window 1 has channels
    ASSERT_EQ(rig.manager.GridCount(), 4);
    EXPECT_TRUE(rig.manager.FindGrid(0)->queue.empty());
    EXPECT_EQ(rig.opened, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(rig.manager.Task()->GetChans()->GetCount(), 3);

    rig.Advance(4500);
    EXPECT_EQ(rig.Shown(1), 1) << "not before its five seconds";
    rig.Advance(500);
    EXPECT_EQ(rig.Shown(1), 2);
    rig.Advance(5000);
    EXPECT_EQ(rig.Shown(1), 3);
    rig.Advance(5000);
    EXPECT_EQ(rig.Shown(1), 1) << "round again";
    EXPECT_EQ(rig.opened, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {1, 1}}));
    // every channel opens into a freed window
    EXPECT_EQ(rig.reset, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(rig.logos, std::vector<bool>(4, false)) << "custom.ini asks for no logo";

    // paused, the window keeps its channel; resumed, the channel gets its whole interval again
    rig.manager.PauseCruise(1);
    rig.Advance(20000);
    EXPECT_EQ(rig.Shown(1), 1);
    rig.manager.ResumeCruise(1);
    rig.Advance(4500);
    EXPECT_EQ(rig.Shown(1), 1);
    rig.Advance(500);
    EXPECT_EQ(rig.Shown(1), 2);

    // next and previous step at once
    rig.manager.NextChannel(1);
    EXPECT_EQ(rig.Shown(1), 3);
    rig.manager.PreviousChannel(1);
    rig.manager.PreviousChannel(1);
    EXPECT_EQ(rig.Shown(1), 1);
    // another window's buttons do nothing to a one-window tour
    rig.manager.NextChannel(0);
    EXPECT_EQ(rig.Shown(1), 1);

    // the end: the window is freed, nothing steps any more
    rig.reset.clear();
    rig.manager.CloseAllCruise();
    EXPECT_FALSE(rig.manager.IsCruiseRunning());
    EXPECT_EQ(rig.manager.GridCount(), 0);
    EXPECT_EQ(rig.reset, (std::vector<int>{0, 1, 2, 3}));
    const size_t opened = rig.opened.size();
    rig.Advance(10000);
    EXPECT_EQ(rig.opened.size(), opened);
}

TEST(CruiseManagerTest, AToursOverAllWindowsStepTogetherAndSkipWindowsTheLayoutLacks)
{
    TourRig rig;
    rig.Start(6, TourRules::kTourMultiWindow, -1, 4, 20);
    ASSERT_EQ(rig.manager.GridCount(), 4);
    EXPECT_EQ(rig.Shown(0), 1);
    EXPECT_EQ(rig.Shown(1), 2);
    EXPECT_EQ(rig.Shown(2), 3);
    EXPECT_EQ(rig.Shown(3), 4);
    rig.Advance(20000);
    EXPECT_EQ(rig.Shown(0), 5);
    EXPECT_EQ(rig.Shown(1), 6);
    EXPECT_EQ(rig.Shown(2), 1);
    EXPECT_EQ(rig.Shown(3), 2);
    // the tour bar's buttons move every window of such a tour
    rig.manager.PreviousChannel(2);
    EXPECT_EQ(rig.Shown(0), 1);
    EXPECT_EQ(rig.Shown(3), 4);
    // a window closed by the operator leaves the tour
    EXPECT_EQ(rig.manager.RemoveCruiseGrid(3), 0);
    EXPECT_EQ(rig.manager.RemoveCruiseGrid(3), -1);
    EXPECT_EQ(rig.manager.FindGrid(3), nullptr);

    // the same task on a layout of two windows: the others' channels are left out
    TourRig small;
    small.Start(6, TourRules::kTourMultiWindow, -1, 4, 20);
    ASSERT_EQ(small.manager.ExecuteTask(2), 0);
    EXPECT_EQ(small.manager.GridCount(), 2);
    EXPECT_EQ(small.manager.GetGridList().back().GetVideoGrid(), 1);
    // no task or no active tour: nothing runs
    CruiseManager idle;
    EXPECT_EQ(idle.ExecuteTask(4), -1);
    EXPECT_EQ(idle.BuildTaskFromGroup(nullptr, MakeGroup(2).get(), 4, 0), -1);
}

TEST(CruiseManagerTest, PauseAndResumeActOnEveryWindowOfATaskOrAnAllWindowTour)
{
    const struct
    {
        int type;
        int window;              // -1: spread over the windows
        std::vector<int> paused; // windows that keep their channel while the clock runs on
    } cases[] = {
        // a one-window tour stops at the current window (1)
        {TourRules::kTourSingleWindow, 1, {1}},
        {TourRules::kTourMultiWindow, -1, {0, 1, 2, 3}},
        {TourRules::kTourMonitorTask, -1, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        TourRig rig;
        rig.Start(8, c.type, c.window, 4, 5);
        std::map<int, int> before;
        for (int window : c.paused)
            before[window] = rig.Shown(window);
        EXPECT_EQ(rig.manager.PauseCruise(1), 0) << c.type;
        // the one-window tour's empty windows are not paused
        EXPECT_EQ(rig.manager.IsAnyGridActive(), c.type == TourRules::kTourSingleWindow) << c.type;
        rig.Advance(20000);
        for (int window : c.paused)
            EXPECT_EQ(rig.Shown(window), before[window]) << "kind " << c.type << " window " << window;
        // resumed, each paused window waits its whole interval again and then moves on
        EXPECT_EQ(rig.manager.ResumeCruise(1), 0) << c.type;
        EXPECT_TRUE(rig.manager.IsAnyGridActive());
        rig.Advance(4500);
        for (int window : c.paused)
            EXPECT_EQ(rig.Shown(window), before[window]) << "kind " << c.type << " window " << window;
        rig.Advance(500);
        for (int window : c.paused)
            EXPECT_NE(rig.Shown(window), before[window]) << "kind " << c.type << " window " << window;
    }

    // a one-window tour with no grid at the current window, and no tour: -1, nothing changes
    TourRig one;
    one.Start(3, TourRules::kTourSingleWindow, 1, 4, 5);
    EXPECT_EQ(one.manager.PauseCruise(7), -1);
    EXPECT_TRUE(one.manager.FindGrid(1)->stepping);
    CruiseManager idle;
    EXPECT_EQ(idle.PauseCruise(0), -1);
    EXPECT_EQ(idle.ResumeCruise(0), -1);
    // the commands the page hands on
    EXPECT_EQ(one.manager.Command(CruiseManager::kCommandPause, 1), 0);
    EXPECT_FALSE(one.manager.FindGrid(1)->stepping);
    EXPECT_EQ(one.manager.Command(CruiseManager::kCommandResume, 1), 0);
    EXPECT_TRUE(one.manager.FindGrid(1)->stepping);
    EXPECT_EQ(one.manager.Command(CruiseManager::kCommandQuit, 1), -1);
}

TEST(CruiseManagerTest, AWindowOfOneChannelThatStoppedIsStartedAgain)
{
    TourRig rig;
    std::set<int> holding = {0, 1, 2, 3};
    rig.manager.SetWindowPlaying([&holding](int window) { return holding.count(window) > 0; });
    // three channels over four windows: one each
    rig.Start(3, TourRules::kTourMultiWindow, -1, 4, 5);
    ASSERT_EQ(rig.opened.size(), 3u);
    rig.Advance(20000);
    EXPECT_EQ(rig.opened.size(), 3u) << "a window of one channel is not restarted while it plays";

    // window 1 loses its channel: the next tick starts it again, once
    holding.erase(1);
    rig.Advance(500);
    ASSERT_EQ(rig.opened.size(), 4u);
    EXPECT_EQ(rig.opened.back(), (std::pair<int, int>{1, 2}));
    holding.insert(1);
    rig.Advance(5000);
    EXPECT_EQ(rig.opened.size(), 4u);
    // an empty window is never started; a paused window is left as it is
    holding.erase(3);
    rig.manager.PauseCruise(0);
    holding.erase(0);
    rig.Advance(5000);
    EXPECT_EQ(rig.opened.size(), 4u);

    // a channel its window cannot take leaves the ring; the window shows the next one at its next step
    TourRig cannot;
    cannot.unplayable = {2};
    cannot.Start(3, TourRules::kTourSingleWindow, 0, 4, 5);
    cannot.Advance(15000);
    EXPECT_EQ(cannot.opened, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 3}, {0, 1}}));
    EXPECT_EQ(cannot.manager.FindGrid(0)->queue.size(), 2u);
}

TEST(CruiseManagerTest, TheLogoSettingReachesEveryChannelStarted)
{
    TourRig rig;
    CruiseManager::Settings settings;
    settings.showLogo = true;
    rig.manager.SetSettings(settings);
    rig.Start(6, TourRules::kTourMultiWindow, -1, 4, 5);
    rig.Advance(5000);
    ASSERT_EQ(rig.logos.size(), 8u);
    EXPECT_EQ(rig.logos, std::vector<bool>(8, true));
    for (const CruiseManager::CruiseGrid& grid : rig.manager.GetGridList())
        EXPECT_TRUE(grid.showLogo) << grid.GetVideoGrid();
}

TEST(CruiseManagerTest, AStartThatCannotRunIsToldAndRunsNothing)
{
    QStringList notices;
    const QMetaObject::Connection spy =
        QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified,
                         [&notices](const QString&, const QString& text, int) { notices << text; });
    TourRig rig;
    // not running: only the log line
    EXPECT_EQ(rig.manager.ExecuteTask(4), -1);
    EXPECT_TRUE(notices.isEmpty());
    // running, but no task, or no window to run in
    rig.manager.Record().active = true;
    rig.manager.Record().type = TourRules::kTourMonitorTask;
    EXPECT_EQ(rig.manager.GetTaskRecordID(), -1);
    EXPECT_EQ(rig.manager.ExecuteTask(4), -1);
    RefPtr<IVMSVirtualCruiseTask> record(IVMSVirtualCruiseTask::CreateObject());
    record->SetID(41);
    rig.manager.SetTask(record.get());
    EXPECT_EQ(rig.manager.GetTaskRecordID(), 41);
    EXPECT_EQ(rig.manager.ExecuteTask(0), -1);
    EXPECT_EQ(notices.size(), 2);
    for (const QString& notice : notices)
        EXPECT_EQ(notice, QCoreApplication::translate("QObject", "K5329_StartCruiseFail"));
    EXPECT_EQ(rig.manager.GridCount(), 0);
    EXPECT_TRUE(rig.opened.empty());
    QObject::disconnect(spy);

    // a plan is told by its name
    rig.manager.Record().name = QStringLiteral("Evening");
    EXPECT_TRUE(rig.manager.IsRunningPlan(QStringLiteral("Evening")));
    EXPECT_FALSE(rig.manager.IsRunningPlan(QStringLiteral("Morning")));
    rig.manager.CloseAllCruise();
    EXPECT_FALSE(rig.manager.IsRunningPlan(QStringLiteral("Evening")));
}
