// Tours of the live-view page: a group's channels shown in turn in one window or spread over all windows,
// a monitor task with its own layout, and plans that start monitor tasks at their times. The page writes
// the running tour record to the server and starts the tour runtime on its echo; closing all windows ends
// the tour, deletes the record and brings the saved view back.
#include "preview/PagePreview.h"
#include "preview/session/LiveViewSession.h"

#include "preview/rules/PreviewPageRules.h"
#include "preview/tour/TourRunner.h"
#include "ui_PagePreview.h"

#include "base/VMSAppEvent.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/PreviewCellRules.h"
#include "cell/layout/SplitLayout.h"
#include "base/tour/CruiseManager.h"
#include "base/tour/TourRules.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCruiseChan.h"
#include "Dovrel/IVMSDataCruiseSchedule.h"
#include "Dovrel/IVMSDataCruiseScheduleItem.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/IVMSVirtualCruiseTask.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/TreeComboBox.h"

#include <QCoreApplication>
#include <QMenu>
#include <QStandardItemModel>
#include <QTime>
#include <QTimer>
#include <QToolButton>

#include <iterator>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kIntervalMenuWidth = 150;
constexpr char kSvg[] = ":/res/default/image/svg/";
// The plan list's rows carry "id,object type" under this role.
constexpr int kPlanRole = Qt::UserRole + 1;
// The control panel's monitor-project page.
constexpr int kMonitorProjectPage = 103;
// The interval menu's labels, in the order of TourRules::kIntervalChoices.
constexpr const char* kIntervalLabels[] = {"K5320_CruiseFiveSeconds",   "K5321_CruiseTwentySeconds",
                                           "K5322_CruiseFourtySeconds", "K5323_CruiseOneMinute",
                                           "K5324_CruiseThreeMinutes",  "K5325_CruiseFiveMinutes"};
// Only the two counts are compared here. Labels and choices pair up by index, so a choice added in
// the middle needs its label at the same place, or the menu shows the wrong text for its seconds.
static_assert(std::size(kIntervalLabels) == std::size(TourRules::kIntervalChoices));

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

void Notify(const char* title, const char* text, int level)
{
    ZODUD::NotifierManager::instance().notify(Tr(title), Tr(text), level, QStringLiteral("#"));
}

// Gives the label paired with the interval. A task can carry any interval, so a value outside the
// choices reads as plain seconds: if 7 is not a choice, the button shows "7s".
QString IntervalLabel(int seconds)
{
    for (size_t i = 0; i < std::size(TourRules::kIntervalChoices); ++i) {
        if (TourRules::kIntervalChoices[i] == seconds)
            return Tr(kIntervalLabels[i]);
    }
    return QStringLiteral("%1s").arg(seconds);
}
} // namespace

