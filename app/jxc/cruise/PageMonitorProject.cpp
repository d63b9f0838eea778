/*
 * Runs a page with two tabs: cruise tasks with a table of their channels, and plans with a tile
 * for each scheduled task. Both lists are read in full on the init event; after that, user actions
 * send create, update or delete calls to the server, and OnDataChangeEvent brings the trees in
 * line and replays a press on the current row to redraw its detail. Plan edits are made on a copy,
 * never on the record held by the tree. The tiles point into those tree records, so they must be
 * cleared before the tree lets a record go.
 */
#include "cruise/PageMonitorProject.h"

#include "base/DataServer.h"
#include "cruise/editor/MonitorTaskDlg.h"
#include "cruise/page/CruiseTreeView.h"
#include "cruise/plan/AddTaskDlg.h"
#include "cruise/plan/AddTaskItem.h"
#include "cruise/plan/TaskWidgetItem.h"
#include "cruise/rules/CruiseEditRules.h"
#include "ui_PageMonitorProject.h"

#include "base/FixedColumns.h"
#include "base/VMSAppEvent.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCCruise.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataCruiseChan.h"
#include "Dovrel/IVMSDataCruiseSchedule.h"
#include "Dovrel/IVMSDataCruiseScheduleItem.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/FlowLayout.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/ActionInfo.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSDelegate.h"

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QStyle>

namespace {
constexpr int kIconX = 300;
constexpr int kIconSize = 30;
constexpr char kPageIcon[] = "image/common/tabicon.png";
constexpr int kTileWidth = 200;
constexpr int kTileHeight = 180;
constexpr int kEditorWidth = 1200;
constexpr int kEditorHeight = 800;
constexpr int kAddDialogWidth = 400;
constexpr int kAddDialogHeight = 300;
constexpr int kRowActionId = 20;
constexpr int kEditAction = 0;
// Widths and header keys are paired by index. The constructor takes the column count from this
// array and loops over the keys, so both need the same length.
constexpr int kTaskColumnWidths[] = {40, 150, 200, 150, 150};
constexpr const char* kTaskColumnKeys[] = {"K0864_Seq", "K5310_Window", "K0623_Name", "K6365_Interval",
                                           "K4702_StreamType"};

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

void Notify(const char* title, const char* text, int level)
{
    // Title and text are translation keys, not finished text.
    ZODUD::NotifierManager::instance().notify(Tr(title), Tr(text), level, QStringLiteral("#"));
}

const QList<ActionInfo>& EditAction()
{
    // Static because the tree delegate is handed a pointer to this list, which has to stay valid
    // after the call that returned it.
    static const QList<ActionInfo> actions = {ActionInfo(
        kRowActionId, QStringLiteral(":res/default/image/icons/dev/table/edit_normal.png"), QString())};
    return actions;
}

// A channel's name and its device's, cut to what the cell holds.
QString ChannelCellName(const QString& channel, const QString& device)
{
    // The limit counts UTF-8 bytes and not characters, so a name in a script with three-byte
    // characters reaches it after a third as many characters as an ASCII one.
    QByteArray bytes = QStringLiteral("%1_%2").arg(channel, device).toUtf8();
    if (bytes.size() <= PageMonitorProject::kMaxNameBytes)
        return QString::fromUtf8(bytes);
    // no character cut in half
    bytes.truncate(PageMonitorProject::kMaxNameBytes);
    // Continuation bytes have the form 10xxxxxx. If the cut leaves E4 B8 of the three-byte
    // character E4 B8 AD, this loop drops B8 and the check below drops the lead byte E4.
    while (!bytes.isEmpty() && (static_cast<unsigned char>(bytes.back()) & 0xC0) == 0x80)
        bytes.chop(1);
    // An ASCII byte has its high bit clear and stays.
    if (!bytes.isEmpty() && (static_cast<unsigned char>(bytes.back()) & 0x80))
        bytes.chop(1);
    return QString::fromUtf8(bytes);
}

VMSDelegate* MakeTreeDelegate(CruiseTreeView* tree)
{
    auto* delegate = new VMSDelegate(tree, tree, false);
    delegate->SetUseEditor(0);
    delegate->SetActionAlign(Qt::AlignCenter);
    delegate->SetActionButtonRepo(
        [](QAbstractItemView*, const QStyleOptionViewItem& option, const QModelIndex&) {
            // Rows that are not under the mouse get no list, so the edit button shows only on the
            // hovered row.
            return (option.state & QStyle::State_MouseOver) ? &EditAction() : nullptr;
        });
    tree->setItemDelegate(delegate);
    return delegate;
}

void UpdateAllBox(QCheckBox* box, const CruiseTreeView* tree)
{
    const int rows = tree->RowCount();
    const int checked = tree->CheckedCount();
    // Without the blocker, setCheckState would emit stateChanged and run the select-all slot. With
    // 2 of 5 rows checked the box turns partial, state 1 is not 0, and the slot would then check
    // all 5 rows.
    const QSignalBlocker quiet(box);
    if (checked == rows)
        box->setCheckState(Qt::Checked);
    else
        box->setCheckState(checked > 0 ? Qt::PartiallyChecked : Qt::Unchecked);
}
} // namespace

