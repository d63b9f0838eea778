/*
 * Tours are started here by writing a record to the server, not by touching any window. The start
 * methods copy the channels the operator may watch into a tour record, and Write creates it or
 * puts it in place of the page's running one. When the record comes back as an event, ReadEcho
 * judges what it means for the page, and BeginRuntime notes the tour in the cruise manager's
 * record, which pausing, resuming and later echoes consult. Plans run on a local timer instead:
 * StartPlan keeps a copy of the plan, and after a tick DueTasks reads the tasks whose start time
 * has passed, ready for StartMonitorTask.
 */
#include "preview/tour/TourRunner.h"

#include "preview/rules/PreviewPageRules.h"

#include "base/VMSAppEvent.h"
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

#include <iterator>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
// The interval menu's labels, in the order of TourRules::kIntervalChoices.
constexpr const char* kIntervalLabels[] = {"K5320_CruiseFiveSeconds",   "K5321_CruiseTwentySeconds",
                                           "K5322_CruiseFourtySeconds", "K5323_CruiseOneMinute",
                                           "K5324_CruiseThreeMinutes",  "K5325_CruiseFiveMinutes"};
// IntervalChoices pairs labels and seconds by position, so a choice added to one list alone must
// not compile. Only the lengths are checked here; the order has to be kept by hand.
static_assert(std::size(kIntervalLabels) == std::size(TourRules::kIntervalChoices));
} // namespace

// The timer is a child of the runner and stands still until StartPlan. A tick only emits
// sigPlanTick; which tasks are due is worked out when DueTasks or OnPlanTick is called. Plan times
// are all taken from m_secondOfDay, so they share one clock, counted in seconds since midnight.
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

// A tour record belongs to the page when both its user and its preview id match; the first such
// record wins. Null when there is none.
RefPtr<IVMSVirtualCruiseTask> TourRunner::FindTourRecord(uint32_t previewId, bool rewriting) const
{
    const uint32_t user = JXCGetLoginUserID(Server());
    RefPtr<IVMSList> records(IVMSList::CreateObject());
    JXCQueryDataByObj(Server(), VMS_OBJ_VIRTUAL_CRUISE_TASK, records.get(), VMS_OBJ_USR, user,
                      rewriting ? 1 : 0);
    RefPtr<IVMSVirtualCruiseTask> found;
    for (int i = 0; i < records->GetCount(); ++i) {
        auto* record = dynamic_cast<IVMSVirtualCruiseTask*>(records->At(i));
        if (!record)
            continue;
        // an interval change logs every running tour record of the user
        if (rewriting)
            VMSDBG_Printf_f(kLogMask, 2, "PagePreview::On_TimeIntervalMenuTriggered",
                            "~~cruize meta update====>vpre=%d,pre=%d,vuser=%d,user=%d", record->GetPremeta(),
                            previewId, record->GetUser(), user);
        if (!found && record->GetUser() == user && record->GetPremeta() == previewId) {
            // The list goes when the method returns, so the result holds its own share of the
            // record.
            found = RefPtr<IVMSVirtualCruiseTask>::Share(record);
            if (!rewriting)
                break;
        }
    }
    return found;
}