// Ties the session's cruise object to this page's windows and sets up the tour's buttons. The
// button handlers use m_cruise and m_tour without a null test, so this has to run before any of
// them can be called.
void PagePreview::SetupTour()
{
    m_cruise = m_session->Cruise();
    // the window holds the channel the tour handed it
    const auto holdsChannel = [this](int window) {
        const PreviewCell* cell = m_panel->LiveCell(window);
        return cell && PreviewCellRules::HasChannel(cell->Channel());
    };
    // OpenInWindow returns nothing and leaves early when the window or its grid data cannot be
    // had. The hook therefore looks at the window afterwards and reports whether it holds a
    // channel.
    m_cruise->SetWindowHooks(
        [this, holdsChannel](int window, const IVMSDataCruiseChan& channel, bool showLogo) {
            OpenInWindow(window, channel.GetGroupID(), channel.GetChnID(), channel.GetStreamType(), showLogo);
            return holdsChannel(window);
        },
        [this](int window) { ResetWindowAt(window); });
    // the tour never shows a channel the operator may not watch, nor one whose device is gone
    m_cruise->SetAdmission([this](const IVMSDataCruiseChan& channel) {
        // The device is looked up each time a channel is asked about, so one deleted while the
        // tour runs is noticed. A missing device ends the test before the rights are checked.
        RefPtr<IVMSData> device(JXCGetVMSObject(Server(), VMS_OBJ_DEV, channel.GetDevID()));
        return device && MayWatch(channel.GetChnID(), channel.GetGroupID());
    });
    m_cruise->SetWindowFailed([this](int window) {
        // A window without a live cell counts as not failed: an error can only be read from a cell
        // that exists.
        const auto* cell = qobject_cast<PreviewCell*>(m_panel->GetCellByIndex(window));
        return cell && cell->DisplayInfo().errorCode != 0;
    });
    m_cruise->SetWindowPlaying(holdsChannel);
    // The runner receives callables rather than values, so it gets the server and a layout's cell
    // count as they are when it asks, not as they were at setup.
    m_tour = new TourRunner(
        m_cruise, [this] { return Server(); },
        [](uint32_t channel, uint32_t group) { return MayWatch(channel, group); },
        [this](uint32_t id, bool predefined) { return MakePanelLayout(id, predefined).GetCellCount(); });
    m_session->SetTour(m_tour);
    connect(m_tour, &TourRunner::sigPlanTick, this, &PagePreview::OnScheduleTimeOut);
    // the tips of the tour's buttons are the page's (the paging keys on previous and next)
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(m_ui->btnPre), static_cast<QAbstractButton*>(m_ui->btnNext),
          static_cast<QAbstractButton*>(m_ui->btnMonitorPlay),
          static_cast<QAbstractButton*>(m_ui->btnMonitoringPlan)})
        button->setCursor(Qt::PointingHandCursor);
    m_ui->btnPre->setIcon(QIcon(QString::fromLatin1(kSvg) + QStringLiteral("first.svg")));
    m_ui->btnNext->setIcon(QIcon(QString::fromLatin1(kSvg) + QStringLiteral("last.svg")));
    m_ui->btnStop->setIcon(QIcon(QString::fromLatin1(kSvg) + QStringLiteral("pause.svg")));
    m_ui->btnResume->setIcon(QIcon(QString::fromLatin1(kSvg) + QStringLiteral("play.svg")));
    m_ui->btnMonitorPlay->setIcon(QIcon(QString::fromLatin1(kSvg) + QStringLiteral("play.svg")));
    m_ui->btnMonitoringPlan->setIcon(QIcon(QString::fromLatin1(kSvg) + QStringLiteral("edit.svg")));
    m_planModel = new QStandardItemModel(this);
    m_ui->cbxMonitorPlan->setModel(m_planModel);
    m_ui->cbxMonitorPlan->setToolTip(Tr("K10469_PlanList"));
    m_ui->btnTimeInterval->setCursor(Qt::PointingHandCursor);
    m_ui->btnTimeInterval->setText(IntervalLabel(m_cruise->DefaultInterval()));
    // The property holds the number behind the button's text. On_TimeIntervalMenuTriggered and
    // OnSelectGridViewChanged set both together, and a new place that changes one must change the
    // other.
    m_ui->btnTimeInterval->setProperty("timeInterval", m_cruise->DefaultInterval());
    // pause and resume stay off the bar: the play button pauses and resumes
    m_ui->btnStop->hide();
    m_ui->btnResume->hide();
    // the monitor menu offers its one entry and does nothing with it
    m_monitorMenu = new QMenu(this);
    m_monitorMenu->setObjectName(QStringLiteral("monitorMenu"));
    m_monitorMenu->addAction(Tr("K0029_MonitorProject"));
    connect(m_monitorMenu, &QMenu::triggered, this, &PagePreview::On_MonitorMenuTriggered);
    connect(m_ui->btnPre, &QToolButton::clicked, this, &PagePreview::OnBtnPreClicked);
    connect(m_ui->btnNext, &QToolButton::clicked, this, &PagePreview::OnBtnNextClicked);
    connect(m_ui->btnStop, &QToolButton::clicked, this, &PagePreview::OnBtnStopClicked);
    connect(m_ui->btnResume, &QToolButton::clicked, this, &PagePreview::OnBtnResumeClicked);
    connect(m_ui->btnTimeInterval, &QPushButton::clicked, this, &PagePreview::OnBtnTimeintervalClicked);
    connect(m_ui->btnMonitorPlay, &QToolButton::clicked, this, &PagePreview::OnBtnMonitorPlayClicked);
    connect(m_ui->btnMonitoringPlan, &QToolButton::clicked, this, &PagePreview::OnBtnMonitorPlanClicked);
    // The page begins without a tour, so the screen paging shows and the tour's own buttons are
    // hidden.
    SetTourBar(false, false);
}

