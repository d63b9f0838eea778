// Tours of the live-view page: a group's channels shown in turn in one window or spread over all windows,
// a monitor task with its own layout, and plans that start monitor tasks at their times. The page writes
// the running tour record to the server and starts the tour runtime on its echo; closing all windows ends
// the tour, deletes the record and brings the saved view back.
#include "preview/PagePreview.h"

#include "ui_PagePreview.h"

#include "base/VMSAppEvent.h"
#include "cell/live/PreviewCellPanel.h"
#include "cruise/CruiseManager.h"
#include "cruise/TourRules.h"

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
constexpr int kToolTipMs = 10000;
constexpr char kSvg[] = ":/res/default/image/svg/";
// The plan list's rows carry "id,object type" under this role.
constexpr int kPlanRole = Qt::UserRole + 1;
// A running plan looks for its tasks' start times once a second.
constexpr int kPlanTickMs = 1000;
// The control panel's monitor-project page.
constexpr int kMonitorProjectPage = 103;
// The interval menu's labels, in the order of TourRules::kIntervalChoices.
constexpr const char* kIntervalLabels[] = {"K5320_CruiseFiveSeconds",   "K5321_CruiseTwentySeconds",
                                           "K5322_CruiseFourtySeconds", "K5323_CruiseOneMinute",
                                           "K5324_CruiseThreeMinutes",  "K5325_CruiseFiveMinutes"};
static_assert(std::size(kIntervalLabels) == std::size(TourRules::kIntervalChoices));

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

void Notify(const char* title, const char* text, int level)
{
    ZODUD::NotifierManager::instance().notify(Tr(title), Tr(text), level, QStringLiteral("#"));
}

QString IntervalLabel(int seconds)
{
    for (size_t i = 0; i < std::size(TourRules::kIntervalChoices); ++i) {
        if (TourRules::kIntervalChoices[i] == seconds)
            return Tr(kIntervalLabels[i]);
    }
    return QStringLiteral("%1s").arg(seconds);
}
} // namespace

void PagePreview::SetupTour()
{
    m_cruise = new CruiseManager(this);
    m_cruise->SetWindowHooks(
        [this](int window, const IVMSDataCruiseChan& channel) {
            OpenInWindow(window, channel.GetGroupID(), channel.GetChnID(), channel.GetStreamType());
        },
        [this](int window) { ResetWindow(window); });
    const std::pair<QToolButton*, const char*> buttons[] = {
        {m_ui->btnPre, "K5334_CruisePrevious"},
        {m_ui->btnNext, "K5335_CruiseNext"},
        {m_ui->btnMonitorPlay, "K10466_StartTour"},
        {m_ui->btnMonitoringPlan, "K0029_MonitorProject"},
    };
    for (const auto& button : buttons) {
        button.first->setCursor(Qt::PointingHandCursor);
        button.first->setToolTip(Tr(button.second));
        button.first->setToolTipDuration(kToolTipMs);
    }
    m_ui->btnPre->setIcon(QIcon(QString::fromLatin1(kSvg) + QStringLiteral("first.svg")));
    m_ui->btnNext->setIcon(QIcon(QString::fromLatin1(kSvg) + QStringLiteral("last.svg")));
    m_ui->btnMonitorPlay->setIcon(QIcon(QString::fromLatin1(kSvg) + QStringLiteral("play.svg")));
    m_ui->btnMonitoringPlan->setIcon(QIcon(QString::fromLatin1(kSvg) + QStringLiteral("edit.svg")));
    m_planModel = new QStandardItemModel(this);
    m_ui->cbxMonitorPlan->setModel(m_planModel);
    m_ui->cbxMonitorPlan->setToolTip(Tr("K10469_PlanList"));
    m_planTimer = new QTimer(this);
    m_planTimer->setInterval(kPlanTickMs);
    connect(m_planTimer, &QTimer::timeout, this, &PagePreview::OnScheduleTimeOut);
    connect(m_ui->btnMonitoringPlan, &QToolButton::clicked, this, &PagePreview::OnBtnMonitorPlanClicked);
    m_ui->btnTimeInterval->setCursor(Qt::PointingHandCursor);
    m_ui->btnTimeInterval->setText(IntervalLabel(m_cruise->DefaultInterval()));
    connect(m_ui->btnMonitorPlay, &QToolButton::clicked, this, &PagePreview::OnBtnMonitorPlayClicked);
    connect(m_ui->btnPre, &QToolButton::clicked, this, &PagePreview::OnBtnPreClicked);
    connect(m_ui->btnNext, &QToolButton::clicked, this, &PagePreview::OnBtnNextClicked);
    connect(m_ui->btnTimeInterval, &QToolButton::clicked, this, &PagePreview::OnBtnTimeintervalClicked);
    connect(m_panel, &CellPanel::sigCellSelected, this, &PagePreview::OnSelectGridViewChanged);
    SetTourBar(false, false);
}

