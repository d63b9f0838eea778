/*
 * Lets the user choose a channel in the device tree, shows what the device holds for it and sends
 * changes back. A choice or a click fills a request in m_client and starts a blocking call on the
 * busy runner; its code comes back to OnLibraryOpReturned or OnMonitorTaskOpReturned, which tell
 * from the request's operation what was answered and update m_model. Both tables show that model
 * through one proxy, so they hold the same rows. A request must be complete before its call starts
 * and stay untouched until the answer is handled.
 */
#include "lpr/monitor/PageLprMonitorTask.h"

#include "lpr/models/LprTableModels.h"
#include "lpr/monitor/LprMonitorRules.h"
#include "lpr/monitor/LprUptMonitorTask.h"
#include "lpr/monitor/MonitorTaskClient.h"
#include "lpr/records/PlateRecords.h"
#include "preview/tree/GroupChanWidget.h"
#include "ui_PageLprMonitorTask.h"

#include "base/DevicesStatusServices.h"
#include "base/TableLook.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/ToolBoxHeader.h"
#include "Plimsa/ToolBoxWidget.h"
#include "Plimsa/VMSDelegate.h"
#include "ZOZizIRI/JXCGIFields.h"
#include "ZOZizIRI/JXCGIPlate.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QResizeEvent>
#include <QTableView>

#include <algorithm>

namespace {
// Shared by all three row actions; the clicked column, not the id, tells them apart.
constexpr int kActionId = 20;
constexpr int kGroupTab = 0;
constexpr int kPlateDeviceFilter = 19;
constexpr int kHeaderHeight = 45;
constexpr int kRowHeight = 28;
constexpr int kPanelWidth = 276;
constexpr int kTabMargin = 15;
// One width for each column that the loop in SetupTable sets; a new column needs an entry here and
// a higher loop bound.
constexpr int kColumnWidths[] = {120, 320, 120, 120};
const char kRetractIcon[] = ":res/default/image/btn_gud_retract.bmp";
const char kExpandIcon[] = ":res/default/image/btn_gud_expand.bmp";
const std::set<int> kTreeCategories{3, 5};

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Built once, by the first page made, for every page: painting a row allocates nothing.
const QList<ActionInfo>& ModifyActions()
{
    // The text is translated on the first call and keeps that language until the program ends. The
    // same holds for the two lists below.
    static const QList<ActionInfo> actions{
        ActionInfo(kActionId, QStringLiteral(":res/default/image/anpr/edit.png"), Tr("K6936_Modify"), -1)};
    return actions;
}
const QList<ActionInfo>& EnabledActions()
{
    static const QList<ActionInfo> actions{ActionInfo(
        kActionId, QStringLiteral(":res/default/image/config/button_on.png"), Tr("K0107_CloudLogout"), -1)};
    return actions;
}
const QList<ActionInfo>& DisabledActions()
{
    static const QList<ActionInfo> actions{ActionInfo(
        kActionId, QStringLiteral(":res/default/image/config/button_off.png"), Tr("K0108_CloudLogin"), -1)};
    return actions;
}
} // namespace