QTimer* PagePreview::GetPlanTimer() const
{
    return m_tour->PlanTimer();
}

bool PagePreview::IsTourRunning() const
{
    return m_cruise && m_cruise->IsCruiseRunning();
}

// Does the test and tells the operator in one call, so a caller only has to return when it yields
// true. A paused tour still counts as running and still refuses.
bool PagePreview::RefusedByTour() const
{
    if (!IsTourRunning())
        return false;
    Notify("K2356_Fail", "K5327_StopCruize", 1);
    return true;
}

// A negative window index means the selected window, or window 0 when none is selected: -1 with
// window 3 selected starts in 3, and with a selection of -1 it starts in 0.
void PagePreview::OnStartSingleWindowCruise(int grpid, int gridindex)
{
    if (gridindex < 0)
        gridindex = qMax(0, m_panel->GetSelectedIndex());
    // A tour started by hand belongs to no plan. A plan id left from before would keep the start
    // notice in OnCruizeMetaChangedEvent silent and make pause and resume act on a plan as well.
    m_cruise->Record().planId = 0;
    StartGroupTour(static_cast<uint32_t>(grpid), gridindex);
}

void PagePreview::OnStartMultiWindowCruise(int grpid)
{
    m_cruise->Record().planId = 0;
    // The window index -1 tells StartGroupTour that no single window was named.
    // OnStartSingleWindowCruise never passes a negative index, so the two starts cannot be
    // confused.
    StartGroupTour(static_cast<uint32_t>(grpid), -1);
}

namespace {
// The operator hears how a start went; true when something was written.
bool TellOutcome(TourRunner::Outcome outcome)
{
    switch (outcome) {
    case TourRunner::Outcome::AllRefused:
        Notify("K2356_Fail", "K4755_ErrNoPri", 1);
        return false;
    // A partial refusal warns but still returns true, because the channels that were allowed have
    // been written and the tour will start with them.
    case TourRunner::Outcome::SomeRefused:
        Notify("K2356_Fail", "K0215_TheresChannelNoAuth", 1);
        return true;
    case TourRunner::Outcome::NoChannels:
        Notify("K2356_Fail", "K8684_NoAvailableChannel", 1);
        return false;
    case TourRunner::Outcome::Written:
        return true;
    default:
        return false;
    }
}
} // namespace

// Returning 0 means the tour record was written, not that windows are already touring:
// StartTourRuntime does that once the record comes back. Without a view there is no id or layout
// to write, so it returns -1.
int PagePreview::StartGroupTour(uint32_t groupId, int window)
{
    if (!m_state.preview)
        return -1;
    const TourRunner::Outcome outcome =
        m_tour->StartGroupTour(groupId, window, m_state.preview->GetID(), m_state.preview->GetLayoutID(),
                               m_state.preview->IsUserDefinedLayout());
    return TellOutcome(outcome) ? 0 : -1;
}

// A null task counts as nothing to do and gives 0. A task without channels gives -1 without a
// notice, so StartChosenPlanItem tells the operator itself. The plan id is left alone, which keeps
// tasks started by OnScheduleTimeOut tied to their plan.
int PagePreview::StartMonitorTask(const IVMSDataCruiseTask* task)
{
    if (!task)
        return 0;
    if (!m_state.preview || task->GetChans()->GetCount() == 0)
        return -1;
    return TellOutcome(m_tour->StartMonitorTask(task, m_state.preview->GetID())) ? 0 : -1;
}