// Gives 0 when the server took the record and -1 otherwise. The window matters only between two
// single-window tours; StartMonitorTask passes -1 because its type never reaches the merge.
int TourRunner::Write(IVMSVirtualCruiseTask* record, uint32_t previewId, int window)
{
    const RefPtr<IVMSVirtualCruiseTask> running = FindTourRecord(previewId);
    if (!running)
        return JXCCreateData(Server(), VMS_CAT_CRUISE, record) == 0 ? 0 : -1;
    // tours of single windows gather in one record, one window each: the running tour of the window the new
    // one is for is replaced, not appended to, or that window would go on touring the old group's channels
    // among the new group's
    if (running->GetType() == TourRules::kTourSingleWindow &&
        record->GetType() == TourRules::kTourSingleWindow) {
        // Say the running record tours windows 0 and 2 and the new one is for window 2: the
        // channels of window 0 are cloned into the new record, and those of window 2 are left
        // behind.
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
    // Taking the running record's id makes this an update in place. A second record for the same
    // user and page would be hidden from FindTourRecord, which returns just the first match.
    record->SetID(running->GetID());
    return JXCUpdateData(Server(), VMS_CAT_CRUISE, record) == 0 ? 0 : -1;
}

// A window of 0 or more tours the group in that window alone; a negative one tours it over the
// windows of the layout. Written means the server accepted the record; the tour itself begins with
// its echo.
TourRunner::Outcome TourRunner::StartGroupTour(uint32_t groupId, int window, uint32_t previewId,
                                               uint32_t layoutId, bool userDefined)
{
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    if (JXCGetGroup(Server(), groupId, group.get()) != 0)
        return Outcome::Failed;
    // Refused items are collected first and deleted afterwards, because deleting inside the loop
    // would shift the indexes it walks by.
    std::vector<uint32_t> refused;
    for (int i = 0; i < group->GetVideoItemCount(); ++i) {
        const uint32_t item = group->GetVideoItemByIndex(i)->GetID();
        if (!m_mayWatch(item, groupId))
            refused.push_back(item);
    }
    for (uint32_t item : refused)
        group->DeleteItem(VMS_OBJ_GRP_VIDEO_ITEM, item);
    // AllRefused needs at least one refusal: a group that had no items to begin with is not
    // reported as a matter of rights.
    if (!refused.empty() && group->GetVideoItemCount() == 0)
        return Outcome::AllRefused;
    const uint32_t user = JXCGetLoginUserID(Server());
    if (user == 0)
        return Outcome::Failed;
    // The callback asks whether the layout is built in, the opposite of userDefined, hence the
    // negation.
    const int windows = m_windows(layoutId, !userDefined);
    RefPtr<IVMSVirtualCruiseTask> record(IVMSVirtualCruiseTask::CreateObject());
    m_cruise->BuildTaskFromGroup(record.get(), group.get(), windows, window);
    record->SetLayoutID(layoutId);
    record->SetUserDefined(userDefined);
    record->SetName(IVMSVirtualCruiseTask::GroupTourName());
    record->SetUser(user);
    // User and preview id are what FindTourRecord and ReadEcho match on; without them the page
    // would not recognise its own tour.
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

// The task itself stays as it is: its channels are cloned into a new tour record that names the
// task by its id. ReadEcho later compares that id to tell a different task from the same one
// written again.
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
    // The count is above zero here, since an empty task has already left with NoChannels. With 4
    // channels, 4 refusals end here, while 1 refusal writes the other 3 and gives SomeRefused.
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
    const RefPtr<IVMSVirtualCruiseTask> record = FindTourRecord(previewId, true);
    // the record's echo starts the tour runtime: a stopped tour's record (which stays) is not written, or
    // the interval menu would start the tour again; nor is a monitor task's, whose intervals do not change,
    // or its echo would start the task over and tell of an update
    if (!record || !m_cruise->IsCruiseRunning())
        return;
    const int type = record->GetType();
    if (type == TourRules::kTourMonitorTask)
        return;
    const IVMSArray* channels = record->GetChans();
    // A multi-window tour takes the new interval on every channel, a single-window tour only on
    // those of the current window. With windows 0 and 2 touring and 2 current, the channels of
    // window 0 keep their interval.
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

// False for a missing or empty plan, and then a plan already kept goes on untouched.
bool TourRunner::StartPlan(const IVMSDataCruiseSchedule* plan)
{
    if (!plan || plan->Items()->GetCount() == 0)
        return false;
    // The plan is copied because the caller's object may go soon after: StartChoice passes one
    // from a list that ends with the call. Edits stored on the server later do not reach this
    // copy.
    m_plan = RefPtr<IVMSDataCruiseSchedule>(IVMSDataCruiseSchedule::CreateObject());
    m_plan->Copy(plan, 1);
    // the plan waits for its first start time from this second on
    m_planLastSecond = m_secondOfDay();
    m_planTimer->start();
    return true;
}

// Dropping the copy is what sets this apart from PausePlan: afterwards ResumePlan finds nothing to
// resume.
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
    // A plan that is still ticking is left alone, as moving its last second forward would lose the
    // start times since the last tick.
    if (!m_plan || m_planTimer->isActive())
        return;
    // start times passed while paused are not made up for
    m_planLastSecond = m_secondOfDay();
    m_planTimer->start();
}

// A paused plan counts as not running, although its copy is kept.
bool TourRunner::IsPlanRunning() const
{
    return m_plan && m_planTimer->isActive();
}

// Each call moves the last second on, so the tasks of a span are handed out once. DueTasks calls
// this itself; calling both for one tick would leave the second without the tasks the first took.
std::vector<uint32_t> TourRunner::OnPlanTick()
{
    if (!m_plan)
        return {};
    const int now = m_secondOfDay();
    std::vector<TourRules::PlanEntry> entries;
    const IVMSArray* items = m_plan->Items();
    for (int i = 0; i < items->GetCount(); ++i) {
        const auto* item = static_cast<const IVMSDataCruiseScheduleItem*>(items->At(i));
        // Only the time of day counts and the date is dropped: 08:00:00 becomes 28800. With ticks
        // at 28798 and 28801 that start lies between them and is not missed, though no tick fell
        // on it.
        const QTime start = item->GetStartTime().ToQDateTime().time();
        entries.push_back({item->GetTaskID(), start.msecsSinceStartOfDay() / 1000});
    }
    // every start time since the last tick: a late tick skips none
    std::vector<uint32_t> due = TourRules::DuePlanTasks(entries, m_planLastSecond, now);
    m_planLastSecond = now;
    return due;
}

// The list is built on the first call and kept, so references to it stay valid.
const std::vector<std::pair<int, const char*>>& TourRunner::IntervalChoices()
{
    static const std::vector<std::pair<int, const char*>> choices = [] {
        std::vector<std::pair<int, const char*>> all;
        for (size_t i = 0; i < std::size(kIntervalLabels); ++i)
            all.emplace_back(TourRules::kIntervalChoices[i], kIntervalLabels[i]);
        return all;
    }();
    return choices;
}

// Null when the seconds are not one of the menu's choices; there is no rounding to the nearest.
const char* TourRunner::IntervalKey(int seconds)
{
    for (const auto& [choice, key] : IntervalChoices()) {
        if (choice == seconds)
            return key;
    }
    return nullptr;
}

// False means there is nothing to tell, as for Written, Failed or Nothing. Title and level are
// overwritten even then, while text is left as it was, so the caller should use them only on true.
bool TourRunner::NoticeOf(Outcome outcome, const char** title, const char** text, int* level)
{
    *title = "K2356_Fail";
    *level = 1;
    switch (outcome) {
    case Outcome::AllRefused:
        *text = "K4755_ErrNoPri";
        return true;
    case Outcome::SomeRefused:
        *text = "K0215_TheresChannelNoAuth";
        return true;
    case Outcome::NoChannels:
        *text = "K8684_NoAvailableChannel";
        return true;
    case Outcome::PlanEmpty:
        *text = "K8683_NoAvailableTask";
        return true;
    case Outcome::PlanStarted:
        *title = "K4503_Success";
        *text = "K5328_StartCruiseSuccess";
        *level = 0;
        return true;
    default:
        return false;
    }
}

// Must run before BeginRuntime for the same event, because it compares the record with the task
// the cruise manager still has noted.
TourRunner::Echo TourRunner::ReadEcho(const VMSAppEvent* event, uint32_t previewId) const
{
    Echo echo;
    IVMSData* record = event ? event->GetData() : nullptr;
    if (!record) {
        echo.kind = EchoKind::Failed;
        return echo;
    }
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::OnCruizeMetaChangedEvent", "Cruize changed->obj=%d,id=%d\n",
                    record->GetObjectID(), record->GetID());
    // Edited tasks and plans concern the lists of every page, so they are answered before user and
    // preview id are looked at.
    if (record->GetObjectID() == VMS_OBJ_CRUISE_TASK || record->GetObjectID() == VMS_OBJ_CRUISE_SCHEDULE) {
        echo.kind = EchoKind::Lists;
        return echo;
    }
    auto* tour = dynamic_cast<IVMSVirtualCruiseTask*>(record);
    if (!tour)
        return echo;
    const uint32_t user = JXCGetLoginUserID(Server());
    if (user == 0 || previewId == 0) {
        echo.kind = EchoKind::Failed;
        return echo;
    }
    // Tours of other users or other pages leave the echo without a record, and this page has
    // nothing to do.
    if (tour->GetUser() != user || tour->GetPremeta() != previewId)
        return echo;
    echo.record = tour;
    if (event->GetOperation() == VMS_NOTIFY_DELETE) {
        echo.kind = EchoKind::Ended;
        return echo;
    }
    // A record that is stored but not running is handed over without being called started.
    if (!tour->IsRunning())
        return echo;
    echo.kind = EchoKind::Started;
    echo.changed = event->GetOperation() == VMS_NOTIFY_MODIFY;
    const auto* before = dynamic_cast<const IVMSVirtualCruiseTask*>(event->GetObject());
    // With task 7 noted, an echo bound to task 9 replaces it, while a rewrite of task 7 does not.
    // A previous tour record must have come with the event, so a first start replaces nothing.
    echo.replacesTask = before && tour->GetBindTaskID() != m_cruise->Record().bindTaskId;
    return echo;
}