PageMonitorProject::PageMonitorProject(int id, QWidget* parent, JXCServer* server)
    : ZODUD::PageBase(id, parent),
      JXCDispatcher(QStringLiteral("PageMonitorProject"), {VMS_CAT_CRUISE, VMS_CAT_GROUP}, Main),
      m_ui(new Ui::PageMonitorProject), m_server(server)
{
    // Registering the pointer type by name lets Qt carry it as an argument of queued signals, as
    // the tiles send such items.
    qRegisterMetaType<IVMSDataCruiseScheduleItem*>("IVMSDataCruiseScheduleItem*");
    setObjectName(QStringLiteral("PageMonitorProject"));
    m_ui->setupUi(this);
    SetLabelText(Tr("K0029_MonitorProject"));
    // Cuts the 30 by 30 square starting at x 300 out of the tab icon image; the normal and the
    // checked button share it.
    const QIcon icon =
        DAVIrovude::clip(kIconX, 0, kIconSize, kIconSize, DAVIrovude::GetStyleFolder() + kPageIcon);
    SetIcon(BtnNormal, icon);
    SetIcon(BtnChecked, icon);
    m_ui->tabWidget->setTabText(0, Tr("K10454_TaskManagement"));
    m_ui->tabWidget->setTabText(1, Tr("K10455_PlanManagement"));
    m_ui->chkAllTask->setText(Tr("K6198_SelectAll"));
    m_ui->chkAllPlan->setText(Tr("K6198_SelectAll"));

    m_taskDelegate = MakeTreeDelegate(m_ui->treeTask);
    m_planDelegate = MakeTreeDelegate(m_ui->treePlan);
    connect(m_taskDelegate, &VMSDelegate::SignalActionTriggered, this, &PageMonitorProject::OnTreeTaskAction);
    connect(m_planDelegate, &VMSDelegate::SignalActionTriggered, this, &PageMonitorProject::OnTreePlanAction);
    // A finished cell edit is reported for both trees, but only the plan handler stores anything:
    // plans are renamed in place, tasks are changed in the editor dialog.
    connect(m_taskDelegate, &VMSDelegate::SingnalEditItemFinished, this,
            &PageMonitorProject::OnTaskEditItemFinished);
    connect(m_planDelegate, &VMSDelegate::SingnalEditItemFinished, this,
            &PageMonitorProject::OnPlanEditItemFinished);

    QTableWidget* table = m_ui->twTask;
    // The columns must exist before the loop and the header labels below, since widths and labels
    // apply only to existing columns.
    table->setColumnCount(static_cast<int>(std::size(kTaskColumnWidths)));
    QStringList headers;
    for (size_t i = 0; i < std::size(kTaskColumnKeys); ++i) {
        headers << Tr(kTaskColumnKeys[i]);
        table->setColumnWidth(static_cast<int>(i), kTaskColumnWidths[i]);
    }
    table->setHorizontalHeaderLabels(headers);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_tableDelegate = new VMSDelegate(table, this, true);
    table->setItemDelegate(m_tableDelegate);
    FixedColumns::Apply(table, FixedColumns::Table::CruiseProjectChannels);

    // ShowPlanTasks fills this layout with tiles and ClearPlanTiles empties it; the tiles are
    // children of the same contents widget.
    m_flow = new FlowLayout(m_ui->contents, 20, 10, 10);
    m_ui->btnNewTask->setText(Tr("K6579_Create"));
    m_ui->btnDelTask->setText(Tr("K0008_Delete"));
    m_ui->btnNewPlan->setText(Tr("K6579_Create"));
    m_ui->btnDelPlan->setText(Tr("K0008_Delete"));
    m_ui->lblIcon->setPixmap(QPixmap(QStringLiteral(":/res/default/image/common/tip.png")));
    m_ui->lblIcon->hide();
    // Nothing is checked yet. The item-changed slots enable each delete button once its tree has a
    // checked row.
    m_ui->btnDelTask->setEnabled(false);
    m_ui->btnDelPlan->setEnabled(false);

    connect(m_ui->btnNewTask, &QPushButton::clicked, this, &PageMonitorProject::OnNewTask);
    connect(m_ui->btnDelTask, &QPushButton::clicked, this, &PageMonitorProject::OnDeleteTask);
    connect(m_ui->btnNewPlan, &QPushButton::clicked, this, &PageMonitorProject::OnNewPlan);
    connect(m_ui->btnDelPlan, &QPushButton::clicked, this, &PageMonitorProject::OnDeletePlan);
    // These two connections are why every code path that sets a select-all box itself blocks the
    // box's signals first.
    connect(m_ui->chkAllTask, &QCheckBox::stateChanged, this, &PageMonitorProject::OnTaskAllStateChanged);
    connect(m_ui->chkAllPlan, &QCheckBox::stateChanged, this, &PageMonitorProject::OnPlanAllStateChanged);
    // Clicks and item changes both refresh the select-all boxes; the slots take no index, so Qt
    // drops the one that clicked sends.
    connect(m_ui->treeTask, &QAbstractItemView::clicked, this, &PageMonitorProject::OnUpdateTaskAllState);
    connect(m_ui->treePlan, &QAbstractItemView::clicked, this, &PageMonitorProject::OnUpdatePlanAllState);
    connect(m_ui->treeTask, &QAbstractItemView::pressed, this, &PageMonitorProject::OnTreeTaskPressed);
    connect(m_ui->treePlan, &QAbstractItemView::pressed, this, &PageMonitorProject::OnTreePlanPressed);
    connect(m_ui->treeTask, &CruiseTreeView::signalItemChanged, this,
            &PageMonitorProject::OnTreeTaskItemChanged);
    connect(m_ui->treePlan, &CruiseTreeView::signalItemChanged, this,
            &PageMonitorProject::OnTreePlanItemChanged);
}