// Sorts tour events: edited tasks and plans only refill the list, while a running tour record
// starts, replaces or ends the tour in this page's windows.
int PagePreview::OnCruizeMetaChangedEvent(VMSAppEvent* event)
{
    auto* record = event ? event->GetData() : nullptr;
    if (!record)
        return -1;
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::OnCruizeMetaChangedEvent", "Cruize changed->obj=%d,id=%d\n",
                    record->GetObjectID(), record->GetID());
    // The object id is tested before the cast below, so changes to edited tasks and plans stop
    // here and never reach the tour runtime.
    if (record->GetObjectID() == VMS_OBJ_CRUISE_TASK || record->GetObjectID() == VMS_OBJ_CRUISE_SCHEDULE) {
        OnCbxMonitorPlanLoadItems();
        return 0;
    }
    auto* tour = dynamic_cast<IVMSVirtualCruiseTask*>(record);
    if (!tour)
        return 0;
    const uint32_t user = JXCGetLoginUserID(Server());
    if (user == 0 || !m_state.preview)
        return -1;
    // Running records of other users, or of another view of the same user, also arrive here. Both
    // ids must match, or a tour started elsewhere would take over these windows.
    if (tour->GetUser() != user || tour->GetPremeta() != m_state.preview->GetID())
        return 0;
    // The record is already gone from the server, so StopTour is enough and EndTour, which deletes
    // it, is not needed. When EndTour caused this event the tour has already stopped, and only the
    // notice remains to be shown.
    if (event->GetOperation() == VMS_NOTIFY_DELETE) {
        if (IsTourRunning()) {
            StopTour(false);
            OnMetaUpdated(nullptr);
        }
        Notify("K4503_Success", "K5332_CruiseStop", 0);
        return 0;
    }
    if (!tour->IsRunning())
        return 0;
    // Taken before the runtime starts, since afterwards a tour is running in either case and the
    // notice could not tell a start from an update.
    const bool changed = IsTourRunning();
    // another task replaces the one that runs: its windows are freed first
    const auto* before = dynamic_cast<const IVMSVirtualCruiseTask*>(event->GetObject());
    // The comparison has to come before StartTourRuntime, which overwrites bindTaskId with the new
    // record's value and would make the two always equal.
    if (before && tour->GetBindTaskID() != m_cruise->Record().bindTaskId)
        OnAllStopPlay();
    StartTourRuntime(tour);
    // A plan's tasks start without a notice each time. StartChosenPlanItem has already told the
    // operator when the plan began.
    if (m_cruise->Record().planId == 0)
        Notify("K4503_Success", changed ? "K5330_UpdateCruiseSuccess" : "K5328_StartCruiseSuccess", 0);
    return 0;
}

// Copies the server's record into the running state, then takes the windows. The plan id is not
// touched: whoever asked for the start has set it, and the notice, pause and resume depend on it.
void PagePreview::StartTourRuntime(const IVMSVirtualCruiseTask* record)
{
    CruiseManager::TourRecord& running = m_cruise->Record();
    running.active = true;
    running.type = record->GetType();
    running.name.clear();
    running.recordId = record->GetID();
    running.bindTaskId = record->GetBindTaskID();
    ApplyTourTask(record);
    // The interval button is offered for group tours only. A monitor task keeps it hidden.
    SetTourBar(true, record->GetType() != TourRules::kTourMonitorTask);
}

void PagePreview::ApplyTourTask(const IVMSDataCruiseTask* task)
{
    // the windows are the tour's from now on, in the task's layout
    OnAllStopPlay();
    // An id alone does not name a layout, as a built-in and a user-defined one may share it. Both
    // id and kind are compared, and an equal or invalid layout leaves the panel as it is.
    const SplitLayout layout = MakePanelLayout(task->GetLayoutID(), !task->IsUserDefined());
    if (layout.IsValid() && (layout.GetId() != m_panel->GetSplitLayout().GetId() ||
                             layout.IsBuiltIn() != m_panel->GetSplitLayout().IsBuiltIn()))
        m_panel->SetSplitLayout(layout, 1);
    // The task goes in before the execute command, and the cell count is read after the layout
    // change, so the tour is given the windows of the new layout rather than those of the old one.
    m_cruise->SetTask(task);
    m_cruise->Command(CruiseManager::kCommandExecute, m_panel->GetSplitLayout().GetCellCount());
}

