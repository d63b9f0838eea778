// A plan as the plan editors store it on the local server (items dated the day of editing, compared by
// time of day) and the live view's plan clock run on an injected clock: each task starts at its second,
// a late tick skips none, and a plan written whole again is read back whole.
#include "base/tour/CruiseManager.h"
#include "preview/tour/TourRunner.h"

#include "support/AdminServerFixture.h"

#include "DUVIdoror/JXCCruise.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCruiseSchedule.h"
#include "Dovrel/IVMSDataCruiseScheduleItem.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"

#include <QDateTime>

namespace {
class PlanClockTest : public AdminServerFixture
{
protected:
    // A stored plan of (task id, start time) items, each dated as an editor dates it.
    uint32_t StorePlan(const std::vector<std::pair<uint32_t, QTime>>& items, const QDate& day)
    {
        RefPtr<IVMSDataCruiseSchedule> plan(IVMSDataCruiseSchedule::CreateObject());
        // names are unique on the server
        plan->SetName(QStringLiteral("Plan %1").arg(++m_plans));
        EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_CRUISE, plan.get()), 0);
        for (const auto& [task, time] : items) {
            RefPtr<IVMSDataCruiseScheduleItem> item(IVMSDataCruiseScheduleItem::CreateObject());
            item->SetTaskID(task);
            item->SetStartTime(CJXTime::FromQDateTime(QDateTime(day, time)));
            plan->InsertItem(item.get());
        }
        EXPECT_EQ(JXCUpdateCruiseSchedule(m_server, plan.get()), 0);
        return plan->GetID();
    }
    RefPtr<IVMSDataCruiseSchedule> Stored(uint32_t id)
    {
        RefPtr<IVMSDataCruiseSchedule> plan(IVMSDataCruiseSchedule::CreateObject());
        EXPECT_EQ(JXCGetCruiseSchedule(m_server, id, plan.get()), 0);
        return plan;
    }

    int m_plans = 0;
};
} // namespace

TEST_F(PlanClockTest, EachTaskStartsAtItsSecondWhateverDayTheItemWasDated)
{
    // dated three days ago: only the time of day counts
    const uint32_t id = StorePlan({{11, QTime(8, 0, 0)}, {12, QTime(8, 0, 30)}, {13, QTime(23, 59, 59)}},
                                  QDate::currentDate().addDays(-3));
    RefPtr<IVMSDataCruiseSchedule> plan = Stored(id);
    ASSERT_EQ(plan->Items()->GetCount(), 3);

    CruiseManager cruise;
    TourRunner runner(
        &cruise, [this] { return m_server; }, [](uint32_t, uint32_t) { return true; },
        [](uint32_t, bool) { return 4; });
    int now = QTime(7, 59, 58).msecsSinceStartOfDay() / 1000;
    runner.SetSecondOfDay([&now] { return now; });
    ASSERT_TRUE(runner.StartPlan(plan.get()));

    const struct
    {
        QTime at;
        std::vector<uint32_t> due;
    } ticks[] = {
        {QTime(7, 59, 59), {}},
        {QTime(8, 0, 0), {11}},
        {QTime(8, 0, 0), {}}, // a second tick in the same second starts nothing again
        {QTime(8, 0, 29), {}},
        // a late tick: the start it passed is not skipped
        {QTime(8, 0, 31), {12}},
        {QTime(23, 59, 59), {13}},
        // round midnight: nothing again until the plan's next day
        {QTime(0, 0, 1), {}},
    };
    for (const auto& tick : ticks) {
        now = tick.at.msecsSinceStartOfDay() / 1000;
        EXPECT_EQ(runner.OnPlanTick(), tick.due) << tick.at.toString().toStdString();
    }
    // a plan without items cannot start
    const uint32_t empty = StorePlan({}, QDate::currentDate());
    EXPECT_FALSE(runner.StartPlan(Stored(empty).get()));
}

TEST_F(PlanClockTest, APlanWrittenWholeIsReadBackWholeAndOnlyPlansAreWritten)
{
    const uint32_t id = StorePlan({{5, QTime(9, 15, 0)}}, QDate::currentDate());
    RefPtr<IVMSDataCruiseSchedule> plan = Stored(id);
    RefPtr<IVMSDataCruiseScheduleItem> item(IVMSDataCruiseScheduleItem::CreateObject());
    item->SetTaskID(6);
    item->SetStartTime(CJXTime::FromQDateTime(QDateTime(QDate::currentDate(), QTime(9, 30, 0))));
    plan->InsertItem(item.get());
    plan->SetName(QStringLiteral("Evening"));
    ASSERT_EQ(JXCUpdateCruiseSchedule(m_server, plan.get()), 0);
    RefPtr<IVMSDataCruiseSchedule> back = Stored(id);
    EXPECT_EQ(back->GetName(), QStringLiteral("Evening"));
    ASSERT_EQ(back->Items()->GetCount(), 2);
    const auto* second = static_cast<const IVMSDataCruiseScheduleItem*>(back->Items()->At(1));
    EXPECT_EQ(second->GetTaskID(), 6u);
    EXPECT_EQ(second->GetStartTime().ToQDateTime().time(), QTime(9, 30, 0));
    // not a plan, or a plan that is not stored: refused
    RefPtr<IVMSDataCruiseScheduleItem> notPlan(IVMSDataCruiseScheduleItem::CreateObject());
    EXPECT_NE(JXCUpdateCruiseSchedule(m_server, notPlan.get()), 0);
    EXPECT_NE(JXCUpdateCruiseSchedule(m_server, nullptr), 0);
    RefPtr<IVMSDataCruiseSchedule> missing(IVMSDataCruiseSchedule::CreateObject());
    EXPECT_NE(JXCGetCruiseSchedule(m_server, id + 100, missing.get()), 0);
}
