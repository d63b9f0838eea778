// The tour runtime: which window shows which channels, the commands posted to its thread, the stepping of
// a window at its interval on an injected clock, pause, resume, next and previous, and the end of a tour.
#include "TourFixture.h"

#include <QCoreApplication>

#include <deque>

namespace {
using Assigned = std::vector<std::pair<int, int>>;
using Opened = std::vector<std::pair<int, int>>;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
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

TEST(TourRulesTest, ARingTurnedBackShowsTheChannelBeforeTheCurrentNext)
{
    // front: the channel that comes next; back: the one shown
    const struct
    {
        std::deque<int> ring;
        std::deque<int> back;
    } cases[] = {
        {{}, {}},
        {{1}, {1}},
        {{2, 1}, {2, 1}}, // two channels: previous is next
        {{2, 3, 1}, {3, 1, 2}},
        {{2, 3, 4, 1}, {4, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        std::deque<int> ring = c.ring;
        TourRules::RotateBack(ring);
        EXPECT_EQ(ring, c.back) << c.ring.size();
    }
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

using CruiseManagerTest = TourFixture;

TEST_F(CruiseManagerTest, AOneWindowTourStartsAfterASecondAndStepsAtItsInterval)
{
    current = 1;
    StartGroupTour(3, TourRules::kTourSingleWindow, 1, 5);
    // one stepper per window of the layout; only window 1 has channels
    EXPECT_EQ(Ring(0), 0u);
    EXPECT_EQ(Ring(1), 3u);
    EXPECT_TRUE(opened.empty()) << "the first channel waits for the first tick after a second";
    Advance(500);
    EXPECT_TRUE(opened.empty());
    Advance(500);
    EXPECT_EQ(opened, (Opened{{1, 1}}));

    // the window gets the channel's grid data: its address with the device's credentials, its keys
    const IVMSDataPanelGrid* grid = grids.at(1).get();
    EXPECT_EQ(grid->GetChanID(), m_group->GetVideoItemByIndex(0)->GetID());
    EXPECT_EQ(grid->GetDevID(), m_device->GetID());
    EXPECT_EQ(grid->GetGroupID(), m_group->GetID());
    EXPECT_EQ(grid->GetRealStream(), grid->GetStream() == 0 ? 2 : grid->GetStream());
    EXPECT_TRUE(grid->StreamURL().contains(QStringLiteral("admin:device-secret@")))
        << grid->StreamURL().toStdString();
    EXPECT_FALSE(grid->TalkURLDev().isEmpty());
    EXPECT_FALSE(grid->IsEnabled()) << "a disabled device's window holds the channel without video";
    EXPECT_FALSE(grid->GetIsCruiseShowLogo()) << "custom.ini asks for no logo";

    Advance(4500);
    EXPECT_EQ(Shown(1), 1) << "not before its five seconds";
    Advance(500);
    EXPECT_EQ(Shown(1), 2);
    Advance(5000);
    Advance(5000);
    EXPECT_EQ(Shown(1), 1) << "round again";
    EXPECT_EQ(opened, (Opened{{1, 1}, {1, 2}, {1, 3}, {1, 1}}));
    // every channel opens into a freed window
    EXPECT_EQ(stopped, (std::vector<int>{1, 1, 1, 1}));

    // next and previous step the current window at once, whichever window the buttons name
    m_manager->Next(0);
    EXPECT_EQ(Shown(1), 2);
    m_manager->Previous(0);
    EXPECT_EQ(Shown(1), 1);
    m_manager->Previous(1);
    EXPECT_EQ(Shown(1), 3);
    current = 0;
    m_manager->Next(1);
    EXPECT_EQ(Shown(1), 3) << "the current window has no channels";

    // the end: nothing steps any more and the state is reset
    m_manager->Record().planId = 9;
    m_manager->CloseAllCruise();
    EXPECT_FALSE(m_manager->IsCruiseRunning());
    EXPECT_EQ(m_manager->GridCount(), 0);
    EXPECT_EQ(m_manager->Record().recordId, -1);
    EXPECT_EQ(m_manager->Record().planId, 0u);
    const size_t count = opened.size();
    Advance(10000);
    EXPECT_EQ(opened.size(), count);
}

TEST_F(CruiseManagerTest, ATourOverAllWindowsStepsTogetherAndLeavesOutWindowsTheLayoutLacks)
{
    // six channels over four windows: window 0 gets 0, 4, 2 and window 1 gets 1, 5, 3
    StartGroupTour(6, TourRules::kTourMultiWindow, -1, 20);
    Advance(1000);
    EXPECT_EQ(opened, (Opened{{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
    Advance(20000);
    EXPECT_EQ(Shown(0), 5);
    EXPECT_EQ(Shown(1), 6);
    EXPECT_EQ(Shown(2), 1);
    EXPECT_EQ(Shown(3), 2);
    // the tour bar's buttons move every window
    m_manager->Previous(2);
    EXPECT_EQ(Shown(0), 1);
    EXPECT_EQ(Shown(3), 4);
    m_manager->Next(3);
    EXPECT_EQ(Shown(0), 5);
    EXPECT_EQ(Shown(2), 1);
    // a window the operator closed leaves the tour
    EXPECT_EQ(m_manager->RemoveGrid(3), 0);
    EXPECT_EQ(m_manager->RemoveCruiseGrid(3), -1);
    EXPECT_EQ(m_manager->FindGrid(3), nullptr);

    // the same record on a layout of two windows: the other windows' channels are left out
    windows = 2;
    ASSERT_EQ(m_manager->OnExecuteTask(), 0);
    EXPECT_EQ(m_manager->GridCount(), 2);
    EXPECT_EQ(Ring(0) + Ring(1), 6u);
    EXPECT_EQ(m_manager->GetGridList().back()->GetVideoGrid(), 1);
}

TEST_F(CruiseManagerTest, ATourOverAllWindowsWithOneChannelEachNeverSteps)
{
    // as many channels as windows, and fewer: each window shows its own channel once
    for (int channels : {4, 3}) {
        opened.clear();
        StartGroupTour(channels, TourRules::kTourMultiWindow, -1, 5);
        Advance(20000);
        EXPECT_EQ(static_cast<int>(opened.size()), channels);
        m_manager->Next(0);
        m_manager->Previous(0);
        EXPECT_EQ(static_cast<int>(opened.size()), channels) << "next and previous do nothing";
        EXPECT_EQ(Ring(3), channels == 4 ? 1u : 0u);
        m_manager->CloseAllCruise();
    }
}

TEST_F(CruiseManagerTest, ATaskStepsOnlyTheGivenWindowAndPausesAsAWhole)
{
    // a task: three channels in window 0, two in window 2
    RefPtr<IVMSVirtualCruiseTask> record = GroupTour(5, 0, 10);
    IVMSArray* channels = record->GetChans();
    for (int i = 0; i < channels->GetCount(); ++i)
        static_cast<IVMSDataCruiseChan*>(channels->At(i))->SetGridNumber(i < 3 ? 0 : 2);
    Start(record.get(), TourRules::kTourMonitorTask);
    Advance(1000);
    EXPECT_EQ(opened, (Opened{{0, 1}, {2, 4}}));
    m_manager->Next(2);
    EXPECT_EQ(Shown(2), 5);
    EXPECT_EQ(Shown(0), 1) << "only the given window moves";
    m_manager->Next(1);
    EXPECT_EQ(Shown(1), 0) << "a forced step on an empty ring only stops its window";
    EXPECT_EQ(stopped.back(), 1);

    Post(CruiseManager::kCommandPause, [this] { return !m_manager->IsAnyGridActive(); });
    Advance(30000);
    EXPECT_EQ(Shown(0), 1);
    EXPECT_EQ(Shown(2), 5);
    // resumed, the windows whose interval passed move on at the next tick
    Post(CruiseManager::kCommandResume, [this] { return m_manager->FindGrid(0)->IsActive(); });
    Advance(500);
    EXPECT_EQ(Shown(0), 2);
    EXPECT_EQ(Shown(2), 4);
}

TEST_F(CruiseManagerTest, PauseAndResumeActOnTheCurrentWindowOfAOneWindowTour)
{
    StartGroupTour(3, TourRules::kTourSingleWindow, 1, 5);
    Advance(1000);
    // no stepper at the current window: -1, nothing changes
    current = 7;
    EXPECT_EQ(m_manager->PauseCruise(), -1);
    EXPECT_TRUE(m_manager->FindGrid(1)->IsActive());
    current = 1;
    Post(CruiseManager::kCommandPause, [this] { return !m_manager->FindGrid(1)->IsActive(); });
    EXPECT_TRUE(m_manager->FindGrid(0)->IsActive()) << "the other windows are not paused";
    Advance(20000);
    EXPECT_EQ(Shown(1), 1);
    Post(CruiseManager::kCommandResume, [this] { return m_manager->FindGrid(1)->IsActive(); });
    Advance(500);
    EXPECT_EQ(Shown(1), 2);

    // pause and resume do nothing without a tour of a known kind
    m_manager->Record().type = 0;
    EXPECT_EQ(m_manager->PauseCruise(), -1);
    EXPECT_EQ(m_manager->ResumeCruise(), -1);
}

TEST_F(CruiseManagerTest, CommandsPostedInABurstRunInOrder)
{
    StartGroupTour(3, TourRules::kTourMultiWindow, -1, 5);
    QStringList ran;
    QObject::connect(m_manager.get(), &CruiseManager::SigExecuteTask,
                     [&ran] { ran << QStringLiteral("execute"); });
    QObject::connect(m_manager.get(), &CruiseManager::SigStopCruise,
                     [&ran] { ran << QStringLiteral("pause"); });
    QObject::connect(m_manager.get(), &CruiseManager::SigResumeCruise,
                     [&ran] { ran << QStringLiteral("resume"); });
    m_manager->PostMessage(CruiseManager::kCommandPause);
    m_manager->PostMessage(42);
    m_manager->PostMessage(CruiseManager::kCommandResume);
    m_manager->PostMessage(CruiseManager::kCommandExecute);
    ASSERT_TRUE(WaitFor([&ran] { return ran.size() == 3; }));
    EXPECT_EQ(ran,
              (QStringList{QStringLiteral("pause"), QStringLiteral("resume"), QStringLiteral("execute")}));
    EXPECT_TRUE(m_manager->IsAnyGridActive());
    // command 1 ends the thread
    m_manager->PostMessage(CruiseManager::kCommandQuit);
    ASSERT_TRUE(WaitFor([this] { return !m_manager->IsRunning(); }));
}

TEST_F(CruiseManagerTest, AWindowOfOneChannelIsStartedOnceAndAgainOnlyWhenItWasStopped)
{
    StartGroupTour(3, TourRules::kTourMultiWindow, -1, 5);
    Advance(20000);
    ASSERT_EQ(opened.size(), 3u) << "a window of one channel is not restarted while it plays";
    // the page stopped window 1: once its interval has passed the window takes its channel again
    held.erase(1);
    Advance(500);
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened.back(), (std::pair<int, int>{1, 2}));
    Advance(20000);
    EXPECT_EQ(opened.size(), 4u);
    // a paused window is left as it is
    Post(CruiseManager::kCommandPause, [this] { return !m_manager->IsAnyGridActive(); });
    held.erase(0);
    Advance(10000);
    EXPECT_EQ(opened.size(), 4u);
}

TEST_F(CruiseManagerTest, AChannelThatCannotBeShownLeavesItsRingAndItsWindowStaysEmptyUntilTheNextStep)
{
    // channel 2 may not be watched; channel 3's device is gone
    refused = {2};
    RefPtr<IVMSVirtualCruiseTask> record = GroupTour(4, 0, 10);
    static_cast<IVMSDataCruiseChan*>(record->GetChans()->At(2))->SetDevID(999);
    Start(record.get(), TourRules::kTourSingleWindow);
    Advance(1000);
    EXPECT_EQ(Shown(0), 1);
    Advance(10000);
    EXPECT_EQ(Shown(0), 0) << "the refused channel's turn leaves the window stopped";
    EXPECT_EQ(Ring(0), 3u);
    // the empty window waits the refused channel's interval
    Advance(9500);
    EXPECT_EQ(Shown(0), 0);
    Advance(500);
    EXPECT_EQ(Shown(0), 0) << "the channel without device leaves too";
    Advance(10000);
    EXPECT_EQ(Shown(0), 4);
    EXPECT_EQ(Ring(0), 2u);
    EXPECT_EQ(opened, (Opened{{0, 1}, {0, 4}}));
}

TEST_F(CruiseManagerTest, AFailedWindowMovesOnEarlyOnlyWhenTheSettingSaysSo)
{
    for (const bool ignore : {false, true}) {
        opened.clear();
        CruiseManager::Settings settings;
        settings.ignoreFailedChannel = ignore;
        m_manager->SetSettings(settings);
        StartGroupTour(3, TourRules::kTourSingleWindow, 0, 10);
        Advance(1000);
        failed = {0};
        Advance(1000);
        EXPECT_EQ(opened.size(), ignore ? 3u : 1u) << ignore;
        // once it plays, a window waits its interval again
        failed.clear();
        Advance(8500);
        EXPECT_EQ(opened.size(), ignore ? 3u : 1u) << ignore;
        Advance(500);
        EXPECT_EQ(opened.size(), ignore ? 3u : 2u) << ignore;
        Advance(1000);
        EXPECT_EQ(opened.size(), ignore ? 4u : 2u) << ignore;
        m_manager->CloseAllCruise();
    }
}

TEST_F(CruiseManagerTest, TheLogoSettingReachesEveryGridDataStarted)
{
    CruiseManager::Settings settings;
    settings.showLogo = true;
    m_manager->SetSettings(settings);
    StartGroupTour(6, TourRules::kTourMultiWindow, -1, 5);
    Advance(6000);
    ASSERT_EQ(opened.size(), 8u);
    for (const auto& [window, grid] : grids)
        EXPECT_TRUE(grid->GetIsCruiseShowLogo()) << window;
    for (const auto& grid : m_manager->GetGridList())
        EXPECT_TRUE(grid->IsShowLogo()) << grid->GetVideoGrid();
}

TEST_F(CruiseManagerTest, AStartThatCannotRunIsToldAndRunsNothing)
{
    TakeNotices();
    // not running: only the log line
    EXPECT_EQ(m_manager->OnExecuteTask(), -1);
    EXPECT_TRUE(TakeNotices().isEmpty());
    // running without a panel
    CruiseManager bare;
    bare.Record().active = true;
    bare.Record().type = TourRules::kTourMonitorTask;
    bare.SetTask(GroupTour(2, 0, 10).get());
    EXPECT_EQ(bare.OnExecuteTask(), -1);
    EXPECT_EQ(TakeNotices(), QStringList{Tr("K2356_Fail") + ": " + Tr("K5329_StartCruiseFail")});
    EXPECT_EQ(bare.GridCount(), 0);
    EXPECT_EQ(bare.DefaultInterval(), CruiseManager::kDefaultIntervalSeconds);

    // a plan is told by its name
    m_manager->Record().active = true;
    m_manager->Record().name = QStringLiteral("Evening");
    EXPECT_TRUE(m_manager->IsRunningPlan(QStringLiteral("Evening")));
    EXPECT_FALSE(m_manager->IsRunningPlan(QStringLiteral("Morning")));
    m_manager->CloseAllCruise();
    EXPECT_FALSE(m_manager->IsRunningPlan(QStringLiteral("Evening")));
    EXPECT_EQ(m_manager->BuildTaskFromGroup(nullptr, m_group.get(), 4, 0), -1);
    RefPtr<IVMSVirtualCruiseTask> record(IVMSVirtualCruiseTask::CreateObject());
    EXPECT_EQ(m_manager->FillTaskChannels(record.get(), nullptr, 4, 0), -1);
}

TEST_F(CruiseManagerTest, ANewIntervalForEveryChannelStepsEveryActiveWindow)
{
    StartGroupTour(8, TourRules::kTourMultiWindow, -1, 5);
    Advance(1000);
    m_manager->SetTimeIntervalAll(60);
    EXPECT_EQ(opened.size(), 8u) << "every window stepped at once";
    for (const auto& grid : m_manager->GetGridList()) {
        for (const auto& channel : grid->GetChannels())
            EXPECT_EQ(channel->GetTimeInterval(), 60);
    }
    Advance(59500);
    EXPECT_EQ(opened.size(), 8u);
    Advance(500);
    EXPECT_EQ(opened.size(), 12u);
}