// The plan id is deliberately not touched: a task started by a plan still belongs to it, and Pause
// and Resume need the id to reach the plan's timer.
void TourRunner::BeginRuntime(const IVMSVirtualCruiseTask* record)
{
    CruiseManager::TourRecord& running = m_cruise->Record();
    running.active = true;
    running.type = record->GetType();
    running.name.clear();
    running.recordId = record->GetID();
    running.bindTaskId = record->GetBindTaskID();
}

// Plans come first, then tasks, and a section is listed even when it has no rows.
std::vector<TourRunner::ListSection> TourRunner::PlanList() const
{
    std::vector<ListSection> sections;
    const auto add = [&sections](const char* key, uint32_t type, IVMSList* records) {
        ListSection section{key, {}};
        for (int i = 0; i < records->GetCount(); ++i) {
            const IVMSData* record = records->At(i);
            const auto* task = dynamic_cast<const IVMSDataCruiseTask*>(record);
            const auto* plan = dynamic_cast<const IVMSDataCruiseSchedule*>(record);
            // running tour records share the task kind: only the edited tasks are listed
            if (!record || record->GetObjectID() != type || (!task && !plan))
                continue;
            // The second value is the row's choice, id and object type joined by a comma, which
            // StartChoice takes apart again; both ends must keep the same form.
            section.rows.push_back({task ? task->GetName() : plan->GetName(),
                                    QStringLiteral("%1,%2").arg(record->GetID()).arg(type)});
        }
        sections.push_back(std::move(section));
    };
    RefPtr<IVMSList> plans(IVMSList::CreateObject());
    JXCGetCruiseScheduleList(Server(), plans.get());
    add("K10469_PlanList", VMS_OBJ_CRUISE_SCHEDULE, plans.get());
    RefPtr<IVMSList> tasks(IVMSList::CreateObject());
    JXCGetCruiseTaskList(Server(), tasks.get());
    add("K10468_TaskList", VMS_OBJ_CRUISE_TASK, tasks.get());
    return sections;
}