bool PagePreview::RefusedByTour() const
{
    if (!m_cruise || !m_cruise->IsCruiseRunning())
        return false;
    Notify("K2356_Fail", "K5327_StopCruize", 1);
    return true;
}

void PagePreview::OnStartSingleWindowCruise(int groupId, int window)
{
    if (window < 0)
        window = qMax(0, m_panel->GetSelectedIndex());
    m_cruise->Record().planId = 0;
    StartGroupTour(static_cast<uint32_t>(groupId), window);
}

void PagePreview::OnStartMultiWindowCruise(int groupId)
{
    m_cruise->Record().planId = 0;
    StartGroupTour(static_cast<uint32_t>(groupId), -1);
}

RefPtr<IVMSVirtualCruiseTask> PagePreview::FindTourRecord() const
{
    const uint32_t user = JXCGetLoginUserID(Server());
    RefPtr<IVMSList> records(IVMSList::CreateObject());
    JXCQueryDataByObj(Server(), VMS_OBJ_VIRTUAL_CRUISE_TASK, records.get(), VMS_OBJ_USR, user, 0);
    for (int i = 0; m_preview && i < records->GetCount(); ++i) {
        auto* record = dynamic_cast<IVMSVirtualCruiseTask*>(records->At(i));
        if (record && record->GetUser() == user && record->GetPremeta() == m_preview->GetID())
            return RefPtr<IVMSVirtualCruiseTask>::Share(record);
    }
    return RefPtr<IVMSVirtualCruiseTask>();
}

int PagePreview::StartGroupTour(uint32_t groupId, int window)
{
    if (!m_preview)
        return -1;
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    if (JXCGetGroup(Server(), groupId, group.get()) != 0)
        return -1;
    std::vector<uint32_t> refused;
    for (int i = 0; i < group->GetVideoItemCount(); ++i) {
        const uint32_t item = group->GetVideoItemByIndex(i)->GetID();
        if (!MayWatch(item, groupId))
            refused.push_back(item);
    }
    for (uint32_t item : refused)
        group->DeleteItem(VMS_OBJ_GRP_VIDEO_ITEM, item);
    if (!refused.empty() && group->GetVideoItemCount() == 0) {
        Notify("K2356_Fail", "K4755_ErrNoPri", 1);
        return -1;
    }
    if (!refused.empty())
        Notify("K2356_Fail", "K0215_TheresChannelNoAuth", 1);
    const uint32_t user = JXCGetLoginUserID(Server());
    if (user == 0)
        return -1;
    const int windows =
        MakePanelLayout(m_preview->GetLayoutID(), !m_preview->IsUserDefinedLayout()).GetCellCount();
    RefPtr<IVMSVirtualCruiseTask> record(IVMSVirtualCruiseTask::CreateObject());
    m_cruise->FillTaskChannels(record.get(), group.get(), windows, window);
    record->SetLayoutID(m_preview->GetLayoutID());
    record->SetUserDefined(m_preview->IsUserDefinedLayout());
    record->SetName(IVMSVirtualCruiseTask::GroupTourName());
    record->SetUser(user);
    record->SetPremeta(m_preview->GetID());
    record->SetGridCount(windows);
    record->SetRuning(true);
    record->SetBindTaskID(0);
    record->SetType(window >= 0 ? TourRules::kTourSingleWindow : TourRules::kTourMultiWindow);
    record->SetDirty(true);
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::StartGroupTour", "group %u window %d channels %d", groupId,
                    window, record->GetChans()->GetCount());
    return WriteTourRecord(record.get(), window);
}