PageLprMonitorTask::PageLprMonitorTask(int pageId, QWidget* parent)
    : ZODUD::PageBase(pageId, parent), JXCDispatcher(QStringLiteral("PageLprMonitorTask"), {}, Main),
      m_ui(new Ui::PageLprMonitorTask), m_client(std::make_shared<MonitorTaskClient>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("PageLprMonitorTask"));

    ZODUD::ToolBox* toolBox = m_ui->wLeftCtrlBox;
    toolBox->SetHeaderAlign(Qt::AlignLeft);
    ZODUD::ToolBoxWidget* groups = toolBox->AddTab(kGroupTab, Tr("K0453_DevGroup"));
    // the tree is the box's only tab: its header has no icon and does not fold it
    groups->GetHeader()->ShowNoIcon(true);
    groups->SetEnableClick(false);
    m_tree = new GroupChanWidget(groups, parent);
    m_tree->SetExpandsOnDoubleClick(false);
    m_tree->SetMode(true);
    groups->addWidget(m_tree);
    groups->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_tree->SetOption(true);
    toolBox->SetCollapse(kGroupTab, false);
    m_tree->SetFilter(kPlateDeviceFilter);
    m_tree->SetCategories(kTreeCategories);
    m_tree->SetRowActions(false);

    m_ui->btnShowOrHide->setIcon(QIcon(QLatin1String(kRetractIcon)));
    connect(m_ui->btnShowOrHide, &QToolButton::clicked, this, &PageLprMonitorTask::OnShowOrHide);
    connect(m_tree, &GroupChanWidget::SigDevChnSelected, this, &PageLprMonitorTask::OnDevChnSelected);

    // Model and proxy have to exist before SetupTable, which gives the proxy to each table.
    m_model = new LprMtkModel(nullptr, this);
    m_proxy = new LprMtkProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // the row actions are built with the first page and shared by every later one
    ModifyActions();
    EnabledActions();
    DisabledActions();

    auto* libraryDelegate = new VMSDelegate(m_ui->tableViewIpc, m_ui->tableViewIpc, true);
    libraryDelegate->SetActionButtonRepo(
        [this](QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index) {
            return GetRowActions(view, option, index);
        });
    SetupTable(m_ui->tableViewIpc, libraryDelegate);
    connect(libraryDelegate, &VMSDelegate::SignalActionTriggered, this,
            &PageLprMonitorTask::OnActionTriggered);
    // The cast holds because SetupTable has just replaced the table's own header with a
    // TableHeaderView.
    auto* libraryHeader = static_cast<ZODUD::TableHeaderView*>(m_ui->tableViewIpc->horizontalHeader());
    libraryHeader->setSortableColumns({kIdColumn, kNameColumn}, 4, false);
    // Hidden columns are remembered by the header, so they are set only after SetupTable has
    // installed the new one.
    m_ui->tableViewIpc->setColumnHidden(kIdColumn, true);
    m_ui->tableViewIpc->setColumnHidden(kModifyColumn, true);

    // the task table shows its rows only: no row actions
    auto* taskDelegate = new VMSDelegate(m_ui->tableViewNvr, m_ui->tableViewNvr, true);
    SetupTable(m_ui->tableViewNvr, taskDelegate);
    static_cast<ZODUD::TableHeaderView*>(m_ui->tableViewNvr->horizontalHeader())
        ->setSortableColumns({kNameColumn}, 4, false);

    m_model->SetupModelData(nullptr);
    m_ui->stackedWidget->setCurrentIndex(kEmptyView);
    // Connected last, so that nothing done while the page is being built can send a request to a
    // device.
    connect(m_ui->checkBox, &QCheckBox::stateChanged, this, &PageLprMonitorTask::OnEnableCheckChanged);
}

// Deletes only the form object; the widgets it points to are children of the page and go with it.
// The client may live on in a call that is still running, which holds its own share.
PageLprMonitorTask::~PageLprMonitorTask()
{
    delete m_ui;
}

// Gives either table the same look, the shared proxy and a header of its own. The order matters:
// the header takes its sections from the table's model, and widths and resize modes are stored in
// the header, so the model comes first, then the header, then the columns.
void PageLprMonitorTask::SetupTable(QAbstractItemView* view, VMSDelegate* delegate)
{
    auto* table = static_cast<QTableView*>(view);
    table->setItemDelegate(delegate);
    table->setAlternatingRowColors(true);
    auto* header = new ZODUD::TableHeaderView(0, Qt::Horizontal, table);
    header->setFixedHeight(kHeaderHeight);
    header->SetCheckable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setModel(m_proxy);
    table->setHorizontalHeader(header);
    TableLook::ApplyList(table, kRowHeight);
    header->setVisible(true);
    // The last visible column fills the remaining space, whatever width the loop below gives it.
    header->setStretchLastSection(true);
    for (int column = 0; column < 4; ++column)
        table->setColumnWidth(column, kColumnWidths[column]);
    header->setSectionResizeMode(kIdColumn, QHeaderView::Fixed);
}