PageMonitorProject::~PageMonitorProject() = default;

QString PageMonitorProject::GetStreamTypeText(int type)
{
    const char* key = CruiseEditRules::StreamTypeKey(type);
    // The dashes mark a type without a caption and are shown as they are, not looked up as a
    // translation key.
    return QString::fromLatin1(key) == QLatin1String("--") ? QStringLiteral("--") : Tr(key);
}

JXCServer* PageMonitorProject::Server() const
{
    return DataServer(m_server);
}

// ---- Loading and notices ---------------------------------------------------------------------------------

int PageMonitorProject::OnDataInitEvent(VMSAppEvent* event)
{
    // Full read of both lists; later changes come one record at a time through OnDataChangeEvent.
    LoadTaskList();
    LoadPlanList();
    return JXCDispatcher::OnDataInitEvent(event);
}

void PageMonitorProject::LoadTaskList()
{
    RefPtr<IVMSList> tasks(IVMSList::CreateObject());
    JXCGetCruiseTaskList(Server(), tasks.get());
    // The local list is released when the method ends, so the tree has to hold what it goes on
    // showing.
    m_ui->treeTask->SetDataList(tasks.get());
}

void PageMonitorProject::LoadPlanList()
{
    RefPtr<IVMSList> plans(IVMSList::CreateObject());
    JXCGetCruiseScheduleList(Server(), plans.get());
    // Plan items refer to their tasks by ID, so the current task names are filled in before the
    // tree gets the plans. A record of another kind casts to null, which RefreshItemNames accepts.
    for (int i = 0; i < plans->GetCount(); ++i)
        RefreshItemNames(Server(), dynamic_cast<IVMSDataCruiseSchedule*>(plans->At(i)));
    m_ui->treePlan->SetDataList(plans.get());
    if (plans->GetCount() == 0)
        ShowPlanHint(true);
}