int PagePreview::WriteTourRecord(IVMSVirtualCruiseTask* record, int window)
{
    const RefPtr<IVMSVirtualCruiseTask> running = FindTourRecord();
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

int PagePreview::StartMonitorTask(const IVMSDataCruiseTask* task)
{
    if (!task)
        return 0;
    if (!m_preview || task->GetChans()->GetCount() == 0)
        return -1;
    // the channels the operator may watch, in the task's order
    RefPtr<IVMSVirtualCruiseTask> record(IVMSVirtualCruiseTask::CreateObject());
    const IVMSArray* channels = task->GetChans();
    int refused = 0;
    for (int i = 0; i < channels->GetCount(); ++i) {
        auto* channel = static_cast<IVMSDataCruiseChan*>(channels->At(i));
        if (!MayWatch(channel->GetChnID(), channel->GetGroupID())) {
            ++refused;
            continue;
        }
        RefPtr<IVMSDataCruiseChan> copy(static_cast<IVMSDataCruiseChan*>(channel->Clone()));
        copy->SetID(0);
        record->InsertChannel(copy.get());
    }
    if (refused == channels->GetCount()) {
        Notify("K2356_Fail", "K4755_ErrNoPri", 1);
        return -1;
    }
    if (refused > 0)
        Notify("K2356_Fail", "K0215_TheresChannelNoAuth", 1);
    const uint32_t user = JXCGetLoginUserID(Server());
    if (user == 0)
        return -1;
    record->SetUser(user);
    record->SetPremeta(m_preview->GetID());
    record->SetRuning(true);
    record->SetType(TourRules::kTourMonitorTask);
    record->SetBindTaskID(task->GetID());
    record->SetName(task->GetName());
    record->SetLayoutID(task->GetLayoutID());
    record->SetUserDefined(task->IsUserDefined());
    record->SetGridCount(MakePanelLayout(task->GetLayoutID(), !task->IsUserDefined()).GetCellCount());
    record->SetDirty(true);
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::StartMonitorTask", "task %u channels %d of %d", task->GetID(),
                    record->GetChans()->GetCount(), channels->GetCount());
    return WriteTourRecord(record.get(), -1);
}

int PagePreview::OnCruizeMetaChangedEvent(VMSAppEvent* event)
{
    auto* record = event ? event->GetData() : nullptr;
    if (!record)
        return -1;
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::OnCruizeMetaChangedEvent", "Cruize changed->obj=%d,id=%d\n",
                    record->GetObjectID(), record->GetID());
    if (record->GetObjectID() == VMS_OBJ_CRUISE_TASK || record->GetObjectID() == VMS_OBJ_CRUISE_SCHEDULE) {
        OnCbxMonitorPlanLoadItems();
        return 0;
    }
    auto* tour = dynamic_cast<IVMSVirtualCruiseTask*>(record);
    if (!tour)
        return 0;
    const uint32_t user = JXCGetLoginUserID(Server());
    if (user == 0 || !m_preview)
        return -1;
    if (tour->GetUser() != user || tour->GetPremeta() != m_preview->GetID())
        return 0;
    if (event->GetOperation() == VMS_NOTIFY_DELETE) {
        if (m_cruise->IsCruiseRunning()) {
            StopTour(false);
            OnMetaUpdated(nullptr);
        }
        Notify("K4503_Success", "K5332_CruiseStop", 0);
        return 0;
    }
    if (!tour->IsRunning())
        return 0;
    const bool changed = m_cruise->IsCruiseRunning();
    StartTourRuntime(tour);
    if (m_cruise->Record().planId == 0)
        Notify("K4503_Success", changed ? "K5330_UpdateCruiseSuccess" : "K5328_StartCruiseSuccess", 0);
    return 0;
}

void PagePreview::StartTourRuntime(const IVMSVirtualCruiseTask* record)
{
    CruiseManager::TourRecord& running = m_cruise->Record();
    running.active = true;
    running.type = record->GetType();
    running.name.clear();
    running.recordId = record->GetID();
    running.bindTaskId = record->GetBindTaskID();
    ApplyTourTask(record);
    SetTourBar(true, record->GetType() != TourRules::kTourMonitorTask);
}