void PageLprMonitorTask::OnDevChnSelected(int deviceId, int channel, int itemId)
{
    // The real type is not known yet and 0 merely fills the argument: only Ignore is looked at
    // here, and that depends on the three ids alone. An ignored choice leaves the selection and
    // the rows as they are.
    if (LprMonitorRules::OnChannelChosen(deviceId, channel, itemId, 0) ==
        LprMonitorRules::ChannelChoice::Ignore)
        return;
    m_selection.deviceId = deviceId;
    m_selection.channel = channel;
    m_selection.itemId = itemId;
    // The rows of the previous channel go at once, so they are not shown under the new selection
    // while the call runs or if it fails.
    m_model->SetupModelData(nullptr);
    // a device the store no longer has reads as the empty record: a camera, whose library list then fails
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    JXCGetDev(DevicesStatusServices::Server(), static_cast<uint32_t>(deviceId), device.get());
    switch (LprMonitorRules::OnChannelChosen(deviceId, channel, itemId, device->GetType())) {
    case LprMonitorRules::ChannelChoice::ListLibraries:
        // The operation has to be set before the start, because both the client and the answer's
        // handler branch on it. The view is switched right away and stays empty until the rows
        // arrive.
        m_client->LibraryRequest().operation = kPlateLibList;
        StartLibraryOp();
        m_ui->stackedWidget->setCurrentIndex(kLibraryView);
        break;
    case LprMonitorRules::ChannelChoice::RefuseRecorder:
        // No request is sent and the view is not switched; the message has the form that Warn
        // gives for -1.
        ZODUD::NotifierManager::instance().notify(Tr("K4604_LbWarning"),
                                                  QStringLiteral("%1, ret = -1").arg(Tr("K4711_Fail")), 1,
                                                  QStringLiteral("#"));
        break;
    default:
        m_ui->stackedWidget->setCurrentIndex(kEmptyView);
        break;
    }
}

// Expects the library request to be filled in. The raw pointer handed to the task stays valid
// because the lambda holds a share of the client for as long as it exists.
void PageLprMonitorTask::StartLibraryOp()
{
    // the task keeps the client; the device it asks is copied
    ZODUD::BusyLoading::Run<int>(
        this,
        [client = m_client, device = m_selection.deviceId]() { return LibraryOpTask(client.get(), device); },
        [this](int code) { OnLibraryOpReturned(code); });
}

// The task counterpart of StartLibraryOp. With relist, a successful set is followed by a list in
// the same call, so the handler is called once and finds a list to show.
void PageLprMonitorTask::StartTaskOp(bool relist)
{
    ZODUD::BusyLoading::Run<int>(
        this,
        [client = m_client, device = m_selection.deviceId, relist]() {
            return MonitorTaskOpTask(client.get(), device, relist);
        },
        [this](int code) { OnMonitorTaskOpReturned(code); });
}

// Runs on the busy runner, so it takes all it needs as arguments and touches no member of the
// page.
int PageLprMonitorTask::LibraryOpTask(MonitorTaskClient* client, int deviceId)
{
    return client->LibraryOp(deviceId);
}

int PageLprMonitorTask::MonitorTaskOpTask(MonitorTaskClient* client, int deviceId, bool relist)
{
    return client->TaskOp(deviceId, relist);
}

void PageLprMonitorTask::Warn(int result)
{
    ZODUD::NotifierManager::instance().notify(
        Tr("K4604_LbWarning"), QStringLiteral("%1, ret = %2").arg(Tr("K4711_Fail")).arg(result), 1,
        QStringLiteral("#"));
}

// The common end of a failed call: the check box is put back if it asked for the change, then the
// user is warned and the code is passed to AnswerShown.
void PageLprMonitorTask::Refused(int result, bool restoreCheckBox)
{
    // the check box that asked for the change shows again what the device keeps
    if (restoreCheckBox) {
        // Without the blocker, putting the box back would emit stateChanged, and
        // OnEnableCheckChanged would send the opposite change to the device. With it, a box just
        // ticked and refused is simply unticked again.
        const QSignalBlocker block(m_ui->checkBox);
        m_ui->checkBox->setCheckState(m_ui->checkBox->checkState() == Qt::Checked ? Qt::Unchecked
                                                                                  : Qt::Checked);
    }
    Warn(result);
    AnswerShown(result);
}

