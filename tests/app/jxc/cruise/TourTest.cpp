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

#include <deque>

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
    CruiseManager manager;

    TourRig()
    {
        manager.SetClock([this] { return now; });
        manager.SetWindowHooks(
            [this](int window, const IVMSDataCruiseChan& channel) {
                opened.emplace_back(window, channel.GetChnIndex());
            },
            [this](int window) { reset.push_back(window); });
    }
    // Starts a tour of the group's channels, as the echo of its record does.
    void Start(int channels, int type, int window, int windowCount, int interval)
    {
        RefPtr<IVMSVirtualCruiseTask> record(IVMSVirtualCruiseTask::CreateObject());
        manager.SetDefaultInterval(interval);
        ASSERT_EQ(manager.FillTaskChannels(record.get(), MakeGroup(channels).get(), windowCount, window), 0);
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
            manager.Tick();
        }
    }
    int Shown(int window) const
    {
        const CruiseManager::CruiseGrid* grid = manager.FindCruiseGrid(window);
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
    ASSERT_EQ(rig.manager.GridCount(), 1);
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
    EXPECT_EQ(rig.reset, (std::vector<int>{1}));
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
    EXPECT_EQ(rig.manager.FindCruiseGrid(3), nullptr);

    // the same task on a layout of two windows: the others' channels are left out
    TourRig small;
    small.Start(6, TourRules::kTourMultiWindow, -1, 4, 20);
    ASSERT_EQ(small.manager.ExecuteTask(2), 0);
    EXPECT_EQ(small.manager.GridCount(), 2);
    // no task or no active tour: nothing runs
    CruiseManager idle;
    EXPECT_EQ(idle.ExecuteTask(4), -1);
    EXPECT_EQ(idle.FillTaskChannels(nullptr, MakeGroup(2).get(), 4, 0), -1);
}