void PageMonitorProject::ShowPlanHint(bool show)
{
    m_ui->lblIcon->setVisible(show);
    // Hiding the hint also empties the label that shows the plan's name, so the name has to be
    // written after this call.
    m_ui->lblPlan->setText(show ? Tr("K10459_CreatePlanNote") : QString());
}

void PageMonitorProject::RefreshItemNames(JXCServer* server, IVMSDataCruiseSchedule* plan)
{
    // The null test sits in the loop condition: without a plan the loop does not run at all.
    for (int i = 0; plan && i < plan->Items()->GetCount(); ++i) {
        auto* item = static_cast<IVMSDataCruiseScheduleItem*>(plan->Items()->At(i));
        if (!item)
            continue;
        // A new task object for each item keeps a failed lookup from giving the item the name of
        // the task before it.
        RefPtr<IVMSDataCruiseTask> task(IVMSDataCruiseTask::CreateObject());
        JXCGetCruiseTask(server, item->GetTaskID(), task.get());
        item->SetName(task->GetName());
    }
}

int PageMonitorProject::OnDataChangeEvent(VMSAppEvent* event)
{
    // The page also subscribes to group events, but they change nothing here and end with 0.
    if (!event || event->GetCategory() != VMS_CAT_CRUISE)
        return 0;
    IVMSData* record = event->GetData();
    // Needed for a modify only: UpdateData takes the earlier record beside the new one, and a
    // modify event without it ends with -1.
    auto* previous = dynamic_cast<IVMSData*>(event->GetObject());
    const int operation = event->GetOperation();
    if (auto* plan = dynamic_cast<IVMSDataCruiseSchedule*>(record)) {
        // the tiles point into the plan copies the tree is about to let go; they are built again below
        ClearPlanTiles();
        switch (operation) {
        case VMS_NOTIFY_ADD:
            RefreshItemNames(Server(), plan);
            m_ui->treePlan->AddData(plan, plan->GetName());
            break;
        case VMS_NOTIFY_DELETE:
            m_ui->treePlan->RemoveData(plan);
            break;
        case VMS_NOTIFY_MODIFY:
            if (!previous)
                return -1;
            // The names go into the new record before the tree takes it, because the tiles are
            // built from the tree's record afterwards.
            RefreshItemNames(Server(), plan);
            m_ui->treePlan->UpdateData(plan, previous, plan->GetName());
            break;
        default:
            return 0;
        }
        // Replays a press on the current row, which may be another plan than the changed one. This
        // builds its tiles again, or shows the hint if the last plan has gone.
        OnTreePlanPressed(m_ui->treePlan->currentIndex());
        return 0;
    }
    // A null record gets here as well: both casts fail and the result is -1. A record of a
    // different kind is simply ignored with 0.
    auto* task = dynamic_cast<IVMSDataCruiseTask*>(record);
    // running tour records share the task kind: only the stored tasks are listed here
    if (!task || record->GetObjectID() != VMS_OBJ_CRUISE_TASK)
        return record ? 0 : -1;
    switch (operation) {
    case VMS_NOTIFY_ADD:
        m_ui->treeTask->AddData(task, task->GetName());
        break;
    case VMS_NOTIFY_DELETE:
        m_ui->treeTask->RemoveData(task);
        break;
    case VMS_NOTIFY_MODIFY:
        if (!previous)
            return -1;
        // Plan items carry their own copy of the task name, so a rename has to be passed on to the
        // plans too.
        RenameTaskInPlans(task->GetID(), task->GetName());
        m_ui->treeTask->UpdateData(task, previous, task->GetName());
        break;
    default:
        return 0;
    }
    // Refreshes the channel table for the current task, or clears it when the last task was
    // deleted.
    OnTreeTaskPressed(m_ui->treeTask->currentIndex());
    return 0;
}