void PageLprMonitorTask::OnLibraryOpReturned(int result)
{
    const PlateLibRequest& request = m_client->LibraryRequest();
    // Taken and cleared before any return, so that the mark of one click cannot be applied to a
    // later answer.
    const bool fromBox = m_fromCheckBox;
    m_fromCheckBox = false;
    if (result != 0) {
        Refused(result, request.operation == kPlateLibModify && fromBox);
        return;
    }
    if (request.operation == kPlateLibList) {
        const PlateLibResult& reply = m_client->LibraryReply();
        RefPtr<IVMSList> rows(IVMSList::CreateObject());
        // Held between 0 and kPlateLibMax, so that the loop stays inside the reply's array
        // whatever count the device reports.
        const int count = std::max(0, std::min(reply.count, static_cast<int32_t>(kPlateLibMax)));
        for (int i = 0; i < count; ++i) {
            RefPtr<IVMSDataMTK> row(new IVMSDataMTK());
            row->SetSource(IVMSDataMTK::kLibraryRow);
            // The library's id serves as the row's identifier; the modify branch below finds the
            // row again by it. SetID gets the place in the reply counted from 1, so three entries
            // are numbered 1, 2 and 3.
            row->SetItemId(reply.entries[i].id);
            row->SetID(static_cast<uint32_t>(i + 1));
            row->SetEnabled(
                IVMSDataMTK::ReadEnabled(QString::fromUtf8(JXCGIFieldText(reply.entries[i].enabled))));
            row->SetLibraryName(QString::fromUtf8(JXCGIFieldText(reply.entries[i].name)));
            rows->Add(row.get());
        }
        m_model->SetupModelData(rows.get());
    } else if (request.operation == kPlateLibModify) {
        // The table changes only now that the device has accepted. The new flag is read back from
        // the request that was sent, since the rows are not listed again.
        m_model->SetEnabledByTaskId(
            request.id, IVMSDataMTK::ReadEnabled(QString::fromUtf8(JXCGIFieldText(request.enabled))));
    }
    AnswerShown(0);
}

void PageLprMonitorTask::OnMonitorTaskOpReturned(int result)
{
    // Cleared up front for the same reason as in OnLibraryOpReturned. No check of the operation is
    // needed when restoring the box, because the flag is set only for an enable change.
    const bool fromBox = m_fromCheckBox;
    m_fromCheckBox = false;
    if (result != 0) {
        Refused(result, fromBox);
        return;
    }
    const MonitorTaskRequest& request = m_client->TaskRequest();
    if (request.operation == kMonitorTaskList) {
        const MonitorTaskResult& reply = m_client->TaskReply();
        RefPtr<IVMSList> rows(IVMSList::CreateObject());
        const int count = std::max(0, std::min(reply.count, static_cast<int32_t>(kMonitorTaskMax)));
        for (int i = 0; i < count; ++i) {
            RefPtr<IVMSDataMTK> row(new IVMSDataMTK());
            row->SetSource(IVMSDataMTK::kTaskRow);
            row->SetItemId(reply.items[i].task);
            row->SetID(static_cast<uint32_t>(i + 1));
            row->SetEnabled(
                IVMSDataMTK::ReadEnabled(QString::fromUtf8(JXCGIFieldText(reply.items[i].enabled))));
            row->SetLibraries(QString::fromUtf8(JXCGIFieldText(reply.items[i].libraries)));
            // Records which task holds each library; BuildLinkage uses this to tell free libraries
            // from linked ones. A task 2 holding A and B adds A=2 and B=2, and a name that is
            // already there takes the newer task.
            for (const QString& name : row->GetLibraries())
                m_client->LibraryTasks().insert(name, reply.items[i].task);
            rows->Add(row.get());
        }
        m_model->SetupModelData(rows.get());
        // The row with identifier 0 is hidden from the tables by the proxy, and the check box
        // stands for it instead. The blocker keeps this display of the device's state from being
        // sent back as a change.
        if (IVMSDataMTK* first = m_model->FindByTaskId(0)) {
            const QSignalBlocker block(m_ui->checkBox);
            m_ui->checkBox->setChecked(first->IsEnabled());
        }
    } else if (request.operation == kMonitorTaskSet) {
        // Reached after a plain set. A set with relist that succeeds arrives as a list and takes
        // the branch above.
        m_model->SetEnabledByTaskId(
            request.task, IVMSDataMTK::ReadEnabled(QString::fromUtf8(JXCGIFieldText(request.enabled))));
    }
    AnswerShown(0);
}