// Ends the tour in this page only and leaves the server's record alone. EndTour adds the deletion.
// Because it also stops the plan, a new plan has to be started after this call, as
// StartChosenPlanItem does.
void PagePreview::StopTour(bool keepButtons)
{
    if (!m_cruise)
        return;
    OnAllStopPlay();
    m_cruise->CloseAllCruise();
    // a plan ends with its tour
    m_tour->StopPlan();
    m_state.stitchingPause = -1;
    if (!keepButtons)
        SetTourBar(false, false);
}

void PagePreview::EndTour()
{
    if (!m_cruise)
        return;
    // Read before StopTour, so the key for the deletion is in hand whatever closing the cruise
    // does to the record.
    const int64_t record = m_cruise->Record().recordId;
    StopTour(false);
    // An id of 0 or below means that no record was taken over from the server, so there is nothing
    // to delete.
    if (record > 0)
        JXCDeleteDataByKey(Server(), VMS_CAT_CRUISE, VMS_OBJ_VIRTUAL_CRUISE_TASK,
                           static_cast<uint32_t>(record));
}

// Swaps the two sets of keys: previous and next channel while a tour runs, screen paging
// otherwise. The interval button has its own flag because a running monitor task does not show it.
void PagePreview::SetTourBar(bool running, bool showInterval)
{
    m_ui->btnPre->setVisible(running);
    m_ui->btnNext->setVisible(running);
    // the tour chooses the windows' streams
    m_panel->SetStreamChoiceEnabled(!running);
    SetTourPlayButton(running);
    m_ui->btnTimeInterval->setVisible(showInterval);
    m_ui->widgetPage->setVisible(!running);
    m_ui->btnPreviousScreen->setVisible(!running);
    m_ui->labelPage->setVisible(!running);
    m_ui->btnNextScreen->setVisible(!running);
}

void PagePreview::SetTourPlayButton(bool running)
{
    // setChecked does not emit clicked, so setting the state from code does not run
    // OnBtnMonitorPlayClicked again.
    m_ui->btnMonitorPlay->setChecked(running);
    m_ui->btnMonitorPlay->setToolTip(Tr(running ? "K10467_StopTour" : "K10466_StartTour"));
}

// Qt has already toggled the button when clicked arrives, so its checked state is what the
// operator wants now: unchecked asks for a pause, checked for a start or a resume.
void PagePreview::OnBtnMonitorPlayClicked()
{
    // unchecking pauses: closing all windows ends a tour
    if (!m_ui->btnMonitorPlay->isChecked()) {
        OnBtnStopClicked();
        return;
    }
    const QString choice = m_ui->cbxMonitorPlan->currentData(kPlanRole).toString();
    // the paused tour of the chosen task or plan goes on where it stopped rather than from its start
    if (IsTourRunning() && (choice.isEmpty() || IsRunningChoice(choice))) {
        OnBtnResumeClicked();
        return;
    }
    // A monitor task begins only when its record comes back. If that has not happened by the test
    // below, the button is unchecked for now and SetTourBar checks it when the runtime starts.
    if (!choice.isEmpty())
        StartChosenPlanItem(choice);
    // nothing started: the button says so
    if (!IsTourRunning() && !m_tour->IsPlanRunning())
        SetTourPlayButton(false);
}

// A plan matches by its plan id, a task by the task it is bound to, and only when no plan runs.
// With plan 5 running task 12, choosing plan 5 matches, while choosing task 12 does not and starts
// it afresh.
bool PagePreview::IsRunningChoice(const QString& choice) const
{
    uint32_t id = 0;
    uint32_t type = 0;
    if (!PreviewPageRules::ParsePlanChoice(choice, &id, &type))
        return false;
    const CruiseManager::TourRecord& running = m_cruise->Record();
    if (type == VMS_OBJ_CRUISE_SCHEDULE)
        return running.planId == id;
    return type == VMS_OBJ_CRUISE_TASK && running.planId == 0 &&
           running.type == TourRules::kTourMonitorTask && running.bindTaskId == id;
}