void PageMonitorProject::RenameTaskInPlans(uint32_t taskId, const QString& name)
{
    RefPtr<IVMSList> plans(IVMSList::CreateObject());
    JXCGetCruiseScheduleList(Server(), plans.get());
    for (int i = 0; i < plans->GetCount(); ++i) {
        const auto* plan = dynamic_cast<const IVMSDataCruiseSchedule*>(plans->At(i));
        if (!plan)
            continue;
        // The name is changed in a copy, so the listed record stays as it was and the change is
        // passed on through JXCUpdateData.
        RefPtr<IVMSDataCruiseSchedule> copy(IVMSDataCruiseSchedule::CreateObject());
        copy->Copy(plan, 1);
        for (int j = 0; j < copy->Items()->GetCount(); ++j) {
            auto* item = static_cast<IVMSDataCruiseScheduleItem*>(copy->Items()->At(j));
            // The search goes on after a match, because one plan can run the same task at several
            // times and each entry needs the new name.
            if (item && item->GetTaskID() == taskId)
                item->SetName(name);
        }
        JXCUpdateData(Server(), VMS_CAT_CRUISE, copy.get());
    }
}

// ---- Task tab --------------------------------------------------------------------------------------------

void PageMonitorProject::OnTreeTaskPressed(const QModelIndex& index)
{
    OnUpdateTaskAllState();
    // OnDataChangeEvent calls this slot too, so the last task may just have been removed. Its name
    // and channels must then not stay on show.
    if (m_ui->treeTask->RowCount() == 0) {
        // Creating a plan is tied to having at least one task, although the button belongs to the
        // other tab.
        m_ui->btnNewPlan->setEnabled(false);
        m_ui->btnDelTask->setEnabled(false);
        m_ui->lblTask->clear();
        m_ui->twTask->clearContents();
        m_ui->twTask->setRowCount(0);
    } else {
        m_ui->btnNewPlan->setEnabled(true);
    }
    // A press on anything but a task row leaves the detail as it was.
    if (m_ui->treeTask->GetObjectType(index) == VMS_OBJ_CRUISE_TASK)
        ShowTaskDetail(index);
}

void PageMonitorProject::ShowTaskDetail(const QModelIndex& index)
{
    const auto* task = dynamic_cast<const IVMSDataCruiseTask*>(m_ui->treeTask->GetData(index));
    if (!task)
        return;
    m_ui->lblTask->setText(task->GetName());
    QTableWidget* table = m_ui->twTask;
    table->clearContents();
    const IVMSArray* channels = task->GetChans();
    // clearContents removes the cells but keeps the row count, so a shorter task would otherwise
    // leave blank rows at the end.
    table->setRowCount(channels->GetCount());
    for (int row = 0; row < channels->GetCount(); ++row) {
        const auto* channel = static_cast<const IVMSDataCruiseChan*>(channels->At(row));
        // A missing entry leaves its row blank, and later rows keep their numbers.
        if (!channel)
            continue;
        table->setItem(row, kColSeq, new QTableWidgetItem(QString::number(row + 1)));
        // Grid numbers count from 0 and are shown from 1: grid number 3 appears as window 4.
        table->setItem(row, kColWindow, new QTableWidgetItem(QString::number(channel->GetGridNumber() + 1)));
        // Both pointers hold their objects until the name has been built and release them at the
        // end of the row.
        RefPtr<IVMSData> chn(JXCGetVMSObject(Server(), VMS_OBJ_CHN, channel->GetChnID()));
        RefPtr<IVMSData> dev(JXCGetVMSObject(Server(), VMS_OBJ_DEV, channel->GetDevID()));
        const auto* chnRecord = dynamic_cast<const IVMSDataCHN*>(chn.get());
        const auto* devRecord = dynamic_cast<const IVMSDataDEV*>(dev.get());
        // The name needs both records; if the channel or its device can no longer be found, the
        // cell is empty but the other columns are still filled.
        table->setItem(row, kColName,
                       new QTableWidgetItem(chnRecord && devRecord ? ChannelCellName(chnRecord->GetChnName(),
                                                                                     devRecord->GetName())
                                                                   : QString()));
        table->setItem(row, kColInterval, new QTableWidgetItem(QString::number(channel->GetTimeInterval())));
        table->setItem(row, kColStream, new QTableWidgetItem(GetStreamTypeText(channel->GetStreamType())));
    }
}

void PageMonitorProject::OnTreeTaskItemChanged(QStandardItem* /*item*/)
{
    // One checked row is enough to allow deleting, and clearing the last check turns the button
    // off again.
    m_ui->btnDelTask->setEnabled(m_ui->treeTask->CheckedCount() > 0);
    OnUpdateTaskAllState();
}