// Called by the delegate for a cell and answers with pointers to lists that live as long as the
// program, or null for a cell without actions. The enable column's button follows the row's
// present flag.
const QList<ActionInfo>* PageLprMonitorTask::GetRowActions(QAbstractItemView*, const QStyleOptionViewItem&,
                                                           const QModelIndex& index) const
{
    // The view's index counts rows as sorted and filtered, the model's as stored: with task 0
    // stored first and hidden, the first visible row is the model's second. Without the mapping,
    // the wrong record would be read.
    const QModelIndex source = m_proxy->mapToSource(index);
    if (!source.isValid())
        return nullptr;
    if (source.column() == kModifyColumn)
        return &ModifyActions();
    const auto* row = dynamic_cast<const IVMSDataMTK*>(m_model->GetRowData(source.row()));
    if (source.column() == kEnableColumn && row)
        return row->IsEnabled() ? &EnabledActions() : &DisabledActions();
    return nullptr;
}

void PageLprMonitorTask::OnActionTriggered(QAbstractItemView*, const QModelIndex& index, int)
{
    const QModelIndex source = m_proxy->mapToSource(index);
    if (!source.isValid())
        return;
    if (source.column() == kModifyColumn) {
        ModifyLinkage(source);
    } else if (source.column() == kEnableColumn) {
        auto* row = dynamic_cast<IVMSDataMTK*>(m_model->GetRowData(source.row()));
        // Asks for the opposite of the present flag but leaves the row itself alone; it changes
        // when the device's answer comes.
        if (row)
            ToggleEnable(row, !row->IsEnabled());
    }
}

// Switches the row with identifier 0, which has no visible line of its own.
void PageLprMonitorTask::OnEnableCheckChanged(int state)
{
    IVMSDataMTK* row = m_model->FindByTaskId(0);
    // Set before the call starts, so that the handler finds it and can put the box back on a
    // refusal. If no call was started, no answer will come to clear it, so it is cleared here.
    m_fromCheckBox = row != nullptr;
    if (ToggleEnable(row, state == Qt::Checked) != 0)
        m_fromCheckBox = false;
}

// Sends the row's new flag by the operation that fits its source. The result says only whether a
// call was started: 0 for started, -1 for no row or an unknown source. The device's own code
// arrives later in the handler.
int PageLprMonitorTask::ToggleEnable(IVMSDataMTK* row, bool enabled)
{
    if (!row)
        return -1;
    const QString names = row->GetLibraries().join(QLatin1Char(','));
    const QByteArray enabledText = LprMonitorRules::EnabledText(enabled).toUtf8();
    if (row->GetSource() == IVMSDataMTK::kLibraryRow) {
        // Clears what earlier calls left in the records, so that the request carries only the
        // fields set below. The rows on show are not affected, since the model has its own
        // records.
        m_client->ClearLibraryRecords();
        PlateLibRequest& request = m_client->LibraryRequest();
        request.operation = kPlateLibModify;
        // a name the map lacks is entered with id 0, which the device refuses
        request.id = m_client->LibraryIds().value(names, 0);
        if (!m_client->LibraryIds().contains(names))
            m_client->LibraryIds().insert(names, 0);
        JXCGISetField(request.enabled, sizeof(request.enabled), enabledText);
        JXCGISetField(request.name, sizeof(request.name), names.toUtf8(), 1);
        StartLibraryOp();
        return 0;
    }
    if (row->GetSource() == IVMSDataMTK::kTaskRow) {
        m_client->ClearTaskRecords();
        MonitorTaskRequest& request = m_client->TaskRequest();
        request.operation = kMonitorTaskSet;
        request.channel = m_selection.channel;
        // the row's own task, so that switching one task never changes another
        request.task = row->GetItemId();
        JXCGISetField(request.enabled, sizeof(request.enabled), enabledText);
        // The libraries are sent along unchanged, as the request was cleared and would otherwise
        // carry an empty list.
        JXCGISetField(request.libraries, sizeof(request.libraries), names.toUtf8(), 1);
        StartTaskOp(false);
        return 0;
    }
    return -1;
}

