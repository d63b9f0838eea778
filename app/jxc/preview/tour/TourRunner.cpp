#include "preview/tour/TourRunner.h"

#include "base/tour/CruiseManager.h"
#include "base/tour/TourRules.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCruiseChan.h"
#include "Dovrel/IVMSDataCruiseSchedule.h"
#include "Dovrel/IVMSDataCruiseScheduleItem.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/IVMSVirtualCruiseTask.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"

#include <QTime>
#include <QTimer>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
} // namespace

TourRunner::TourRunner(CruiseManager* cruise, ServerFn server, MayWatch mayWatch, LayoutWindows windows,
                       QObject* parent)
    : QObject(parent), m_cruise(cruise), m_server(std::move(server)), m_mayWatch(std::move(mayWatch)),
      m_windows(std::move(windows)), m_planTimer(new QTimer(this)),
      m_secondOfDay([] { return QTime::currentTime().msecsSinceStartOfDay() / 1000; })
{
    m_planTimer->setInterval(kPlanTickMs);
    connect(m_planTimer, &QTimer::timeout, this, &TourRunner::sigPlanTick);
}

TourRunner::~TourRunner() = default;

RefPtr<IVMSVirtualCruiseTask> TourRunner::FindTourRecord(uint32_t previewId) const
{
    const uint32_t user = JXCGetLoginUserID(Server());
    RefPtr<IVMSList> records(IVMSList::CreateObject());
    JXCQueryDataByObj(Server(), VMS_OBJ_VIRTUAL_CRUISE_TASK, records.get(), VMS_OBJ_USR, user, 0);
    for (int i = 0; i < records->GetCount(); ++i) {
        auto* record = dynamic_cast<IVMSVirtualCruiseTask*>(records->At(i));
        if (record && record->GetUser() == user && record->GetPremeta() == previewId)
            return RefPtr<IVMSVirtualCruiseTask>::Share(record);
    }
    return RefPtr<IVMSVirtualCruiseTask>();
}

int TourRunner::Write(IVMSVirtualCruiseTask* record, uint32_t previewId, int window)
{
    const RefPtr<IVMSVirtualCruiseTask> running = FindTourRecord(previewId);
    if (!running)
        return JXCCreateData(Server(), VMS_CAT_CRUISE, record) == 0 ? 0 : -1;
    // tours of single windows gather in one record, one window each
    if (running->GetType() == TourRules::kTourSingleWindow &&
        record->GetType() == TourRules::kTourSingleWindow) {
        const IVMSArray* kept = running->GetChans();
        for (int i = 0; i < kept->GetCount(); ++i) {
            auto* channel = static_cast<IVMSDataCruiseChan*>(kept->At(i));
            if (channel->GetGridNumber() == window)
                continue;
            RefPtr<IVMSDataCruiseChan> copy(static_cast<IVMSDataCruiseChan*>(channel->Clone()));
            copy->SetID(0);
            record->InsertChannel(copy.get());
        }
    }
    record->SetID(running->GetID());
    return JXCUpdateData(Server(), VMS_CAT_CRUISE, record) == 0 ? 0 : -1;
}

TourRunner::Outcome TourRunner::StartGroupTour(uint32_t groupId, int window, uint32_t previewId,
                                               uint32_t layoutId, bool userDefined)
{
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    if (JXCGetGroup(Server(), groupId, group.get()) != 0)
        return Outcome::Failed;
    std::vector<uint32_t> refused;
    for (int i = 0; i < group->GetVideoItemCount(); ++i) {
        const uint32_t item = group->GetVideoItemByIndex(i)->GetID();
        if (!m_mayWatch(item, groupId))
            refused.push_back(item);
    }
    for (uint32_t item : refused)
        group->DeleteItem(VMS_OBJ_GRP_VIDEO_ITEM, item);
    if (!refused.empty() && group->GetVideoItemCount() == 0)
        return Outcome::AllRefused;
    const uint32_t user = JXCGetLoginUserID(Server());
    if (user == 0)
        return Outcome::Failed;
    const int windows = m_windows(layoutId, !userDefined);
    RefPtr<IVMSVirtualCruiseTask> record(IVMSVirtualCruiseTask::CreateObject());
    m_cruise->BuildTaskFromGroup(record.get(), group.get(), windows, window);
    record->SetLayoutID(layoutId);
    record->SetUserDefined(userDefined);
    record->SetName(IVMSVirtualCruiseTask::GroupTourName());
    record->SetUser(user);
    record->SetPremeta(previewId);
    record->SetGridCount(windows);
    record->SetRuning(true);
    record->SetBindTaskID(0);
    record->SetType(window >= 0 ? TourRules::kTourSingleWindow : TourRules::kTourMultiWindow);
    record->SetDirty(true);
    VMSDBG_Printf_f(kLogMask, 1, "TourRunner::StartGroupTour", "group %u window %d channels %d", groupId,
                    window, record->GetChans()->GetCount());
    if (Write(record.get(), previewId, window) != 0)
        return Outcome::Failed;
    return refused.empty() ? Outcome::Written : Outcome::SomeRefused;
}

