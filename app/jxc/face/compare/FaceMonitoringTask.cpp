/*
 * Shows the comparison tasks of one channel and carries changes to its device. A double click in
 * the device tree starts LoadTasks, which gathers the databases and tasks in a Load;
 * LoadTasksReturn then moves them into the page's members and the table model. Adding, changing,
 * deleting and copying go through RunOnDevice, whose answer updates the page once the device has
 * replied. These actions need a loaded channel: m_channel is -1 without one. m_pending counts the
 * calls still running, and sigLoaded tells listeners that one has finished.
 */
#include "face/compare/FaceMonitoringTask.h"

#include "face/FaceBusy.h"
#include "face/FacePageFrame.h"
#include "face/FaceRights.h"
#include "face/compare/AddFaceTask.h"
#include "face/compare/MonitoringTaskModel.h"
#include "face/compare/TaskCopyTo.h"
#include "face/database/FacePictureRules.h"
#include "face/database/FaceText.h"

#include "base/DevicesStatusServices.h"
#include "base/FixedColumns.h"

#include "device/tools/DeviceChanWidget.h"
#include "device/tools/JXCDeviceTreeView.h"
#include "device/tools/DeviceTreeModel.h"
#include "device/tools/IVMSDataDevNode.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/TableHeaderView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kCategoryGroups = 3;
constexpr int kStatusOnline = 2;
constexpr int kPageSizes = 14;
constexpr int kPageEditWidth = 50;
// the page's size before a layout places it
constexpr QSize kFormSize(1347, 1071);

} // namespace

// Carries one load from start to end. LoadTasks fills in the kind, channel, device, address and
// name, the device work adds the databases and tasks, and LoadTasksReturn takes them over. Keeping
// them apart from the members means a failed load cannot leave the page with half of a new
// channel.
struct FaceMonitoringTask::Load
{
    LoadKind kind = kReload;
    int channel = -1;
    RefPtr<IVMSDataDEV> device;
    CJXString url;
    QString name;
    QMap<int32_t, QString> lists;
    FaceTaskListInfo tasks;
};