// Takes a row's choice from PlanList. A choice that cannot be read, or whose record can no longer
// be found, gives Nothing.
TourRunner::Outcome TourRunner::StartChoice(const QString& choice, uint32_t previewId)
{
    uint32_t id = 0;
    uint32_t type = 0;
    if (!PreviewPageRules::ParsePlanChoice(choice, &id, &type))
        return Outcome::Nothing;
    if (type == VMS_OBJ_CRUISE_TASK) {
        RefPtr<IVMSDataCruiseTask> task(IVMSDataCruiseTask::CreateObject());
        if (JXCGetCruiseTask(Server(), id, task.get()) != 0)
            return Outcome::Nothing;
        if (task->GetChans()->GetCount() == 0)
            return Outcome::NoChannels;
        // A task picked directly belongs to no plan, and a zero plan id keeps Pause and Resume
        // away from the plan timer.
        m_cruise->Record().planId = 0;
        return previewId != 0 ? StartMonitorTask(task.get(), previewId) : Outcome::Failed;
    }
    if (type != VMS_OBJ_CRUISE_SCHEDULE)
        return Outcome::Nothing;
    RefPtr<IVMSList> plans(IVMSList::CreateObject());
    JXCGetCruiseScheduleList(Server(), plans.get());
    const IVMSDataCruiseSchedule* found = nullptr;
    for (int i = 0; i < plans->GetCount() && !found; ++i) {
        const auto* plan = dynamic_cast<const IVMSDataCruiseSchedule*>(plans->At(i));
        if (plan && plan->GetID() == id)
            found = plan;
    }
    if (!found)
        return Outcome::Nothing;
    if (found->Items()->GetCount() == 0)
        return Outcome::PlanEmpty;
    // The old tour stops only once the plan is known to exist and to have items, so a bad choice
    // leaves it running. It has to stop before StartPlan, since a stop that also ends the plan
    // would take the new one with it.
    if (m_stopTour)
        m_stopTour();
    StartPlan(found);
    // The record is marked active at once, although no task runs until its start time comes.
    CruiseManager::TourRecord& running = m_cruise->Record();
    running.planId = id;
    running.active = true;
    running.name = found->GetName();
    return Outcome::PlanStarted;
}