void PageMonitorProject::OnUpdateTaskAllState()
{
    UpdateAllBox(m_ui->chkAllTask, m_ui->treeTask);
}

void PageMonitorProject::OnTaskAllStateChanged(int state)
{
    // Setting a box to partial makes it tristate in Qt, so a click can take it from unchecked to
    // partial. State 1 therefore counts as checking all rows.
    m_ui->treeTask->SetAllChecked(state != 0);
    // Moves a partial box on to fully checked. The blocker keeps this from calling the slot a
    // second time.
    const QSignalBlocker quiet(m_ui->chkAllTask);
    m_ui->chkAllTask->setCheckState(state != 0 ? Qt::Checked : Qt::Unchecked);
}

void PageMonitorProject::OnNewTask()
{
    MonitorTaskDlg editor(MonitorTaskDlg::kNew, nullptr, this, m_server);
    editor.resize(kEditorWidth, kEditorHeight);
    // Blocks until the editor closes. Its result is not used, as the tree gets a new task from the
    // add event.
    editor.exec(ZODUD::ShowModalWindow);
}

void PageMonitorProject::OnTreeTaskAction(QAbstractItemView* /*view*/, const QModelIndex& index, int action)
{
    auto* task = dynamic_cast<IVMSDataCruiseTask*>(m_ui->treeTask->GetData(index));
    // Covers rows without a task record: the cast gives null and no editor opens.
    if (action != kEditAction || !task)
        return;
    MonitorTaskDlg editor(MonitorTaskDlg::kModify, task, this, m_server);
    editor.resize(kEditorWidth, kEditorHeight);
    editor.exec(ZODUD::ShowModalWindow);
}