void PageLprMonitorTask::ModifyLinkage(const QModelIndex& source)
{
    if (!source.isValid())
        return;
    auto* row = dynamic_cast<IVMSDataMTK*>(m_model->GetRowData(source.row()));
    if (!row)
        return;
    // The dialog runs its own event loop, in which the model may be given other rows. This
    // reference keeps the record alive until SetLinkage has read it.
    const RefPtr<IVMSDataMTK> keep = RefPtr<IVMSDataMTK>::Share(row);
    LprUptMonitorTask dialog(nullptr);
    dialog.SetLibraries(
        LprMonitorRules::BuildLinkage(m_client->LibraryIds(), m_client->LibraryTasks(), row->GetLibraries()));
    // 1 is the accepted result; closing or cancelling the dialog sends nothing.
    if (dialog.exec(ZODUD::ShowModalApp) != 1)
        return;
    QStringList names;
    SetLinkage(row, dialog.GetCheckedLibraries(names));
}

// Sends the whole new list of libraries, not the difference: with A and B linked and only B left
// checked, the field holds just B. No checked name gives an empty field.
void PageLprMonitorTask::SetLinkage(IVMSDataMTK* row, const QStringList& names)
{
    if (!row)
        return;
    m_client->ClearTaskRecords();
    MonitorTaskRequest& request = m_client->TaskRequest();
    request.operation = kMonitorTaskSet;
    request.channel = m_selection.channel;
    request.task = row->GetItemId();
    // The set carries the enabled flag as well, so the row's present one is repeated to keep it
    // unchanged.
    JXCGISetField(request.enabled, sizeof(request.enabled),
                  LprMonitorRules::EnabledText(row->IsEnabled()).toUtf8());
    JXCGISetField(request.libraries, sizeof(request.libraries), names.join(QLatin1Char(',')).toUtf8(), 1);
    // Relisting refills the rows and the library-to-task map from the device, so they show the
    // linkage as it was stored.
    StartTaskOp(true);
}

// Flips the flag first and derives icon, width and visibility from it, so the three cannot
// disagree. Folding sets the fixed width to 0, hence the full width has to be set again on
// unfolding.
void PageLprMonitorTask::OnShowOrHide()
{
    m_selection.panelShown = !m_selection.panelShown;
    m_ui->btnShowOrHide->setIcon(QIcon(QLatin1String(m_selection.panelShown ? kRetractIcon : kExpandIcon)));
    m_ui->wLeftCtrlBox->setFixedWidth(m_selection.panelShown ? kPanelWidth : 0);
    m_ui->wLeftCtrlBox->setVisible(m_selection.panelShown);
}

// Gives the tree's tab the page's height less kTabMargin: 600 becomes 585, and a page of 15 or
// lower gives 0, since a widget's height cannot be negative.
void PageLprMonitorTask::resizeEvent(QResizeEvent* event)
{
    // the box's place and height are its layout's: fixed to the page's height inside the page's margins it
    // would raise the page's minimum height by the margins with every resize
    if (ZODUD::ToolBoxWidget* tab = m_ui->wLeftCtrlBox->GetTab(kGroupTab))
        tab->setFixedHeight(std::max(0, event->size().height() - kTabMargin));
    QWidget::resizeEvent(event);
}