void PagePreview::StartChosenPlanItem(const QString& choice)
{
    uint32_t id = 0;
    uint32_t type = 0;
    if (!PreviewPageRules::ParsePlanChoice(choice, &id, &type))
        return;
    if (type == VMS_OBJ_CRUISE_SCHEDULE) {
        RefPtr<IVMSList> plans(IVMSList::CreateObject());
        JXCGetCruiseScheduleList(Server(), plans.get());
        // This points into the plans list, so the list must stay alive as long as the plan is used
        // below.
        const IVMSDataCruiseSchedule* found = nullptr;
        for (int i = 0; i < plans->GetCount() && !found; ++i) {
            const auto* plan = dynamic_cast<const IVMSDataCruiseSchedule*>(plans->At(i));
            if (plan && plan->GetID() == id)
                found = plan;
        }
        if (!found)
            return;
        // Checked before StopTour, so choosing an empty plan leaves the running tour as it is.
        if (found->Items()->GetCount() == 0) {
            Notify("K2356_Fail", "K8683_NoAvailableTask", 1);
            return;
        }
        // The order matters: StopTour stops the running plan, so called after StartPlan it would
        // stop the new one at once. The plan's id is written last, ready for the events of its
        // tasks.
        StopTour(false);
        m_tour->StartPlan(found);
        CruiseManager::TourRecord& running = m_cruise->Record();
        running.planId = id;
        running.active = true;
        running.name = found->GetName();
        SetTourPlayButton(true);
        Notify("K4503_Success", "K5328_StartCruiseSuccess", 0);
        return;
    }
    if (type != VMS_OBJ_CRUISE_TASK)
        return;
    RefPtr<IVMSDataCruiseTask> task(IVMSDataCruiseTask::CreateObject());
    if (JXCGetCruiseTask(Server(), id, task.get()) != 0)
        return;
    // StartMonitorTask would refuse an empty task without a word, so the operator is told here.
    if (task->GetChans()->GetCount() == 0) {
        Notify("K2356_Fail", "K8684_NoAvailableChannel", 1);
        return;
    }
    m_cruise->Record().planId = 0;
    StartMonitorTask(task.get());
}

// Builds the list anew from the server as two headers, plans first and then tasks, with their
// records as child rows. A header carries nothing under kPlanRole, so it reads as an empty choice.
// A header without records is still added.
void PagePreview::OnCbxMonitorPlanLoadItems()
{
    m_planModel->clear();
    const auto addHeader = [this](const char* key, uint32_t type, IVMSList* records) {
        auto* header = new QStandardItem(Tr(key));
        header->setEditable(false);
        for (int i = 0; i < records->GetCount(); ++i) {
            const IVMSData* record = records->At(i);
            const auto* task = dynamic_cast<const IVMSDataCruiseTask*>(record);
            const auto* plan = dynamic_cast<const IVMSDataCruiseSchedule*>(record);
            // running tour records share the task kind: only the edited tasks are listed
            if (!record || record->GetObjectID() != type || (!task && !plan))
                continue;
            auto* row = new QStandardItem(task ? task->GetName() : plan->GetName());
            row->setEditable(false);
            // ParsePlanChoice reads this text back, and the type is needed because a plan and a
            // task may have the same id: record 12 becomes "12," followed by its object type.
            row->setData(QStringLiteral("%1,%2").arg(record->GetID()).arg(type), kPlanRole);
            header->appendRow(row);
        }
        m_planModel->appendRow(header);
    };
    RefPtr<IVMSList> plans(IVMSList::CreateObject());
    JXCGetCruiseScheduleList(Server(), plans.get());
    addHeader("K10469_PlanList", VMS_OBJ_CRUISE_SCHEDULE, plans.get());
    RefPtr<IVMSList> tasks(IVMSList::CreateObject());
    JXCGetCruiseTaskList(Server(), tasks.get());
    addHeader("K10468_TaskList", VMS_OBJ_CRUISE_TASK, tasks.get());
}

void PagePreview::OnBtnMonitorPlanClicked()
{
    emit sigOpenPage(kMonitorProjectPage);
}

// Pauses rather than ends: no window is closed here and the server's record stays, so
// OnBtnResumeClicked can go on from the same place. For a plan's tour both the plan and the
// windows' cruise are paused.
void PagePreview::OnBtnStopClicked()
{
    if (m_cruise->Record().planId != 0)
        m_tour->PausePlan();
    m_cruise->Command(CruiseManager::kCommandPause, m_panel->GetSelectedIndex());
    SetTourPlayButton(false);
}