void PageMonitorProject::OnDeleteTask()
{
    if (ZODUD::MessageBox::Warning(this, Tr("K5312_DeleteTask"), Tr("K10462_DeleteTNote"),
                                   QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    RefPtr<IVMSList> checked(IVMSList::CreateObject());
    // The checked records are gathered before the first delete, so the loop does not depend on
    // tree rows that the delete events remove.
    m_ui->treeTask->GetCheckedList(checked.get());
    for (int i = 0; i < checked->GetCount(); ++i)
        JXCDeleteData(Server(), VMS_CAT_CRUISE, checked->At(i));
}

void PageMonitorProject::OnTaskEditItemFinished(const QString& /*text*/, const QModelIndex& /*index*/) {}

// ---- Plan tab --------------------------------------------------------------------------------------------

void PageMonitorProject::OnTreePlanPressed(const QModelIndex& index)
{
    OnUpdatePlanAllState();
    if (m_ui->treePlan->RowCount() == 0) {
        m_ui->btnDelPlan->setEnabled(false);
        ShowPlanHint(true);
        ClearPlanTiles();
    } else {
        // Must come before ShowPlanTasks, since it empties the label into which that method writes
        // the plan's name.
        ShowPlanHint(false);
    }
    if (m_ui->treePlan->GetObjectType(index) == VMS_OBJ_CRUISE_SCHEDULE)
        ShowPlanTasks(index);
}

void PageMonitorProject::OnTreePlanItemChanged(QStandardItem* /*item*/)
{
    m_ui->btnDelPlan->setEnabled(m_ui->treePlan->CheckedCount() > 0);
    OnUpdatePlanAllState();
}

void PageMonitorProject::OnUpdatePlanAllState()
{
    UpdateAllBox(m_ui->chkAllPlan, m_ui->treePlan);
}

void PageMonitorProject::OnPlanAllStateChanged(int state)
{
    m_ui->treePlan->SetAllChecked(state != 0);
    // As on the task tab, a partial box becomes fully checked without starting this slot again.
    const QSignalBlocker quiet(m_ui->chkAllPlan);
    m_ui->chkAllPlan->setCheckState(state != 0 ? Qt::Checked : Qt::Unchecked);
}

void PageMonitorProject::OnNewPlan()
{
    // The limit is tested on the rows shown, before the server is asked for anything.
    if (!CruiseEditRules::MayCreatePlan(m_ui->treePlan->RowCount())) {
        Notify("K2356_Fail", "K10460_PlanLimit", 1);
        return;
    }
    RefPtr<IVMSList> plans(IVMSList::CreateObject());
    JXCGetCruiseScheduleList(Server(), plans.get());
    QStringList names;
    for (int i = 0; i < plans->GetCount(); ++i) {
        if (const auto* plan = dynamic_cast<const IVMSDataCruiseSchedule*>(plans->At(i)))
            names << plan->GetName();
    }
    RefPtr<IVMSDataCruiseSchedule> plan(IVMSDataCruiseSchedule::CreateObject());
    // The taken names come from the server's list and go to ProposeName with the base name. The
    // new plan starts without tasks.
    plan->SetName(CruiseEditRules::ProposeName(QStringLiteral("Plan"), names));
    JXCCreateData(Server(), VMS_CAT_CRUISE, plan.get());
}

void PageMonitorProject::OnDeletePlan()
{
    if (ZODUD::MessageBox::Warning(this, Tr("K5313_DeletePlan"), Tr("K10463_DeletePNote"),
                                   QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    RefPtr<IVMSList> checked(IVMSList::CreateObject());
    // Collected before deleting for the same reason as on the task tab.
    m_ui->treePlan->GetCheckedList(checked.get());
    for (int i = 0; i < checked->GetCount(); ++i)
        JXCDeleteData(Server(), VMS_CAT_CRUISE, checked->At(i));
}

void PageMonitorProject::OnTreePlanAction(QAbstractItemView* /*view*/, const QModelIndex& index, int action)
{
    if (action == kEditAction && index.isValid())
        m_ui->treePlan->edit(index);
}

void PageMonitorProject::OnPlanEditItemFinished(const QString& text, const QModelIndex& index)
{
    const auto* edited = dynamic_cast<const IVMSDataCruiseSchedule*>(m_ui->treePlan->GetData(index));
    // An empty name is dropped without a notice and the plan keeps its old one.
    if (text.isEmpty() || !edited)
        return;
    RefPtr<IVMSList> plans(IVMSList::CreateObject());
    JXCGetCruiseScheduleList(Server(), plans.get());
    for (int i = 0; i < plans->GetCount(); ++i) {
        const auto* plan = dynamic_cast<const IVMSDataCruiseSchedule*>(plans->At(i));
        // The first plan with this exact name, case included, decides. With plans 1 "A" and 2 "B",
        // renaming 2 to "A" meets ID 1 and gives the notice, while entering "B" again meets its
        // own ID and ends quietly.
        if (!plan || plan->GetName() != text)
            continue;
        if (plan->GetID() != edited->GetID())
            Notify("K2356_Fail", "K6969_NameAlreadyExist", 1);
        return;
    }
    // The tree's record keeps the old name until the modify event brings the new one.
    RefPtr<IVMSDataCruiseSchedule> copy(IVMSDataCruiseSchedule::CreateObject());
    copy->Copy(edited, 1);
    copy->SetName(text);
    JXCUpdateCruiseSchedule(Server(), copy.get());
}

IVMSDataCruiseSchedule* PageMonitorProject::CurrentPlan() const
{
    // The pointer belongs to the tree's record, so it must not be kept past a change of the tree.
    // It is null when the current row holds no plan.
    return dynamic_cast<IVMSDataCruiseSchedule*>(m_ui->treePlan->GetData(m_ui->treePlan->currentIndex()));
}

int PageMonitorProject::ShowPlanTasks(const QModelIndex& index)
{
    auto* plan = dynamic_cast<IVMSDataCruiseSchedule*>(m_ui->treePlan->GetData(index));
    if (!plan)
        return 0;
    m_ui->lblPlan->setText(plan->GetName());
    // Old and new tiles share one layout, so the old ones go first.
    ClearPlanTiles();
    const IVMSArray* items = plan->Items();
    // The add tile stands ahead of the task tiles and is left out when ShowsAddTile refuses the
    // current number of items.
    if (CruiseEditRules::ShowsAddTile(items->GetCount())) {
        auto* add = new AddTaskItem(m_ui->contents);
        add->setFixedSize(kTileWidth, kTileHeight);
        connect(add, &AddTaskItem::signalAddTask, this, &PageMonitorProject::OnAddPlanTask);
        m_flow->addWidget(add);
    }
    for (int i = 0; i < items->GetCount(); ++i) {
        auto* item = static_cast<IVMSDataCruiseScheduleItem*>(items->At(i));
        if (!item)
            continue;
        auto* tile = new TaskWidgetItem(m_ui->contents);
        tile->setFixedSize(kTileWidth, kTileHeight);
        tile->SetServer(m_server);
        connect(tile, &TaskWidgetItem::signalUpdTask, this, &PageMonitorProject::OnUpdPlanTask);
        connect(tile, &TaskWidgetItem::signalDelTask, this, &PageMonitorProject::OnDelPlanTask);
        // The tile gets a plain pointer to an item inside the tree's plan. ClearPlanTiles has to
        // run before that plan is replaced or removed.
        tile->SetData(static_cast<int>(plan->GetID()), item);
        m_flow->addWidget(tile);
    }
    // Counts all entries of the plan, including null ones that got no tile.
    return items->GetCount();
}

void PageMonitorProject::ClearPlanTiles()
{
    // hiding a tile whose time editor has the focus finishes the editor once more
    for (int i = 0; i < m_flow->count(); ++i)
        if (auto* tile = qobject_cast<TaskWidgetItem*>(m_flow->itemAt(i)->widget()))
            tile->Unbind();
    // Runs only after the loop has unbound every task tile. The add tile fails the cast there, as
    // it holds no plan item.
    m_flow->clearAll();
}

void PageMonitorProject::OnAddPlanTask()
{
    const IVMSDataCruiseSchedule* plan = CurrentPlan();
    if (!plan)
        return;
    AddTaskDlg dialog(this, m_server);
    dialog.resize(kAddDialogWidth, kAddDialogHeight);
    // The dialog needs its plan before exec blocks.
    dialog.SetPlan(plan);
    dialog.exec(ZODUD::ShowModalWindow);
}

void PageMonitorProject::OnUpdPlanTask(IVMSDataCruiseScheduleItem* item, QTime time)
{
    const IVMSDataCruiseSchedule* plan = CurrentPlan();
    if (!item || !plan)
        return;
    RefPtr<IVMSDataCruiseSchedule> copy(IVMSDataCruiseSchedule::CreateObject());
    copy->Copy(plan, 1);
    for (int i = 0; i < copy->Items()->GetCount(); ++i) {
        auto* entry = static_cast<IVMSDataCruiseScheduleItem*>(copy->Items()->At(i));
        // The item belongs to the tree's plan and the copy has entries of its own, so the match is
        // made with Equals and not by pointer.
        if (!entry || !entry->Equals(item))
            continue;
        // the stored day stays; only the time of day changes
        const CJXTime start = entry->GetStartTime();
        // A start on day 6 at 08:00:00 with a new time of 09:30:00 becomes day 6 at 09:30:00.
        entry->SetStartTime(CJXTime(start.GetYear(), start.GetMonth(), start.GetDay(), time.hour(),
                                    time.minute(), time.second()));
        // At most one entry changes, even if two are equal.
        break;
    }
    JXCUpdateCruiseSchedule(Server(), copy.get());
}

void PageMonitorProject::OnDelPlanTask(IVMSDataCruiseScheduleItem* item)
{
    // The question comes first, so a null item is dropped only after the user has answered.
    if (ZODUD::MessageBox::Warning(this, Tr("K5312_DeleteTask"), Tr("K10465_RemoveTaskNote"),
                                   QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok ||
        !item)
        return;
    const IVMSDataCruiseSchedule* plan = CurrentPlan();
    if (!plan)
        return;
    RefPtr<IVMSDataCruiseSchedule> copy(IVMSDataCruiseSchedule::CreateObject());
    copy->Copy(plan, 1);
    for (int i = 0; i < copy->Items()->GetCount(); ++i) {
        const IVMSData* entry = copy->Items()->At(i);
        if (entry && entry->Equals(item)) {
            // The loop ends right after the removal: it no longer walks an array that has just
            // changed, and only one of two equal entries goes.
            copy->Items()->DelAt(i);
            break;
        }
    }
    // The tile is not removed here; the modify event clears all tiles and builds them from the new
    // plan.
    JXCUpdateCruiseSchedule(Server(), copy.get());
}
