/*
 * Shows the shares of a cloud account in a table and lets the user edit or stop each one.
 * SetAccount starts the first load; the fetch runs on a worker, and its completion fills the model
 * on the GUI thread. The row icons lead through OnActionTriggered to EditShare or StopShare.
 * Neither changes the table's rows itself: both call LoadRecords again, so the table shows what
 * the cloud returns.
 */
#include "cloud/share/ShareRecordDlg.h"

#include "ui_ShareRecordDlg.h"

#include "base/DataServer.h"
#include "base/CloudServers.h"
#include "base/FixedColumns.h"
#include "cloud/CloudTables.h"
#include "cloud/CloudTask.h"
#include "cloud/share/DeviceShareDlg.h"
#include "cloud/share/ShareRecordListModel.h"

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSCloudShareDevice.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSCloudAccountWMK.h"
#include "Dovrel/VMSCloudConfig.h"
#include "Dovrel/WMKCloudRecords.h"
#include "Plimsa/ActionInfo.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/VMSDelegate.h"

#include <QCoreApplication>
#include <QCursor>
#include <QHeaderView>
#include <QToolTip>

namespace {
constexpr int kWidth = 800;
struct ColumnWidth
{
    int column;
    int width;
};
// Pairs of column index and width in pixels. The five add up to 550 of the dialog's 800; column 0
// is not listed and gets no width from here.
constexpr ColumnWidth kColumnWidths[] = {{1, 75}, {2, 100}, {3, 150}, {4, 150}, {5, 75}};
constexpr int kHeight = 600;
constexpr int kActionSize = 20;
// OnActionTriggered compares the reported action with these numbers, so they must match the order
// in which GetRowActions appends its entries.
enum RowAction : int { kActionEdit = 0, kActionStop = 1 };

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

ShareRecordDlg::ShareRecordDlg(QWidget* parent, JXCServer* server)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::ShareRecordDlgClass>()), m_server(server)
{
    setObjectName(QStringLiteral("ShareRecordDlg"));
    SetDefaultButton(NoButton);
    auto* form = new QWidget(this);
    m_ui->setupUi(form);
    SetMainWidget(form, true);
    InitTable();
    SetTitle(Tr("K362_Sharerecords"));
    resize(kWidth, kHeight);
}

// Defaulted here because the form class behind m_ui is complete only in this source file.
ShareRecordDlg::~ShareRecordDlg() = default;

JXCServer* ShareRecordDlg::Server() const
{
    return DataServer(m_server);
}

ZODUD::TableView* ShareRecordDlg::GetTable() const
{
    return m_ui->tableView;
}

void ShareRecordDlg::InitTable()
{
    m_model = new ShareRecordListModel(this);
    ZODUD::TableView* table = m_ui->tableView;
    // The model has to be set before the widths below: without it the header has no sections, and
    // setColumnWidth would have no effect.
    table->setModel(m_model);
    table->SetCheckable(false);
    // Without mouse tracking the view emits entered only while a mouse button is held, and the
    // tooltips of OnCellEntered would not follow the pointer.
    table->setMouseTracking(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::StrongFocus);
    VMSDelegate* delegate =
        CloudRowDelegate(table, this,
                         [this](QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index) { return GetRowActions(view, option, index); });
    for (const ColumnWidth& column : kColumnWidths)
        table->setColumnWidth(column.column, column.width);
    FixedColumns::Apply(table, FixedColumns::Table::ShareRecords);
    connect(delegate, &VMSDelegate::SignalActionTriggered, this, &ShareRecordDlg::OnActionTriggered);
    connect(table, &QAbstractItemView::entered, this, &ShareRecordDlg::OnCellEntered);
}

// The two arguments are independent. A null account keeps the current one and starts no load; null
// details leave the model's details as they are.
void ShareRecordDlg::SetAccount(IVMSDataCloud* account, CloudDeviceDetails* details)
{
    if (account) {
        m_account = RefPtr<IVMSDataCloud>::Share(account);
        LoadRecords();
    }
    if (details)
        m_model->SetDeviceDetails(details);
}

void ShareRecordDlg::LoadRecords()
{
    // User and password are copied here on the GUI thread, so the worker never touches m_account,
    // which SetAccount may replace during a load.
    const QString user = m_account ? m_account->GetUser() : QString();
    const QString password = m_account ? m_account->GetPwd() : QString();
    const bool haveAccount = static_cast<bool>(m_account);
    const RefPtr<VMSCloudConfig> config(GetCloudConfigByType(2, Server()));
    // The records are fetched on the worker and reach the model here, on the GUI thread.
    RefPtr<IVMSArray> shares(IVMSArray::CreateObject());
    // Set before the task starts, so that the completion, which clears it, cannot come first and
    // be overwritten.
    m_loading = true;
    const bool started = CloudTask::Run(
        this,
        [haveAccount, user, password, config, shares]() {
            // The call takes raw pointers; the lambda's captured config and shares keep both
            // objects alive while it runs.
            return OnLoadRecord(haveAccount, user, password, config.get(), shares.get());
        },
        [this, shares](int result) {
            // On any other result the model is left alone, so a failed reload keeps the rows
            // already shown.
            if (result == 0) {
                RefPtr<IVMSList> list(IVMSList::CreateObject());
                shares->Get(list.get(), false);
                m_model->SetupModelData(list.get());
            }
            OnLoadRecordReturn(result);
        });
    // A task that did not start brings no completion to clear the flag, so it is cleared here.
    if (!started)
        m_loading = false;
}

