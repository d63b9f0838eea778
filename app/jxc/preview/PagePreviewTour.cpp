// Tours of the live-view page: a group's channels shown in turn in one window or spread over all windows.
// The page writes the running tour record to the server and starts the tour runtime on its echo; closing
// all windows ends the tour, deletes the record and brings the saved view back.
#include "preview/PagePreview.h"

#include "ui_PagePreview.h"

#include "cell/live/PreviewCellPanel.h"
#include "cruise/CruiseManager.h"
#include "cruise/TourRules.h"
#include "shell/VMSAppEvent.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCruiseChan.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/IVMSVirtualCruiseTask.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>
#include <QMenu>
#include <QToolButton>

#include <iterator>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kIntervalMenuWidth = 150;
constexpr int kToolTipMs = 10000;
constexpr char kSvg[] = ":/res/default/image/svg/";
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
        {m_ui->btnMonitorPlay, "K10467_StopTour"},
    };
    for (const auto& button : buttons) {
        button.first->setCursor(Qt::PointingHandCursor);
        button.first->setToolTip(Tr(button.second));
        button.first->setToolTipDuration(kToolTipMs);
    }
    m_ui->btnPre->setIcon(QIcon(QString::fromLatin1(kSvg) + QStringLiteral("first.svg")));
    m_ui->btnNext->setIcon(QIcon(QString::fromLatin1(kSvg) + QStringLiteral("last.svg")));
    m_ui->btnMonitorPlay->setIcon(QIcon(QString::fromLatin1(kSvg) + QStringLiteral("play.svg")));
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
    const RefPtr<IVMSVirtualCruiseTask> running = FindTourRecord();
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::StartGroupTour", "group %u window %d channels %d", groupId,
                    window, record->GetChans()->GetCount());
    if (!running)
        return JXCCreateData(Server(), VMS_CAT_CRUISE, record.get()) == 0 ? 0 : -1;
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
    return JXCUpdateData(Server(), VMS_CAT_CRUISE, record.get()) == 0 ? 0 : -1;
}

int PagePreview::OnCruizeMetaChangedEvent(VMSAppEvent* event)
{
    auto* record = event ? event->GetData() : nullptr;
    if (!record)
        return -1;
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::OnCruizeMetaChangedEvent", "Cruize changed->obj=%d,id=%d\n",
                    record->GetObjectID(), record->GetID());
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
    // the windows are the tour's from now on
    for (int index = 0; index < m_panel->GetCellCount(); ++index)
        ResetWindow(index);
    m_cruise->SetTask(record);
    m_cruise->ExecuteTask(m_panel->GetSplitLayout().GetCellCount());
    SetTourBar(true, record->GetType() != TourRules::kTourMonitorTask);
}

void PagePreview::StopTour(bool keepButtons)
{
    if (!m_cruise)
        return;
    m_cruise->CloseAllCruise();
    if (!keepButtons)
        SetTourBar(false, false);
}

void PagePreview::SetTourBar(bool running, bool showInterval)
{
    m_ui->btnPre->setVisible(running);
    m_ui->btnNext->setVisible(running);
    m_ui->btnMonitorPlay->setVisible(running);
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
    if (!m_cruise->IsCruiseRunning()) {
        SetTourPlayButton(false);
        return;
    }
    // the button pauses and resumes: closing all windows ends the tour
    const int current = m_panel->GetSelectedIndex();
    if (m_ui->btnMonitorPlay->isChecked())
        m_cruise->ResumeCruise(current);
    else
        m_cruise->PauseCruise(current);
    SetTourPlayButton(m_ui->btnMonitorPlay->isChecked());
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