FaceMonitoringTask::FaceMonitoringTask(QWidget* parent)
    : ZODUD::VMSPermWidget(parent),
      JXCDispatcher(QStringLiteral("FaceMonitoringTask"), {kCategoryGroups}, Secondary)
{
    setObjectName(QStringLiteral("FaceMonitoringTaskClass"));
    setWindowTitle(QStringLiteral("FaceMonitoringTask"));
    resize(kFormSize);
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    auto* wallpaper = new QWidget(this);
    wallpaper->setObjectName(QStringLiteral("wallpaper"));
    page->addWidget(wallpaper);
    // The callback fills the left panel and sets m_deviceTree, so it has to run before the
    // connections further down use the tree.
    const FacePageFrame frame = FacePageFrame::Build(wallpaper, [this](QWidget* panel, QVBoxLayout* left) {
        left->setContentsMargins(0, 0, 0, 0);
        m_deviceTree = new DeviceChanWidget(panel);
        auto* creator = new FaceTaskDevCreator();
        creator->SetFlags(DevNodeCreator::VideoChannels);
        m_deviceTree->SetNodeCreator(creator);
        left->addWidget(m_deviceTree);
    });
    m_left = frame.left;
    m_showOrHide = frame.showOrHide;
    QWidget* right = frame.right;
    QVBoxLayout* column = frame.rightColumn;
    auto* buttons = new QHBoxLayout();
    m_add = new QPushButton(FaceTr("K0007_Add"), right);
    m_add->setObjectName(QStringLiteral("btnAdd"));
    m_delete = new QPushButton(FaceTr("K0008_Delete"), right);
    m_delete->setObjectName(QStringLiteral("btnDelete"));
    m_copy = new QPushButton(FaceTr("K0640_CopyTo"), right);
    m_copy->setObjectName(QStringLiteral("btnCopyTo"));
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_copy);
    buttons->addStretch();
    column->addLayout(buttons);
    m_table = new QTableView(right);
    m_table->setObjectName(QStringLiteral("tableView"));
    column->addWidget(m_table, 1);
    column->addWidget(BuildPagingBar(right));
    // The buttons stay off until a channel is loaded; LoadTasksReturn and UpdateButtons switch
    // them on.
    m_add->setEnabled(false);
    m_delete->setEnabled(false);
    m_copy->setEnabled(false);

    m_model = new MonitoringTaskModel(this);
    m_table->setShowGrid(false);
    m_table->setSortingEnabled(true);
    m_header = FacePageFrame::CheckedRowsHeader(m_table);
    m_header->setStretchLastSection(true);
    m_table->setHorizontalHeader(m_header);
    m_table->verticalHeader()->setDefaultSectionSize(20);
    m_delegate = new MonitoringTaskDelegate(m_table);
    m_table->setItemDelegate(m_delegate);
    m_table->setAlternatingRowColors(true);
    m_table->setModel(m_model);
    // No cell opens an editor. Changes come from the delegate's signals instead: its actions, the
    // enabled switch and the row boxes.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Widths are set after the model, because a header without a model has no columns to resize.
    m_table->setColumnWidth(0, 50);
    for (int i = 1; i <= 7; ++i)
        m_table->setColumnWidth(i, 120);
    FixedColumns::Apply(m_table, FixedColumns::Table::FaceTasks);

    connect(m_deviceTree, &DeviceChanWidget::sigDoubleClicked, this,
            &FaceMonitoringTask::on_treeViewDoubleClicked);
    connect(m_showOrHide, &QToolButton::clicked, this, &FaceMonitoringTask::on_btnShowOrHide);
    connect(m_add, &QPushButton::clicked, this, &FaceMonitoringTask::on_btnAdd_clicked);
    connect(m_delete, &QPushButton::clicked, this, &FaceMonitoringTask::on_btnDelete_clicked);
    connect(m_copy, &QPushButton::clicked, this, &FaceMonitoringTask::on_btnCopyTo_clicked);
    connect(m_header, &ZODUD::TableHeaderView::checkStausChange, this,
            &FaceMonitoringTask::OnHeaderCheckChange);
    connect(m_delegate, &VMSDelegate::SignalActionTriggered, this, &FaceMonitoringTask::OnTableAction);
    connect(m_delegate, &MonitoringTaskDelegate::SignalEnabledStatusChanged, this,
            &FaceMonitoringTask::OnEnableStatusChanged);
    connect(m_delegate, &VMSDelegate::SignalItemCheckStateChange, this,
            &FaceMonitoringTask::OnsigItemCheckStateChange);
}

FaceMonitoringTask::~FaceMonitoringTask() = default;

QWidget* FaceMonitoringTask::BuildPagingBar(QWidget* parent)
{
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("widget_bottom"));
    auto* row = new QHBoxLayout(bar);
    const auto label = [bar](const char* name, const QString& text) {
        auto* shown = new QLabel(text, bar);
        shown->setObjectName(QString::fromLatin1(name));
        return shown;
    };
    auto* previous = new QPushButton(bar);
    previous->setObjectName(QStringLiteral("btnPrePage"));
    auto* next = new QPushButton(bar);
    next->setObjectName(QStringLiteral("btnNextPage"));
    auto* perPage = new QComboBox(bar);
    perPage->setObjectName(QStringLiteral("cbBox_PerPageNum"));
    // The sizes are added before the signal is connected: the first entry moves the current index
    // from -1 to 0, which would otherwise already run the slot.
    for (int size = 1; size <= kPageSizes; ++size)
        perPage->addItem(QStringLiteral("%1per page").arg(size));
    auto* pageNumber = new QLineEdit(bar);
    pageNumber->setObjectName(QStringLiteral("lineEdit_PageNum"));
    pageNumber->setMaximumWidth(kPageEditWidth);
    // Lets digits through and nothing else; an empty text also matches.
    pageNumber->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pageNumber));
    row->addStretch();
    row->addWidget(label("label_TotalCount", FaceTr("K0446_Total").arg(0)));
    row->addWidget(previous);
    row->addWidget(label("label_CurrentPage", QStringLiteral("1")));
    row->addWidget(next);
    row->addWidget(perPage);
    row->addWidget(label("label_goto", QStringLiteral("goto")));
    row->addWidget(pageNumber);
    row->addWidget(label("label_page", QStringLiteral("page")));
    row->addStretch();
    connect(previous, &QPushButton::clicked, this, &FaceMonitoringTask::on_btnPrePage_clicked);
    connect(next, &QPushButton::clicked, this, &FaceMonitoringTask::on_btnNextPage_clicked);
    connect(pageNumber, &QLineEdit::returnPressed, this,
            &FaceMonitoringTask::on_lineEdit_PageNum_returnPressed);
    connect(perPage, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FaceMonitoringTask::on_cbBox_perpageNum_currentIndexChanged);
    // A hidden widget takes up no room in the layout, so the table gets the full height of the
    // column.
    bar->hide();
    return bar;
}