void PagePreview::OnBtnResumeClicked()
{
    if (m_cruise->Record().planId != 0)
        m_tour->ResumePlan();
    m_cruise->Command(CruiseManager::kCommandResume, m_panel->GetSelectedIndex());
    SetTourPlayButton(true);
}

void PagePreview::On_MonitorMenuTriggered(QAction* /*action*/) {}

void PagePreview::OnScheduleTimeOut()
{
    // One tick may return several tasks. Each is read from the server by id, so later edits to it
    // count, and one that can no longer be read is passed over without stopping the others.
    for (uint32_t taskId : m_tour->OnPlanTick()) {
        RefPtr<IVMSDataCruiseTask> task(IVMSDataCruiseTask::CreateObject());
        if (JXCGetCruiseTask(Server(), taskId, task.get()) == 0)
            StartMonitorTask(task.get());
    }
}

void PagePreview::OnBtnPreClicked()
{
    m_cruise->PreviousChannel(m_panel->GetSelectedIndex());
}

void PagePreview::OnBtnNextClicked()
{
    m_cruise->NextChannel(m_panel->GetSelectedIndex());
}

// The menu is made at first use and kept. Each entry carries its seconds as data, so the handler
// does not have to work them out from the translated label.
void PagePreview::BuildIntervalMenu()
{
    if (m_intervalMenu)
        return;
    m_intervalMenu = new QMenu(this);
    m_intervalMenu->setObjectName(QStringLiteral("tourIntervalMenu"));
    m_intervalMenu->setFixedWidth(kIntervalMenuWidth);
    for (size_t i = 0; i < std::size(TourRules::kIntervalChoices); ++i)
        m_intervalMenu->addAction(Tr(kIntervalLabels[i]))->setData(TourRules::kIntervalChoices[i]);
    connect(m_intervalMenu, &QMenu::triggered, this, &PagePreview::On_TimeIntervalMenuTriggered);
}

void PagePreview::OnBtnTimeintervalClicked()
{
    BuildIntervalMenu();
    // centred just above the button
    const QSize hint = m_intervalMenu->sizeHint();
    // The point is relative to the button. With a button 90 wide and a menu hint of 150 by 180, x
    // is (90 - 150) / 2 = -30 and y is -180, which puts the menu's lower edge at the button's top.
    const QPoint at((m_ui->btnTimeInterval->width() - hint.width()) / 2, -hint.height());
    m_intervalMenu->exec(m_ui->btnTimeInterval->mapToGlobal(at));
}

void PagePreview::On_TimeIntervalMenuTriggered(QAction* action)
{
    // A missing action or one without data gives 0, which the next test drops, so the default
    // interval is never set to 0.
    const int seconds = action ? action->data().toInt() : 0;
    if (seconds <= 0)
        return;
    // The default is changed even when no view is loaded. Only the change to a tour under way
    // needs the view's id.
    m_cruise->SetDefaultInterval(seconds);
    m_ui->btnTimeInterval->setText(action->text());
    m_ui->btnTimeInterval->setProperty("timeInterval", seconds);
    if (m_state.preview)
        m_tour->ChangeInterval(m_state.preview->GetID(), seconds, m_panel->GetSelectedIndex());
}

// In single-window tours each window has its own queue and pace, so the play button and the
// interval follow the selected window. A window that takes no part in the tour leaves the bar as
// it was.
void PagePreview::OnSelectGridViewChanged(int indexs)
{
    if (!IsTourRunning() || m_cruise->Record().type != TourRules::kTourSingleWindow)
        return;
    const CruiseManager::CruiseGrid* grid = m_cruise->FindGrid(indexs);
    if (!grid)
        return;
    SetTourPlayButton(grid->stepping);
    // The interval shown is that of the channel at the head of the queue. An empty queue has none,
    // so the former text stays.
    if (!grid->queue.empty()) {
        const int seconds = grid->queue.front()->GetTimeInterval();
        m_ui->btnTimeInterval->setProperty("timeInterval", seconds);
        m_ui->btnTimeInterval->setText(IntervalLabel(seconds));
    }
}