TourRunner::Outcome TourRunner::StartMonitorTask(const IVMSDataCruiseTask* task, uint32_t previewId)
{
    if (!task)
        return Outcome::Written;
    if (task->GetChans()->GetCount() == 0)
        return Outcome::NoChannels;
    // the channels the operator may watch, in the task's order
    RefPtr<IVMSVirtualCruiseTask> record(IVMSVirtualCruiseTask::CreateObject());
    const IVMSArray* channels = task->GetChans();
    int refused = 0;
    for (int i = 0; i < channels->GetCount(); ++i) {
        auto* channel = static_cast<IVMSDataCruiseChan*>(channels->At(i));
        if (!m_mayWatch(channel->GetChnID(), channel->GetGroupID())) {
            ++refused;
            continue;
        }
        RefPtr<IVMSDataCruiseChan> copy(static_cast<IVMSDataCruiseChan*>(channel->Clone()));
        copy->SetID(0);
        record->InsertChannel(copy.get());
    }
    if (refused == channels->GetCount())
        return Outcome::AllRefused;
    const uint32_t user = JXCGetLoginUserID(Server());
    if (user == 0)
        return Outcome::Failed;
    record->SetUser(user);
    record->SetPremeta(previewId);
    record->SetRuning(true);
    record->SetType(TourRules::kTourMonitorTask);
    record->SetBindTaskID(task->GetID());
    record->SetName(task->GetName());
    record->SetLayoutID(task->GetLayoutID());
    record->SetUserDefined(task->IsUserDefined());
    record->SetGridCount(m_windows(task->GetLayoutID(), !task->IsUserDefined()));
    record->SetDirty(true);
    VMSDBG_Printf_f(kLogMask, 1, "TourRunner::StartMonitorTask", "task %u channels %d of %d", task->GetID(),
                    record->GetChans()->GetCount(), channels->GetCount());
    if (Write(record.get(), previewId, -1) != 0)
        return Outcome::Failed;
    return refused > 0 ? Outcome::SomeRefused : Outcome::Written;
}

void TourRunner::ChangeInterval(uint32_t previewId, int seconds, int currentWindow)
{
    const RefPtr<IVMSVirtualCruiseTask> record = FindTourRecord(previewId);
    if (!record || !m_cruise->IsCruiseRunning())
        return;
    VMSDBG_Printf_f(kLogMask, 2, "PagePreview::On_TimeIntervalMenuTriggered",
                    "~~cruize meta update====>vpre=%d,pre=%d,vuser=%d,user=%d", record->GetPremeta(),
                    previewId, record->GetUser(), JXCGetLoginUserID(Server()));
    const int type = record->GetType();
    if (type == TourRules::kTourMonitorTask)
        return;
    const IVMSArray* channels = record->GetChans();
    for (int i = 0; i < channels->GetCount(); ++i) {
        auto* channel = static_cast<IVMSDataCruiseChan*>(channels->At(i));
        if (type == TourRules::kTourMultiWindow || channel->GetGridNumber() == currentWindow)
            channel->SetTimeInterval(seconds);
    }
    if (channels->GetCount() > 0) {
        record->SetDirty(true);
        JXCUpdateData(Server(), VMS_CAT_CRUISE, record.get());
    }
}

bool TourRunner::StartPlan(const IVMSDataCruiseSchedule* plan)
{
    if (!plan || plan->Items()->GetCount() == 0)
        return false;
    m_plan = RefPtr<IVMSDataCruiseSchedule>(IVMSDataCruiseSchedule::CreateObject());
    m_plan->Copy(plan, 1);
    // the plan waits for its first start time from this second on
    m_planLastSecond = m_secondOfDay();
    m_planTimer->start();
    return true;
}

void TourRunner::StopPlan()
{
    m_planTimer->stop();
    m_plan.reset();
}

void TourRunner::PausePlan()
{
    m_planTimer->stop();
}

void TourRunner::ResumePlan()
{
    if (!m_plan || m_planTimer->isActive())
        return;
    // start times passed while paused are not made up for
    m_planLastSecond = m_secondOfDay();
    m_planTimer->start();
}

bool TourRunner::IsPlanRunning() const
{
    return m_plan && m_planTimer->isActive();
}

std::vector<uint32_t> TourRunner::OnPlanTick()
{
    if (!m_plan)
        return {};
    const int now = m_secondOfDay();
    std::vector<TourRules::PlanEntry> entries;
    const IVMSArray* items = m_plan->Items();
    for (int i = 0; i < items->GetCount(); ++i) {
        const auto* item = static_cast<const IVMSDataCruiseScheduleItem*>(items->At(i));
        const QTime start = item->GetStartTime().toLocalTime().time();
        entries.push_back({item->GetTaskID(), start.msecsSinceStartOfDay() / 1000});
    }
    // every start time since the last tick: a late tick skips none
    std::vector<uint32_t> due = TourRules::DuePlanTasks(entries, m_planLastSecond, now);
    m_planLastSecond = now;
    return due;
}