void FaceMonitoringTask::on_btnPrePage_clicked() {}

void FaceMonitoringTask::on_btnNextPage_clicked() {}

void FaceMonitoringTask::on_lineEdit_PageNum_returnPressed() {}

void FaceMonitoringTask::on_cbBox_perpageNum_currentIndexChanged(int) {}

int FaceMonitoringTask::OnDataResetEvent(VMSAppEvent* event)
{
    m_model->Clear();
    return JXCDispatcher::OnDataResetEvent(event);
}

void FaceMonitoringTask::on_btnShowOrHide()
{
    FacePageFrame::Toggle(m_left, m_showOrHide);
}

// The work gets a copy of the device address as it was at the start, so a later load or Forget
// cannot redirect it. For the same reason the functions passed in should capture the channel and
// task by value instead of reading them from the page.
void FaceMonitoringTask::RunOnDevice(std::function<int(JXCGIHANDLE)> calls, std::function<void(int)> answer)
{
    const QString url = m_cgiUrl.ToQString();
    ++m_pending;
    FaceBusy::Run(
        this, this, [url, calls] { return FaceBusy::WithSession(url, calls); },
        [this, answer](int result) {
            // Counted down before the answer, because the answer may start a call of its own.
            // After an add the count goes from 1 to 0, then back to 1 when the answer reloads the
            // channel, and sigLoaded is emitted with that load still running; its end emits the
            // signal again.
            --m_pending;
            if (answer)
                answer(result);
            emit sigLoaded();
        });
}

// The old rows go at once, so they are not taken for those of the new channel while it loads.
// kTableEmptied passes this on to LoadTasksReturn. A load that cannot start is handled here, one
// that fails later is handled there.
void FaceMonitoringTask::on_treeViewDoubleClicked(const QModelIndex& index)
{
    m_model->Clear();
    m_lists.clear();
    if (LoadTasks(index, kTableEmptied) != 0)
        Forget();
}

void FaceMonitoringTask::Forget()
{
    // a failed load leaves nothing to act on: no later call may reach the channel loaded before
    m_channel = -1;
    m_device.reset();
    m_cgiUrl.Empty();
    m_deviceName.clear();
    m_lists.clear();
    m_model->Clear();
    // Comes last, as it reads the channel and the ticked count that the lines above reset.
    UpdateButtons();
}

