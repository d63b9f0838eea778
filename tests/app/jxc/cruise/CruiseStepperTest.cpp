// The window stepper of a tour beyond plain stepping: channels the operator may not watch (or whose device
// is gone) leave the ring at their turn, a failed window moves on early only when custom.ini says so, and
// the settings file's keys; the cruise drag message's round trip.
#include "base/tour/CruiseManager.h"
#include "base/tour/TourRules.h"
#include "cruise/drag/CruiseDragDropMSg.h"

#include "support/TempDataDir.h"

#include "Dovrel/IVMSDataCruiseChan.h"
#include "Dovrel/IVMSVirtualCruiseTask.h"
#include "JXBase/RefPtr.h"

#include <QFile>

#include <set>

#include <gtest/gtest.h>

namespace {
// A tour of one window over channels 1..n at 10 s, on a clock the test moves.
struct StepRig
{
    int64_t now = 5000000;
    std::vector<int> shown;
    std::set<int> refused;
    std::set<int> failedWindows;
    CruiseManager manager;

    explicit StepRig(int channels, bool ignoreFailed)
    {
        manager.SetClock([this] { return now; });
        manager.SetWindowHooks(
            [this](int, const IVMSDataCruiseChan& c, bool) {
                shown.push_back(c.GetChnIndex());
                return true;
            },
            [](int) {});
        manager.SetAdmission([this](const IVMSDataCruiseChan& c) { return !refused.count(c.GetChnIndex()); });
        manager.SetWindowFailed([this](int window) { return failedWindows.count(window) > 0; });
        CruiseManager::Settings settings;
        settings.ignoreFailedChannel = ignoreFailed;
        manager.SetSettings(settings);
        RefPtr<IVMSVirtualCruiseTask> record(IVMSVirtualCruiseTask::CreateObject());
        for (int i = 1; i <= channels; ++i) {
            RefPtr<IVMSDataCruiseChan> channel(IVMSDataCruiseChan::CreateObject());
            channel->SetChnIndex(i);
            channel->SetChnID(100 + i);
            channel->SetGridNumber(0);
            channel->SetTimeInterval(10);
            record->InsertChannel(channel.get());
        }
        manager.Record().active = true;
        manager.Record().type = TourRules::kTourMonitorTask;
        manager.SetTask(record.get());
    }
    void Advance(int ms)
    {
        for (int passed = 0; passed < ms; passed += TourRules::kStepMs) {
            now += TourRules::kStepMs;
            manager.CruiseGridTimeOut();
        }
    }
    size_t Ring() const
    {
        const CruiseManager::CruiseGrid* grid = manager.FindGrid(0);
        return grid ? grid->queue.size() : 0;
    }
};
} // namespace

TEST(CruiseStepperTest, AChannelTheOperatorMayNotWatchLeavesTheRingAtItsTurn)
{
    StepRig rig(3, false);
    rig.refused = {2};
    ASSERT_EQ(rig.manager.ExecuteTask(4), 0);
    rig.Advance(30000);
    EXPECT_EQ(rig.shown, (std::vector<int>{1, 3, 1, 3}));
    EXPECT_EQ(rig.Ring(), 2u);

    // nothing may be shown: the window is freed and the ring empties
    StepRig none(2, false);
    none.refused = {1, 2};
    ASSERT_EQ(none.manager.ExecuteTask(4), 0);
    none.Advance(20000);
    EXPECT_TRUE(none.shown.empty());
    EXPECT_EQ(none.Ring(), 0u);
}

TEST(CruiseStepperTest, AFailedWindowMovesOnEarlyOnlyWhenTheSettingSaysSo)
{
    // without the setting a failed channel keeps its window for its whole interval
    StepRig waits(3, false);
    ASSERT_EQ(waits.manager.ExecuteTask(1), 0);
    waits.failedWindows = {0};
    waits.Advance(9500);
    EXPECT_EQ(waits.shown, (std::vector<int>{1}));
    waits.Advance(500);
    EXPECT_EQ(waits.shown, (std::vector<int>{1, 2}));

    // with it the window moves on at each tick while its video fails
    StepRig skips(3, true);
    ASSERT_EQ(skips.manager.ExecuteTask(1), 0);
    skips.failedWindows = {0};
    skips.Advance(1500);
    EXPECT_EQ(skips.shown, (std::vector<int>{1, 2, 3, 1}));
    // once it plays, it waits for its interval again
    skips.failedWindows.clear();
    skips.Advance(9500);
    EXPECT_EQ(skips.shown.size(), 4u);
    skips.Advance(500);
    EXPECT_EQ(skips.shown, (std::vector<int>{1, 2, 3, 1, 2}));
}

TEST(CruiseStepperTest, SettingsComeFromCustomIniAndDefaultToFalse)
{
    TempDataDir dir;
    const QString path = dir.filePath(QStringLiteral("custom.ini"));
    const CruiseManager::Settings absent = CruiseManager::ReadSettings(path);
    EXPECT_FALSE(absent.ignoreFailedChannel);
    EXPECT_FALSE(absent.showLogo);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[cruise]\nignoreFailedChannel=true\ncruiseShowLogo=1\n");
    file.close();
    const CruiseManager::Settings set = CruiseManager::ReadSettings(path);
    EXPECT_TRUE(set.ignoreFailedChannel);
    EXPECT_TRUE(set.showLogo);
}

TEST(CruiseStepperTest, TheCruiseDragMessageCarriesItsIds)
{
    RefPtr<CruiseDragDropMSg> written(new CruiseDragDropMSg());
    written->SetSourceType(CruiseDragDropMSg::kPlan);
    written->SetIDs({7});
    written->SetScheduleID(7);
    written->SetTaskID(3);
    const QByteArray json = written->ToJsonString();
    EXPECT_TRUE(json.contains("\"scheduleid\"")) << json.toStdString();
    RefPtr<CruiseDragDropMSg> read(new CruiseDragDropMSg());
    ASSERT_EQ(read->LoadJsonString(json), 0);
    EXPECT_EQ(read->GetSourceType(), CruiseDragDropMSg::kPlan);
    EXPECT_EQ(read->GetScheduleID(), 7);
    EXPECT_EQ(read->GetTaskID(), 3);
    EXPECT_EQ(read->GetIDs(), QList<uint32_t>{7});
    // any other source type reads as none
    RefPtr<CruiseDragDropMSg> other(new CruiseDragDropMSg());
    other->SetSourceType(5);
    RefPtr<CruiseDragDropMSg> back(new CruiseDragDropMSg());
    ASSERT_EQ(back->LoadJsonString(other->ToJsonString()), 0);
    EXPECT_EQ(back->GetSourceType(), -1);
}