void PagePreview::ApplyTourTask(const IVMSDataCruiseTask* task)
{
    // the windows are the tour's from now on, in the task's layout
    for (int index = 0; index < m_panel->GetCellCount(); ++index)
        ResetWindow(index);
    const SplitLayout layout = MakePanelLayout(task->GetLayoutID(), !task->IsUserDefined());
    if (layout.IsValid() && (layout.GetId() != m_panel->GetSplitLayout().GetId() ||
                             layout.IsBuiltIn() != m_panel->GetSplitLayout().IsBuiltIn()))
        m_panel->SetSplitLayout(layout, 1);
    m_cruise->SetTask(task);
    m_cruise->ExecuteTask(m_panel->GetSplitLayout().GetCellCount());
}

void PagePreview::StopTour(bool keepButtons)
{
    if (!m_cruise)
        return;
    m_cruise->CloseAllCruise();
    // a plan ends with its tour
    if (m_planTimer)
        m_planTimer->stop();
    m_plan.reset();
    m_stitchingPause = -1;
    if (!keepButtons)
        SetTourBar(false, false);
}

void PagePreview::SetTourBar(bool running, bool showInterval)
{
    m_ui->btnPre->setVisible(running);
    m_ui->btnNext->setVisible(running);
    // the tour chooses the windows' streams
    m_panel->SetStreamChoiceEnabled(!running);
    SetTourPlayButton(running);
    m_ui->btnTimeInterval->setVisible(showInterval);
    m_ui->widgetPage->setVisible(!running);
}

void PagePreview::SetTourPlayButton(bool running)
{
    m_ui->btnMonitorPlay->setChecked(running);
    m_ui->btnMonitorPlay->setToolTip(Tr(running ? "K10467_StopTour" : "K10466_StartTour"));
}

void PagePreview::OnBtnMonitorPlayClicked()
{
    // unchecking pauses: closing all windows ends a tour
    if (!m_ui->btnMonitorPlay->isChecked()) {
        OnBtnStopClicked();
        return;
    }
    const QString choice = m_ui->cbxMonitorPlan->currentData(kPlanRole).toString();
    // the paused tour of the chosen task or plan goes on where it stopped rather than from its start
    if (m_cruise->IsCruiseRunning() && (choice.isEmpty() || IsRunningChoice(choice))) {
        OnBtnResumeClicked();
        return;
    }
    if (!choice.isEmpty())
        StartChosenPlanItem(choice);
    // nothing started: the button says so
    if (!m_cruise->IsCruiseRunning() && !m_planTimer->isActive())
        SetTourPlayButton(false);
}

bool PagePreview::ParseChoice(const QString& choice, uint32_t* id, uint32_t* type)
{
    const QStringList parts = choice.split(QLatin1Char(','));
    bool idRead = false;
    bool typeRead = false;
    *id = parts.size() == 2 ? parts[0].toUInt(&idRead) : 0;
    *type = parts.size() == 2 ? parts[1].toUInt(&typeRead) : 0;
    return idRead && typeRead;
}