// Returns 0 when the load has started, not when it is done, and -1 when it cannot start. The
// result arrives in LoadTasksReturn.
int FaceMonitoringTask::LoadTasks(const QModelIndex& index, LoadKind kind)
{
    IVMSDataDevNode* node = IndexToDevNode(index);
    IVMSData* record = node ? node->GetData() : nullptr;
    IVMSDataDevNode* parentNode = node ? node->GetParent() : nullptr;
    auto* device = parentNode ? dynamic_cast<IVMSDataDEV*>(parentNode->GetData()) : nullptr;
    // The node must be an online channel whose parent is a device the user may manage. Checking
    // the object id here is what allows the plain static_cast to a channel below.
    if (!node || node->GetStatus() != kStatusOnline || !record || record->GetObjectID() != VMS_OBJ_CHN ||
        !device || !FaceRights::MayManage(device->GetID()))
        return -1;
    auto load = std::make_shared<Load>();
    load->kind = kind;
    load->channel = static_cast<IVMSDataCHN*>(record)->GetChnIndex();
    // Holds a reference of its own, so the device object stays alive even if the tree drops its
    // node during the load.
    load->device = RefPtr<IVMSDataDEV>::Share(device);
    load->url = CJXString(DevicesStatusServices::CgiUrl(device));
    load->name = device->GetName();
    // The work captures the load and not the page: what it reads is gathered there, and the
    // members are not changed until the result is known to be good.
    ZODUD::BusyLoading* busy = ZODUD::BusyLoading::Start(
        this, this,
        [load] {
            return FaceBusy::WithSession(load->url.ToQString(), [&load](JXCGIHANDLE handle) {
                // The databases are read first and their names kept by id, because the rows turn a
                // task's mask into names. If either call fails the whole load fails.
                std::vector<FaceListInfo> lists;
                if (JXCGIGetFaceList(handle, lists) != 0)
                    return -1;
                for (const FaceListInfo& list : lists)
                    load->lists.insert(list.id, QString::fromStdString(list.name));
                // an empty list is a channel without tasks yet, not a failure
                return JXCGIGetFaceTask(handle, load->channel, load->tasks) == 0 ? 0 : -1;
            });
        },
        "LoadTasks");
    // Nothing has been counted or stored yet, so a load that did not start needs no undoing.
    if (!busy)
        return -1;
    m_pendingLoad = load;
    ++m_pending;
    connect(busy, &ZODUD::BusyLoading::returned, this, &FaceMonitoringTask::LoadTasksReturn);
    return 0;
}

void FaceMonitoringTask::LoadTasksReturn(int result)
{
    // Moved out first, so that m_pendingLoad is free again before listeners of sigLoaded can start
    // another load.
    const std::shared_ptr<Load> load = std::move(m_pendingLoad);
    m_pendingLoad.reset();
    if (!load)
        return;
    --m_pending;
    if (result != 0) {
        // a reload over the shown rows changes nothing; a table emptied for this load shows no channel
        if (load->kind == kTableEmptied)
            Forget();
        emit sigLoaded();
        return;
    }
    // Channel, device, address, name and databases change together, so later calls do not mix
    // values of two channels.
    m_channel = load->channel;
    m_device = load->device;
    m_cgiUrl = load->url;
    m_deviceName = load->name;
    m_lists = load->lists;
    RefPtr<IVMSList> rows(IVMSList::CreateObject());
    for (const FaceTaskInfo& task : load->tasks.tasks) {
        RefPtr<IVMSDataMonitoringTask> row(IVMSDataMonitoringTask::CreateObject());
        row->SetTask(task);
        row->SetFaceListNames(m_lists);
        rows->Add(row.get());
    }
    m_model->SetupModelData(rows.get());
    // The one place that switches Add on. Delete and Copy also depend on ticked rows, which
    // UpdateButtons checks.
    m_add->setEnabled(true);
    UpdateButtons();
    emit sigLoaded();
}

void FaceMonitoringTask::on_btnAdd_clicked()
{
    if (m_channel < 0)
        return;
    AddFaceTask dialog(AddFaceTask::kAdd);
    // A mask of 0 opens the dialog with no database ticked.
    dialog.FillFaceLists(m_deviceName, m_lists, 0);
    if (dialog.exec() != 1)
        return;
    auto task = std::make_shared<FaceTaskInfo>();
    dialog.GetTask(*task);
    // Copied before the call starts, so a load that finishes in the meantime cannot change which
    // channel it goes to.
    const int channel = m_channel;
    RunOnDevice([task, channel](JXCGIHANDLE handle) { return JXCGIAddFaceTask(handle, channel, *task); },
                [this, task](int result) {
                    // Reaching the task limit gets a message of its own; other failures share a
                    // general one.
                    if (result == kJXCGIFaceTaskLimit) {
                        ZODUD::MessageBox::Warning(this, QString(),
                                                   FaceTr("K9993_ComparisonTaskSupperLimit"));
                        return;
                    }
                    if (result != 0) {
                        ZODUD::MessageBox::Warning(this, QString(), FaceTr("K9709_ANPR_Failed"));
                        return;
                    }
                    RefPtr<IVMSDataMonitoringTask> row(IVMSDataMonitoringTask::CreateObject());
                    row->SetTask(*task);
                    row->SetFaceListNames(m_lists);
                    // The new task is shown straight away; reading the current channel again then
                    // replaces the rows with what the device holds.
                    m_model->OnInsert(row.get());
                    const QModelIndex current = m_deviceTree->CurrentIndex();
                    if (current.isValid())
                        LoadTasks(current);
                });
}