// Plan and runtime are checked separately, because a plan can be waiting for its next start time
// while no tour runs.
void TourRunner::Pause(int /*currentWindow*/)
{
    if (m_cruise->Record().planId != 0)
        PausePlan();
    if (m_cruise->IsRunning())
        m_cruise->PostMessage(CruiseManager::kCommandPause);
}

void TourRunner::Resume(int /*currentWindow*/)
{
    if (m_cruise->Record().planId != 0)
        ResumePlan();
    if (m_cruise->IsRunning())
        m_cruise->PostMessage(CruiseManager::kCommandResume);
}

// A task deleted since the plan was copied can no longer be read; it is left out and the others
// still start.
std::vector<RefPtr<IVMSDataCruiseTask>> TourRunner::DueTasks()
{
    std::vector<RefPtr<IVMSDataCruiseTask>> tasks;
    for (uint32_t taskId : OnPlanTick()) {
        RefPtr<IVMSDataCruiseTask> task(IVMSDataCruiseTask::CreateObject());
        if (JXCGetCruiseTask(Server(), taskId, task.get()) == 0)
            tasks.push_back(task);
    }
    return tasks;
}

// Answers only for tours of single windows. On false neither output is written, so the caller must
// not read them.
bool TourRunner::WindowTour(int window, bool* stepping, int* seconds) const
{
    if (!m_cruise->IsCruiseRunning() || m_cruise->Record().type != TourRules::kTourSingleWindow)
        return false;
    const CruiseGrid* grid = m_cruise->FindCruiseGrid(window);
    if (!grid)
        return false;
    *stepping = grid->IsActive();
    // The interval is -1 when the window has no current channel, which keeps it apart from a real
    // number of seconds.
    const IVMSDataCruiseChan* channel = grid->CurrentChannel();
    *seconds = channel ? channel->GetTimeInterval() : -1;
    return true;
}