// Runs on the worker and uses its arguments only, no dialog members. Without an account it answers
// -1, which the completion treats like any failed fetch.
int ShareRecordDlg::OnLoadRecord(bool haveAccount, const QString& user, const QString& password,
                                 VMSCloudConfig* config, IVMSArray* shares)
{
    if (!haveAccount)
        return -1;
    return VMSCloudAccountWMK::GetAllDevicesShareTo(user, password, config, shares);
}

void ShareRecordDlg::OnLoadRecordReturn(int)
{
    m_loading = false;
}

const QList<ActionInfo>* ShareRecordDlg::GetRowActions(QAbstractItemView* view, const QStyleOptionViewItem&,
                                                       const QModelIndex& index) const
{
    // One list serves every call: the returned pointer stays valid, but the next call clears and
    // refills what it points to. Rows without data and cells outside the actions column get null,
    // hence no icons.
    static QList<ActionInfo> actions;
    actions.clear();
    auto* model = view ? dynamic_cast<VMSDataModel*>(view->model()) : nullptr;
    if (!model || !model->GetRawData() || !model->GetRowData(index.row()) ||
        index.column() != ShareRecordListModel::kColumnActions)
        return nullptr;
    actions.append(ActionInfo(kActionSize,
                              QStringLiteral(":res/default/image/icons/dev/table/edit_normal.png"),
                              Tr("K4528_BtnEditPort"), -1, QString(), QString()));
    actions.append(ActionInfo(kActionSize,
                              QStringLiteral(":res/default/image/icons/dev/title/del_normal.png"),
                              Tr("K0008_Delete"), -1, QString(), QString()));
    return &actions;
}

void ShareRecordDlg::OnActionTriggered(QAbstractItemView*, const QModelIndex& index, int action)
{
    if (!m_model->GetRowData(index.row()))
        return;
    if (action == kActionEdit)
        EditShare(index.row());
    else if (action == kActionStop)
        StopShare(index.row());
    m_ui->tableView->viewport()->update();
}

void ShareRecordDlg::OnCellEntered(const QModelIndex& index)
{
    // A cell with empty text hides the tooltip of the cell before it, since QToolTip treats an
    // empty string as a request to hide.
    QToolTip::showText(QCursor::pos(), m_model->data(index, Qt::DisplayRole).toString());
}

void ShareRecordDlg::EditShare(int row)
{
    auto* record = dynamic_cast<IVMSCloudShareDevice*>(m_model->GetRowData(row));
    if (!record)
        return;
    // Holds the record for as long as the modal dialog is open, independent of the model's rows,
    // which a load finishing meanwhile may replace.
    RefPtr<IVMSCloudShareDevice> held = RefPtr<IVMSCloudShareDevice>::Share(record);
    {
        DeviceShareDlg dialog(this, Server());
        dialog.SetShareRecord(m_account.get(), held.get());
        dialog.exec(ZODUD::ShowModalWindow);
    }
    // Reloads however the dialog was closed, as its exec result is not looked at. The inner block
    // has destroyed the dialog by then.
    LoadRecords();
}

void ShareRecordDlg::StopShare(int row)
{
    auto* record = dynamic_cast<IVMSCloudShareDevice*>(m_model->GetRowData(row));
    if (!record || !m_account)
        return;
    const QString text = QCoreApplication::translate("ShareRecordDlg", "K330_confirmStopShareDevice")
                             .arg(record->GetDeviceid());
    // Any answer but Yes leaves before a request is built, so nothing is sent.
    if (ZODUD::MessageBox::Warning(this, QCoreApplication::translate("ShareRecordDlg", "K0008_Delete"), text,
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The configuration depends on the record: type 1 when GetIsrqDevice() is not zero, otherwise
    // type 2, the type LoadRecords uses for the list. A value of 3, for instance, selects type 1
    // and is itself sent on as platform.
    const RefPtr<VMSCloudConfig> config(GetCloudConfigByType(record->GetIsrqDevice() != 0 ? 1 : 2, Server()));
    // Shared ownership keeps the request alive until the worker is done with it, long after this
    // method has returned.
    auto request = std::make_shared<tag_WMKCLOUD_SHARE_DEVICE>();
    *request = tag_WMKCLOUD_SHARE_DEVICE{};
    WMKText::Write(request->cloudId, record->GetDeviceid());
    request->platform = record->GetIsrqDevice();
    WMKText::Write(request->accountId, record->GetAccountid());
    WMKText::Write(request->account, record->GetAccount());
    const QString user = m_account->GetUser();
    const QString password = m_account->GetPwd();
    CloudTask::Run(
        this,
        [user, password, config, request]() {
            return VMSCloudAccountWMK::CancelFriendShare(user, password, config.get(), request.get());
        },
        [this](int result) {
            // The row disappears only through this reload; after a failed cancel the table stays
            // as it was.
            if (result == 0)
                LoadRecords();
        });
}