// Action 0 edits the row and 1 deletes it; other numbers do nothing.
void FaceMonitoringTask::OnTableAction(QAbstractItemView*, const QModelIndex& index, int action)
{
    if (action == 0)
        ModifyTask(index.row());
    else if (action == 1)
        DeleteTask(index.row());
}

void FaceMonitoringTask::ModifyTask(int row)
{
    auto* record = dynamic_cast<IVMSDataMonitoringTask*>(m_model->GetRowData(row));
    if (!record || m_channel < 0)
        return;
    // The dialog works on a copy, so cancelling it or a refusal by the device leaves the shown row
    // as it was. The copy also brings along the id and the old mask, which GetTask does not set
    // afresh.
    auto task = std::make_shared<FaceTaskInfo>(record->GetTask());
    AddFaceTask dialog(AddFaceTask::kModify);
    dialog.FillFromTask(*task);
    dialog.FillFaceLists(m_deviceName, m_lists, task->faceListMask);
    if (dialog.exec() != 1)
        return;
    dialog.GetTask(*task);
    const int channel = m_channel;
    // Keeps the record alive until the answer, which hands it to the model as the row to replace.
    // A row number could be out of date by then, as the table can be sorted.
    RefPtr<IVMSDataMonitoringTask> old = RefPtr<IVMSDataMonitoringTask>::Share(record);
    RunOnDevice([task, channel](JXCGIHANDLE handle) { return JXCGIModifyFaceTask(handle, channel, *task); },
                [this, task, old](int result) {
                    if (result != 0)
                        return;
                    RefPtr<IVMSDataMonitoringTask> row(IVMSDataMonitoringTask::CreateObject());
                    row->SetTask(*task);
                    row->SetFaceListNames(m_lists);
                    m_model->OnUpdate(old.get(), row.get());
                });
}

// The id is remembered instead of the row, and the answer searches for it again, because rows can
// move or go while the device is working.
void FaceMonitoringTask::DeleteTask(int row)
{
    auto* record = dynamic_cast<IVMSDataMonitoringTask*>(m_model->GetRowData(row));
    if (!record || m_channel < 0)
        return;
    const uint32_t id = record->GetTask().id;
    const int channel = m_channel;
    RunOnDevice([id, channel](JXCGIHANDLE handle) { return JXCGIDeleteFaceTask(handle, channel, {id}); },
                [this, id](int result) {
                    if (result != 0)
                        return;
                    for (int i = 0; i < m_model->GetRowCount(); ++i) {
                        auto* held = dynamic_cast<IVMSDataMonitoringTask*>(m_model->GetRowData(i));
                        if (held && held->GetTask().id == id) {
                            m_model->RemoveRow(i);
                            // The id belongs to one row, and the row count has just changed, so
                            // the search stops here.
                            break;
                        }
                    }
                    UpdateButtons();
                });
}

void FaceMonitoringTask::on_btnDelete_clicked()
{
    if (m_channel < 0)
        return;
    // The ids are collected before the device is asked, and the rows stay until it agrees. With
    // nothing ticked no call is made.
    std::vector<uint32_t> ids;
    for (int row = m_model->GetRowCount() - 1; row >= 0; --row) {
        if (!m_model->IsRowChecked(row))
            continue;
        auto* record = dynamic_cast<IVMSDataMonitoringTask*>(m_model->GetRowData(row));
        if (!record)
            return;
        ids.push_back(record->GetTask().id);
    }
    if (ids.empty())
        return;
    const int channel = m_channel;
    RunOnDevice([ids, channel](JXCGIHANDLE handle) { return JXCGIDeleteFaceTask(handle, channel, ids); },
                [this, ids](int result) {
                    if (result != 0)
                        return;
                    // Runs from the last row up, since removing a row moves those below it: taking
                    // out row 2 of five turns rows 3 and 4 into 2 and 3, which have been looked at
                    // already.
                    for (int row = m_model->GetRowCount() - 1; row >= 0; --row) {
                        auto* record = dynamic_cast<IVMSDataMonitoringTask*>(m_model->GetRowData(row));
                        if (record && std::find(ids.begin(), ids.end(), record->GetTask().id) != ids.end())
                            m_model->RemoveRow(row);
                    }
                    // The ticked rows are gone, so Delete and Copy have to be worked out again.
                    UpdateButtons();
                });
}