bool PagePreview::IsRunningChoice(const QString& choice) const
{
    uint32_t id = 0;
    uint32_t type = 0;
    if (!ParseChoice(choice, &id, &type))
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
    if (!ParseChoice(choice, &id, &type))
        return;
    if (type == VMS_OBJ_CRUISE_SCHEDULE) {
        RefPtr<IVMSList> plans(IVMSList::CreateObject());
        JXCGetCruiseScheduleList(Server(), plans.get());
        const IVMSDataCruiseSchedule* found = nullptr;
        for (int i = 0; i < plans->GetCount() && !found; ++i) {
            const auto* plan = dynamic_cast<const IVMSDataCruiseSchedule*>(plans->At(i));
            if (plan && plan->GetID() == id)
                found = plan;
        }
        if (!found)
            return;
        if (found->Items()->GetCount() == 0) {
            Notify("K2356_Fail", "K8683_NoAvailableTask", 1);
            return;
        }
        StopTour(false);
        m_plan = RefPtr<IVMSDataCruiseSchedule>(IVMSDataCruiseSchedule::CreateObject());
        m_plan->Copy(found, 1);
        // the plan waits for its first start time from this second on
        m_planLastSecond = QTime::currentTime().msecsSinceStartOfDay() / 1000;
        m_planTimer->start();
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
    if (task->GetChans()->GetCount() == 0) {
        Notify("K2356_Fail", "K8684_NoAvailableChannel", 1);
        return;
    }
    m_cruise->Record().planId = 0;
    StartMonitorTask(task.get());
}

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

void PagePreview::OnBtnStopClicked()
{
    PauseTour(m_panel->GetSelectedIndex());
}

void PagePreview::OnBtnResumeClicked()
{
    ResumeTour(m_panel->GetSelectedIndex());
}

void PagePreview::PauseTour(int window)
{
    if (m_cruise->Record().planId != 0)
        m_planTimer->stop();
    m_cruise->PauseCruise(window);
    SetTourPlayButton(false);
}

void PagePreview::ResumeTour(int window)
{
    if (m_cruise->Record().planId != 0 && !m_planTimer->isActive()) {
        // start times passed while paused are not made up for
        m_planLastSecond = QTime::currentTime().msecsSinceStartOfDay() / 1000;
        m_planTimer->start();
    }
    m_cruise->ResumeCruise(window);
    SetTourPlayButton(true);
}

void PagePreview::OnScheduleTimeOut()
{
    if (!m_plan)
        return;
    const int now = QTime::currentTime().msecsSinceStartOfDay() / 1000;
    std::vector<TourRules::PlanEntry> entries;
    const IVMSArray* items = m_plan->Items();
    for (int i = 0; i < items->GetCount(); ++i) {
        const auto* item = static_cast<const IVMSDataCruiseScheduleItem*>(items->At(i));
        const QTime start = item->GetStartTime().toLocalTime().time();
        entries.push_back({item->GetTaskID(), start.msecsSinceStartOfDay() / 1000});
    }
    // every start time since the last tick: a late tick skips none
    const std::vector<uint32_t> due = TourRules::DuePlanTasks(entries, m_planLastSecond, now);
    m_planLastSecond = now;
    for (uint32_t taskId : due) {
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
    const QPoint at((m_ui->btnTimeInterval->width() - hint.width()) / 2, -hint.height());
    m_intervalMenu->exec(m_ui->btnTimeInterval->mapToGlobal(at));
}

void PagePreview::On_TimeIntervalMenuTriggered(QAction* action)
{
    const int seconds = action ? action->data().toInt() : 0;
    if (seconds <= 0)
        return;
    m_cruise->SetDefaultInterval(seconds);
    m_ui->btnTimeInterval->setText(action->text());
    const RefPtr<IVMSVirtualCruiseTask> record = FindTourRecord();
    if (!record || !m_cruise->IsCruiseRunning())
        return;
    VMSDBG_Printf_f(kLogMask, 2, "PagePreview::On_TimeIntervalMenuTriggered",
                    "~~cruize meta update====>vpre=%d,pre=%d,vuser=%d,user=%d", record->GetPremeta(),
                    m_preview ? m_preview->GetID() : 0, record->GetUser(), JXCGetLoginUserID(Server()));
    const int type = record->GetType();
    if (type == TourRules::kTourMonitorTask)
        return;
    const int current = m_panel->GetSelectedIndex();
    const IVMSArray* channels = record->GetChans();
    for (int i = 0; i < channels->GetCount(); ++i) {
        auto* channel = static_cast<IVMSDataCruiseChan*>(channels->At(i));
        if (type == TourRules::kTourMultiWindow || channel->GetGridNumber() == current)
            channel->SetTimeInterval(seconds);
    }
    if (channels->GetCount() > 0) {
        record->SetDirty(true);
        JXCUpdateData(Server(), VMS_CAT_CRUISE, record.get());
    }
}

void PagePreview::OnSelectGridViewChanged(int window)
{
    if (!m_cruise->IsCruiseRunning() || m_cruise->Record().type != TourRules::kTourSingleWindow)
        return;
    const CruiseManager::CruiseGrid* grid = m_cruise->FindCruiseGrid(window);
    if (!grid)
        return;
    SetTourPlayButton(grid->stepping);
    if (!grid->queue.empty())
        m_ui->btnTimeInterval->setText(IntervalLabel(grid->queue.front()->GetTimeInterval()));
}