void FaceMonitoringTask::on_btnCopyTo_clicked()
{
    if (m_channel < 0 || !m_device)
        return;
    std::vector<uint32_t> ids;
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        auto* record = dynamic_cast<IVMSDataMonitoringTask*>(m_model->GetRowData(row));
        if (record && m_model->IsRowChecked(row))
            ids.push_back(record->GetTask().id);
    }
    TaskCopyTo dialog;
    dialog.SetDevice(m_device.get());
    if (dialog.exec() != 1)
        return;
    QList<int32_t> checked;
    dialog.GetCheckedChannels(checked);
    // The dialog gives a QList while the device call takes a std::vector.
    const std::vector<int32_t> targets(checked.begin(), checked.end());
    const int channel = m_channel;
    RunOnDevice([ids, targets,
                 channel](JXCGIHANDLE handle) { return JXCGICopyToForTask(handle, channel, targets, ids); },
                [this](int result) {
                    if (result == 0)
                        ZODUD::MessageBox::Information(this, QString(), FaceTr("K0646_SaveSuccess"));
                    else
                        ZODUD::MessageBox::Warning(this, QString(), FaceTr("K0645_SaveFailed"));
                });
}

// The record already carries the new state when this runs, so the task is sent as it stands and a
// failure has to turn the state back. Switching on sends enabled as true; if the device refuses,
// the record is set to false again.
void FaceMonitoringTask::OnEnableStatusChanged(const QModelIndex& index)
{
    auto* record = dynamic_cast<IVMSDataMonitoringTask*>(m_model->GetRowData(index.row()));
    if (!record || m_channel < 0)
        return;
    const FaceTaskInfo task = record->GetTask();
    const int channel = m_channel;
    RefPtr<IVMSDataMonitoringTask> held = RefPtr<IVMSDataMonitoringTask>::Share(record);
    RunOnDevice([task, channel](JXCGIHANDLE handle) { return JXCGIModifyFaceTask(handle, channel, task); },
                [this, held, task](int result) {
                    if (result == 0)
                        return;
                    // the device kept its state: the switch shows it again
                    held->SetEnabled(!task.enabled);
                    for (int i = 0; i < m_model->GetRowCount(); ++i) {
                        // Found by address, because sorting may have moved the row; if it is no
                        // longer in the model, nothing is repainted.
                        if (m_model->GetRowData(i) == held.get()) {
                            const QModelIndex cell = m_model->index(i, MonitoringTaskModel::kEnabled);
                            // SetEnabled changes the record behind the model's back, so the view
                            // has to be told to draw the cell again.
                            emit m_model->dataChanged(cell, cell);
                        }
                    }
                    ZODUD::MessageBox::Warning(this, QString(), FaceTr("K9709_ANPR_Failed"));
                });
}

// Goes from the header to the rows; OnsigItemCheckStateChange goes the other way, from one row's
// box to the header.
void FaceMonitoringTask::OnHeaderCheckChange(bool checked)
{
    m_model->SetAllItemCheckState(checked);
    UpdateButtons();
}

void FaceMonitoringTask::OnsigItemCheckStateChange(QAbstractItemView*, const QModelIndex&)
{
    // The header box follows from the number of ticked rows against the number of rows, so it is
    // worked out again after each single change.
    m_header->setChecked(
        FacePictureRules::HeaderState(m_model->GetDetailCheckedCount(), m_model->GetRowCount()));
    UpdateButtons();
}

// Call this after each change of the channel, the rows or their ticks. It can switch Add off but
// not on, as a ticked row says nothing about whether a load has succeeded.
void FaceMonitoringTask::UpdateButtons()
{
    const bool any = m_channel >= 0 && m_model->GetDetailCheckedCount() > 0;
    m_delete->setEnabled(any);
    m_copy->setEnabled(any);
    if (m_channel < 0)
        m_add->setEnabled(false);
}
