/*
 * Runs the page that lists event servers and devices and assigns the one to the other. The initial
 * event makes sure a built-in server exists and fills both models and the server picker; later
 * change events patch them row by row. Status events write the online state straight into the row
 * records and trigger a task that refreshes the online columns. User actions send clones or ids to
 * the data server and leave the tables alone, so a row changes when the matching change event
 * arrives. Device rows pass through a filter proxy and must be mapped back, while server rows are
 * used directly.
 */
#include "eventcenter/servers/PageEventServerManager.h"

#include "ui_PageEventServerManager.h"

#include "Plimsa/Applicatioin.h"
#include "base/DataServer.h"
#include "base/FixedColumns.h"
#include "base/TableLook.h"
#include "base/TaskRun.h"
#include "base/VMSAppEvent.h"
#include "device/adding/AddDeviceDialog.h"
#include "device/page/DeviceWebPageOpener.h"
#include "device/maintenance/RemoteConfigurationDialog.h"
#include "device/tools/DeviceDetailInfo.h"
#include "device/tools/PreviewForm.h"
#include "eventcenter/servers/EventServerTables.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataEVT.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/ActionInfo.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/StatePushButton.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSPagedFilterModel.h"
#include "Plimsa/autoFitPushButton.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr int kSplashMs = 50;
constexpr int kAddEventServerMode = 8;
constexpr int kEditEventServerMode = 9;
constexpr int kPreviewRight = 1;
constexpr int kRemoteRight = 12;
constexpr char kBuiltinAddress[] = "127.0.0.1";

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// The last number of an entry is the action that OnRowIconAction switches on, so the two must be
// changed together. The list is static because the delegate is given a pointer to it that has to
// outlive the call.
const QList<ActionInfo>& DeviceActions()
{
    static const QList<ActionInfo> actions = {
        {20, QStringLiteral(":res/default/image/icons/dev/table/preview_normal.png"), Tr("K0092_TipPreview"),
         0},
        {20, QStringLiteral(":res/default/image/icons/dev/table/config_normal.png"), Tr("K0033_RemoteConfig"),
         1},
        {20, QStringLiteral(":res/default/image/icons/dev/table/web_normal.png"), Tr("K8554_OpenBrowser"), 2},
        {20, QStringLiteral(":res/default/image/icons/dev/table/devstatus_normal.png"), Tr("K0451_DevStatus"),
         3}};
    return actions;
}

// The two lists differ only in the picture of the delete icon. The greyed icon keeps action 1, so
// OnEvtServerDelete tests the record's flag again before it deletes.
const QList<ActionInfo>& ServerActions(bool deletable)
{
    static const QList<ActionInfo> enabled = {
        {20, QStringLiteral(":res/default/image/icons/dev/table/edit_normal.png"), Tr("K3773_BtnEditPort"),
         0},
        {20, QStringLiteral(":res/default/image/icons/dev/title/del_normal.png"), Tr("K0008_Delete"), 1}};
    static const QList<ActionInfo> disabled = {
        {20, QStringLiteral(":res/default/image/icons/dev/table/edit_normal.png"), Tr("K3773_BtnEditPort"),
         0},
        {20, QStringLiteral(":res/default/image/icons/dev/title/del_disable.png"), Tr("K0008_Delete"), 1}};
    return deletable ? enabled : disabled;
}

ZODUD::TableHeaderView* SetupTable(QTableView* table, QAbstractItemModel* model, int columns)
{
    auto* header = new ZODUD::TableHeaderView(0, Qt::Horizontal, table);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSortableColumns({0}, columns, true);
    table->setHorizontalHeader(header);
    header->setStretchLastSection(true);
    TableLook::ApplyList(table, 20);
    header->show();
    table->setAlternatingRowColors(true);
    table->setModel(model);
    // Widths and resize modes belong to header sections, which exist only once the model is set.
    // Done before setModel, these calls would have no section to act on.
    table->setColumnWidth(0, 40);
    table->setColumnWidth(1, 160);
    table->setColumnWidth(2, 160);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    return header;
}
} // namespace

PageEventServerManager::PageEventServerManager(QWidget* parent)
    : ZODUD::VMSPermWidget(parent),
      JXCDispatcher(QStringLiteral("PageEventServerManager"), {int(VMS_CAT_GROUP), int(VMS_CAT_DEVICE)}, Main)
{
    setObjectName(QStringLiteral("PageEventServerManager"));
    SetMessages({});
    // The order matters: SetupTables works on the widgets that BuildForm fetches, and the
    // connections and first updates below need the models it makes.
    BuildForm();
    SetupTables();
    m_taskRun = new TaskRun();
    connect(m_taskRun, &TaskRun::SignalDoTask, this, &PageEventServerManager::OnRefreshOnlineState);
    connect(m_BtnAdd, &QPushButton::clicked, this, &PageEventServerManager::OnServerAdd);
    connect(m_BtnDel, &QPushButton::clicked, this, &PageEventServerManager::OnServerDelete);
    connect(m_BtnModifyServer, &QPushButton::clicked, this, &PageEventServerManager::OnModifyEvtServer);
    connect(m_BtnClearServer, &QPushButton::clicked, this, &PageEventServerManager::OnClearEvtServer);
    connect(m_TableDevice, &QTableView::clicked, this, &PageEventServerManager::OnTableDeviceClicked);
    connect(m_DeviceFilter, &QLineEdit::textChanged, this,
            [this](const QString& text) { OnFilterTextChanged(text); });
    UpdateButtons();
    UpdateCounter();
}

// The device model needs the same server as the page, because it looks up server names by itself.
// Setting only one would show names from one server and write changes to another.
void PageEventServerManager::SetServer(JXCServer* server)
{
    m_server = server;
    m_deviceModel->SetServer(server);
}

JXCServer* PageEventServerManager::GetServer() const
{
    return DataServer(m_server);
}

PageEventServerManager::~PageEventServerManager()
{
    // The task object was made without a parent, so nothing else in the page deletes it.
    delete m_taskRun;
}

void PageEventServerManager::BuildForm()
{
    m_ui = std::make_unique<Ui::PageEventServerManager>();
    m_ui->setupUi(this);
    // The form owns these widgets; the members are plain pointers to them, valid once setupUi has
    // run.
    m_SptTopBtm = m_ui->m_SptTopBtm;
    m_BtnAdd = m_ui->m_BtnAdd;
    m_BtnDel = m_ui->m_BtnDel;
    m_TableEvtServer = m_ui->m_TableEvtServer;
    m_CombEvtServerSel = m_ui->m_CombEvtServerSel;
    m_BtnModifyServer = m_ui->m_BtnModifyServer;
    m_BtnClearServer = m_ui->m_BtnClearServer;
    m_lblSearchSelTotal = m_ui->lblSearchSelTotal;
    m_DeviceFilter = m_ui->m_DeviceFilter;
    m_TableDevice = m_ui->m_TableDevice;
    m_ui->m_BtnModifyServer->SetFulltextWithIcon(true);
    m_ui->m_BtnClearServer->SetFulltextWithIcon(true);
}

void PageEventServerManager::SetupTables()
{
    m_deviceModel = new EventDeviceModel(nullptr, this);
    m_proxy = new VMSPagedFilterModel(this);
    m_proxy->setSourceModel(m_deviceModel);
    // The device table starts on page 1, with at most kDevicePageSize rows to a page.
    m_proxy->SetPageInfo(1, kDevicePageSize);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // The filter text is meant for the server, name and address columns. The server column holds a
    // looked-up name, so typing a server's name finds its devices.
    m_proxy->SetFilterColumns(
        {EventDeviceModel::ColServer, EventDeviceModel::ColName, EventDeviceModel::ColAddress});
    m_deviceHeader = SetupTable(m_TableDevice, m_proxy, EventDeviceModel::ColumnCount);
    m_TableDevice->setColumnWidth(EventDeviceModel::ColAddress, 160);
    m_TableDevice->setColumnWidth(EventDeviceModel::ColDeviceId, 160);
    m_deviceDelegate = new EventDeviceDelegate(m_TableDevice, this);
    m_deviceDelegate->SetActionButtonRepo([](QAbstractItemView*, const QStyleOptionViewItem&,
                                             const QModelIndex& index) -> const QList<ActionInfo>* {
        // A null list means the cell has no icons, which holds for every column but the operation
        // one.
        return index.column() == EventDeviceModel::ColOperation ? &DeviceActions() : nullptr;
    });
    m_TableDevice->setItemDelegate(m_deviceDelegate);
    FixedColumns::Apply(m_TableDevice, FixedColumns::Table::EventServerDevices);

    m_serverModel = new EventServerModel(nullptr, this);
    m_serverHeader = SetupTable(m_TableEvtServer, m_serverModel, EventServerModel::ColumnCount);
    m_serverDelegate = new EventServerDelegate(m_TableEvtServer, this);
    m_serverDelegate->SetActionButtonRepo([this](QAbstractItemView*, const QStyleOptionViewItem&,
                                                 const QModelIndex& index) -> const QList<ActionInfo>* {
        if (index.column() != EventServerModel::ColOperation)
            return nullptr;
        // The flag is read from the record at each request, so the delete icon follows a record
        // that was updated later. The row needs no mapping, since this table has no proxy.
        const auto* server = dynamic_cast<const IVMSDataDEV*>(m_serverModel->GetRowData(index.row()));
        return server ? &ServerActions(server->GetEnableDele()) : nullptr;
    });
    m_TableEvtServer->setItemDelegate(m_serverDelegate);
    FixedColumns::Apply(m_TableEvtServer, FixedColumns::Table::EventServers);

    // Both delegates share the same two slots, which tell the tables apart by the view passed
    // along.
    for (VMSDelegate* delegate :
         {static_cast<VMSDelegate*>(m_deviceDelegate), static_cast<VMSDelegate*>(m_serverDelegate)}) {
        connect(delegate, &VMSDelegate::SignalActionTriggered, this,
                &PageEventServerManager::OnRowIconAction);
        connect(delegate, &VMSDelegate::SignalItemCheckStateChange, this,
                &PageEventServerManager::OnsigItemCheckStateChange);
    }
    connect(m_deviceHeader, &ZODUD::TableHeaderView::checkStausChange, this,
            &PageEventServerManager::DevHeaderCheckChange);
    connect(m_serverHeader, &ZODUD::TableHeaderView::checkStausChange, this,
            &PageEventServerManager::ServerHeaderCheckChange);
}

bool PageEventServerManager::BelongsInServerTable(const IVMSDataDEV* device)
{
    return device && device->GetType() == kEventServerType;
}

// Event servers, record servers and devices with the ONVIF or RTSP protocol stay out of the device
// table. The protocol is lowered first, so "ONVIF" and "Onvif" are caught alike; a null device is
// refused.
bool PageEventServerManager::BelongsInDeviceTable(const IVMSDataDEV* device)
{
    if (!device || device->GetType() == kEventServerType || device->GetType() == kRecordServerType)
        return false;
    const QString protocol = device->GetProtocal().toLower();
    return protocol != QLatin1String("onvif") && protocol != QLatin1String("rtsp");
}

// Words are joined as alternatives, so a row needs to match just one of them: "gate 12" becomes
// ".*gate.*|.*12.*". Blank text gives an empty pattern, which lets all rows through.
QString PageEventServerManager::FilterPattern(const QString& text)
{
    QStringList pieces;
    for (const QString& word : text.trimmed().split(QRegExp(QStringLiteral("[\\s\\t]+")), Qt::SkipEmptyParts))
        pieces << QStringLiteral(".*") + word + QStringLiteral(".*");
    return pieces.join(QLatin1Char('|'));
}

// Leaves at least one event server that cannot be deleted. The stored servers are tried in list
// order, and a new one is made if none of them qualifies.
void PageEventServerManager::EnsureBuiltinServer()
{
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    JXCGetVMSObjectAll(GetServer(), VMS_OBJ_DEV, all.get());
    for (int i = 0; i < all->GetCount(); ++i) {
        const auto* device = dynamic_cast<const IVMSDataDEV*>(all->At(i));
        if (!device || device->GetType() != kEventServerType)
            continue;
        if (device->GetAddress() == QLatin1String(kBuiltinAddress) && device->GetIPPort() == kBuiltinPort) {
            // The change is made on a clone and stored through the data server, so the listed
            // record is not altered behind its back.
            RefPtr<IVMSDataDEV> kept(static_cast<IVMSDataDEV*>(device->Clone()));
            kept->SetEnableDele(false);
            JXCUpdateData(GetServer(), VMS_CAT_DEVICE, kept.get());
            return;
        }
        // An event server already marked as not deletable counts as the built-in one whatever its
        // address or port. Thus editing its port does not bring a second one at the next start.
        if (!device->GetEnableDele())
            return;
    }
    RefPtr<IVMSDataDEV> builtin(IVMSDataDEV::CreateObject());
    builtin->SetName(QStringLiteral("Event Server"));
    builtin->SetAddress(QLatin1String(kBuiltinAddress));
    builtin->SetAddressMode(1);
    builtin->SetGUID(DAVIrovude::GetGUID());
    builtin->SetIPPort(kBuiltinPort);
    builtin->SetUser(QStringLiteral("admin"));
    builtin->SetPwd(QString());
    builtin->SetType(kEventServerType);
    builtin->SetProtocal(QStringLiteral("tovi"));
    builtin->SetProtocalVS(QStringLiteral("tovi"));
    builtin->SetGrouped(false);
    builtin->SetEnableDele(false);
    builtin->SetOffAdd(false);
    // Runs after address, port, user and protocol are set, so the URL is not worked out from
    // half-filled fields.
    builtin->UpdateDeviceURL();
    JXCCreateData(GetServer(), VMS_CAT_DEVICE, builtin.get());
}

// The popup gets the width of its longest name plus the scroll bar, so the bar does not cover
// text. With names 80 and 140 pixels wide and a bar of 17, the minimum is 157.
void PageEventServerManager::FitPickerPopup()
{
    int widest = 0;
    for (int i = 0; i < m_CombEvtServerSel->count(); ++i)
        widest = qMax(widest, fontMetrics().horizontalAdvance(m_CombEvtServerSel->itemText(i)));
    m_CombEvtServerSel->view()->setMinimumWidth(
        widest + m_CombEvtServerSel->view()->verticalScrollBar()->sizeHint().width());
}

void PageEventServerManager::LoadServers()
{
    m_CombEvtServerSel->clear();
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    JXCBatchGetDev(GetServer(), all.get());
    RefPtr<IVMSList> servers(IVMSList::CreateObject());
    for (int i = 0; i < all->GetCount(); ++i) {
        auto* device = dynamic_cast<IVMSDataDEV*>(all->At(i));
        if (!BelongsInServerTable(device))
            continue;
        servers->Add(device);
        // The record id goes along as the entry's data. The assignment reads it back, and the
        // change and click handlers find entries by it, since names need not be unique.
        m_CombEvtServerSel->addItem(device->GetName(), device->GetID());
        FitPickerPopup();
    }
    m_serverModel->Clear();
    m_serverModel->SetupModelData(servers.get());
}

void PageEventServerManager::LoadDevices()
{
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    JXCBatchGetDev(GetServer(), all.get());
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    for (int i = 0; i < all->GetCount(); ++i) {
        auto* device = dynamic_cast<IVMSDataDEV*>(all->At(i));
        if (BelongsInDeviceTable(device))
            devices->Add(device);
    }
    m_deviceModel->Clear();
    m_deviceModel->SetupModelData(devices.get());
    // Asked for after the rows exist, because ApplyStatus drops a status whose device is in
    // neither table. For the same reason LoadServers runs before this method.
    JXCQueryDeviceStatus(GetServer(), {});
    UpdateCounter();
}

int PageEventServerManager::OnDataInitEvent(VMSAppEvent* event)
{
    // Must come before the loads, so that a server made here is already in the list they fetch.
    EnsureBuiltinServer();
    LoadServers();
    LoadDevices();
    UpdateButtons();
    if (ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(Tr("K2504_Loading"), Tr("K0025_AlarmManager")),
                               kSplashMs);
    return JXCDispatcher::OnDataInitEvent(event);
}

// Keeps tables and picker in step with stored records. A null event returns -1; records that are
// not devices, and record servers, are passed over with 0.
int PageEventServerManager::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    auto* device = dynamic_cast<IVMSDataDEV*>(event->GetData());
    if (!device || device->GetType() == kRecordServerType)
        return 0;
    const bool server = BelongsInServerTable(device);
    switch (event->GetOperation()) {
    case VMS_NOTIFY_ADD:
        // A record the first load already listed (the built-in server it made) is not listed twice.
        if (m_serverModel->GetRowDataByID(device->GetID()) || m_deviceModel->GetRowDataByID(device->GetID()))
            break;
        if (server) {
            m_serverModel->OnInsert(device);
            m_serverModel->RefreshColume(EventServerModel::ColOnline);
            m_CombEvtServerSel->addItem(device->GetName(), device->GetID());
            FitPickerPopup();
        } else if (BelongsInDeviceTable(device)) {
            m_deviceModel->OnInsert(device);
            m_deviceModel->RefreshColume(EventDeviceModel::ColOnline);
        }
        break;
    case VMS_NOTIFY_DELETE:
        if (server) {
            m_serverModel->OnDelete(m_serverModel->GetRowDataByID(device->GetID()));
            // findData gives -1 if the server has no entry, and removeItem must not run on that.
            const int entry = m_CombEvtServerSel->findData(device->GetID());
            if (entry >= 0)
                m_CombEvtServerSel->removeItem(entry);
        } else {
            m_deviceModel->OnDelete(m_deviceModel->GetRowDataByID(device->GetID()));
        }
        break;
    case VMS_NOTIFY_MODIFY: {
        auto* before = event->GetObject();
        // The earlier record only serves as a sign that the event is complete. Without it no row
        // is touched, but the counter and buttons are still brought up to date.
        if (!before)
            break;
        // A stored record knows nothing of the device's state: the row keeps the one last reported.
        if (auto* shown =
                dynamic_cast<const IVMSDataDEV*>(server ? m_serverModel->GetRowDataByID(device->GetID())
                                                        : m_deviceModel->GetRowDataByID(device->GetID()))) {
            device->SetOnline(shown->IsOnline());
            device->SetLoginErrorCode(shown->GetLoginErrorCode());
        }
        if (server) {
            m_serverModel->OnUpdate(m_serverModel->GetRowDataByID(device->GetID()), device, true);
            const int entry = m_CombEvtServerSel->findData(device->GetID());
            if (entry >= 0) {
                // The entry is replaced rather than renamed, so an edited server moves to the end
                // of the picker.
                m_CombEvtServerSel->removeItem(entry);
                m_CombEvtServerSel->addItem(device->GetName(), device->GetID());
                FitPickerPopup();
            }
            // The device rows name their server.
            m_deviceModel->RefreshColume(EventDeviceModel::ColServer);
        } else if (IVMSData* row = m_deviceModel->GetRowDataByID(device->GetID())) {
            m_deviceModel->OnUpdate(row, device, true);
        }
        break;
    }
    default:
        break;
    }
    // An added or deleted row can change the totals, the number of checked rows and whether the
    // picker has an entry, so both are worked out again after each operation.
    UpdateCounter();
    UpdateButtons();
    return 0;
}

int PageEventServerManager::OnDataResetEvent(VMSAppEvent* event)
{
    // While the initial load is pending the reset is ignored completely, and the base handler is
    // not called either.
    if (!event || IsInitPending())
        return 0;
    m_deviceModel->Clear();
    m_serverModel->Clear();
    m_CombEvtServerSel->clear();
    return JXCDispatcher::OnDataResetEvent(event);
}

int PageEventServerManager::OnAppEvent(VMSAppEvent* event)
{
    if (!event || int(event->type()) != VMS_EVT_STATUS)
        return 0;
    IVMSData* record = event->GetData();
    // The event carries either one status or a list of them. List items of another kind turn into
    // null in the cast, and ApplyStatus skips those.
    if (auto* status = dynamic_cast<IVMSDataEVT*>(record)) {
        ApplyStatus(status);
    } else if (auto* list = dynamic_cast<IVMSList*>(record)) {
        for (int i = 0; i < list->GetCount(); ++i)
            ApplyStatus(dynamic_cast<IVMSDataEVT*>(list->At(i)));
    }
    return 0;
}

// Looks for the device table's row first and then the server table's. The row's record is changed
// in place, which the views do not notice by themselves, so a refresh is triggered at the end.
void PageEventServerManager::ApplyStatus(const IVMSDataEVT* status)
{
    if (!status)
        return;
    IVMSData* row = m_deviceModel->GetRowDataByID(status->GetDevice());
    if (!row)
        row = m_serverModel->GetRowDataByID(status->GetDevice());
    auto* device = dynamic_cast<IVMSDataDEV*>(row);
    if (!device)
        return;
    if (status->GetType() == VMS_EVT_ONLINE) {
        device->SetOnline(1);
        // Coming online wipes the last login error; going offline stores the status code in its
        // place.
        device->SetLoginErrorCode(0);
    } else if (status->GetType() == VMS_EVT_OFFLINE) {
        device->SetOnline(0);
        device->SetLoginErrorCode(status->GetCode());
    } else {
        // Other status types leave the record as it is and cause no refresh.
        return;
    }
    m_taskRun->Trigger();
}

void PageEventServerManager::OnRefreshOnlineState()
{
    // Painting is held back while the columns are refreshed, so the device table is redrawn once
    // at the end instead of in steps. Updates must be switched on again, or the table would stay
    // frozen.
    m_TableDevice->setUpdatesEnabled(false);
    m_deviceModel->RefreshColume(EventDeviceModel::ColOnline);
    m_serverModel->RefreshColume(EventServerModel::ColOnline);
    m_TableDevice->setUpdatesEnabled(true);
    m_TableEvtServer->viewport()->update();
}

void PageEventServerManager::UpdateCounter()
{
    // The first number counts the rows the proxy shows, the second all loaded devices. A filter
    // that leaves 3 of 12 devices gives 3 and 12.
    m_lblSearchSelTotal->setText(
        Tr("K0446_TotalSelection").arg(m_proxy->rowCount()).arg(m_deviceModel->GetRowCount()));
}

void PageEventServerManager::UpdateButtons()
{
    // Assigning needs a checked device and a server to pick; clearing needs just the checked
    // device.
    const int checkedDevices = m_deviceModel->GetDetailCheckedCount();
    m_BtnModifyServer->setEnabled(m_CombEvtServerSel->count() > 0 && checkedDevices > 0);
    m_BtnClearServer->setEnabled(checkedDevices > 0);
    bool deletable = false;
    for (int row = 0; row < m_serverModel->GetRowCount(); ++row) {
        const auto* server = dynamic_cast<const IVMSDataDEV*>(m_serverModel->GetRowData(row));
        // One checked server that may be deleted is enough. With only the built-in one checked the
        // button stays off; with another checked too it goes on, and OnServerDelete leaves the
        // built-in one out.
        deletable = deletable || (server && m_serverModel->IsRowChecked(row) && server->GetEnableDele());
    }
    m_BtnDel->setEnabled(deletable);
}

void PageEventServerManager::OnFilterTextChanged(const QString& text)
{
    m_proxy->setFilterRegExp(QRegExp(FilterPattern(text), Qt::CaseSensitive, QRegExp::RegExp));
    // The proxy's row count has just changed, so the label is rewritten after the filter is set.
    UpdateCounter();
}

QString PageEventServerManager::DeviceNoticeText(int code)
{
    // The codes have their top bit set and are negative as int: 0x8001000C arrives as -2147418100.
    // The cast makes them match the unsigned labels, and an unknown code is printed as an unsigned
    // number too.
    switch (uint32_t(code)) {
    case 0x8001000C:
        return Tr("K1005_DevOffline");
    case 0x8001000D:
        return Tr("K1006_OprNotSupport");
    case 0x8001000E:
        return Tr("K1009_OprDeniedForUpgrading");
    case 0x80010019:
        return Tr("K8682_SharedDeviceNoSupport");
    case 0x8001001A:
        return Tr("K8742_IOTDeviceNoSupport");
    default:
        return QStringLiteral("DeviceManager,error code = %1").arg(uint32_t(code));
    }
}

void PageEventServerManager::ShowDeviceNotice(int code)
{
    ZODUD::NotifierManager::instance().notify(Tr("K4505_Fail"), DeviceNoticeText(code), 1,
                                              QStringLiteral("#"));
}

void PageEventServerManager::OnModifyEvtServer()
{
    // An empty picker would give 0 here, the id for "no server". UpdateButtons keeps the button
    // off in that case.
    const uint32_t picked = m_CombEvtServerSel->currentData().toUInt();
    bool shared = false;
    bool iot = false;
    RefPtr<IVMSList> changed(IVMSList::CreateObject());
    // Goes through the source model, not the proxy, so a checked row that the filter hides is
    // assigned as well.
    for (int row = 0; row < m_deviceModel->GetRowCount(); ++row) {
        if (!m_deviceModel->IsRowChecked(row))
            continue;
        const auto* device = dynamic_cast<const IVMSDataDEV*>(m_deviceModel->GetRowData(row));
        if (!device)
            continue;
        // Shared devices and IoT devices cannot be assigned and are only remembered for the
        // notice. A device that is both counts as shared, since that test comes first.
        if (device->IsFromShare()) {
            shared = true;
            continue;
        }
        if (device->IsIOTDev()) {
            iot = true;
            continue;
        }
        RefPtr<IVMSDataDEV> clone(static_cast<IVMSDataDEV*>(device->Clone()));
        clone->SetEventSVR(picked);
        changed->Add(clone.get());
    }
    if (changed->GetCount() > 0) {
        // All clones go out in one call, so the result speaks for the whole batch. A failure
        // notice ends the method, and skipped devices are then not mentioned.
        const int result = JXCUpdateData(GetServer(), VMS_CAT_DEVICE, changed.get());
        const char* text = result == kAssignExceedMax  ? "K5343_AssignExceedMaxDev"
                           : result == kAllocateFailed ? "K10351_Allocatetfailed"
                           : result == -1              ? "K5342_AssignServerFail"
                                                       : nullptr;
        if (text) {
            ZODUD::NotifierManager::instance().notify(Tr("K4711_Fail"), Tr(text), 1, QStringLiteral("#"));
            return;
        }
    }
    // At most one notice is shown, and shared goes first. With a normal, a shared and an IoT
    // device checked, the normal one is assigned and the notice speaks of the shared one.
    if (shared)
        ShowDeviceNotice(kShared);
    else if (iot)
        ShowDeviceNotice(kIot);
}

void PageEventServerManager::OnClearEvtServer()
{
    for (int row = 0; row < m_deviceModel->GetRowCount(); ++row) {
        const auto* device = dynamic_cast<const IVMSDataDEV*>(m_deviceModel->GetRowData(row));
        if (!device || !m_deviceModel->IsRowChecked(row))
            continue;
        RefPtr<IVMSDataDEV> clone(static_cast<IVMSDataDEV*>(device->Clone()));
        // Id 0 is what ServerName shows as "unallocated". Unlike the assignment, this sends one
        // update per device and does not sort out shared or IoT ones.
        clone->SetEventSVR(0);
        JXCUpdateData(GetServer(), VMS_CAT_DEVICE, clone.get());
    }
}

void PageEventServerManager::OnServerAdd()
{
    // The dialog's outcome is not used here: a new server reaches the table and the picker through
    // the add event.
    AddDeviceDialog dialog(this, kAddEventServerMode, nullptr, 0);
    dialog.exec(2);
}

void PageEventServerManager::OnEvtServerEdit(int row)
{
    IVMSData* server = m_serverModel->GetRowData(row);
    if (!server)
        return;
    AddDeviceDialog dialog(this, kEditEventServerMode, server, 0);
    dialog.exec(2);
}

// Event servers have no remote configuration, so the row does not matter and the answer is the
// "not supported" notice.
void PageEventServerManager::OnEvtServerRemote(int)
{
    ShowDeviceNotice(kNotSupported);
}

void PageEventServerManager::OnEvtServerDelete(int row)
{
    const auto* server = dynamic_cast<const IVMSDataDEV*>(m_serverModel->GetRowData(row));
    // Tested before the question is asked, so the user is not made to confirm a deletion that will
    // not happen.
    if (!server || !server->GetEnableDele())
        return;
    if (ZODUD::MessageBox::Warning(this, Tr("K0008_Delete"), Tr("K0086_ConfirmDelDevice"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    JXCDeleteDev(GetServer(), server->GetID());
}

void PageEventServerManager::OnServerDelete()
{
    if (ZODUD::MessageBox::Warning(this, Tr("K0008_Delete"), Tr("K0086_ConfirmDelDevice"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The checks are read after the answer, and the ids are collected before a single batch call,
    // so no row vanishes while the loop is running. Checked servers that may not be deleted are
    // left out without a message.
    std::vector<uint32_t> ids;
    for (int row = 0; row < m_serverModel->GetRowCount(); ++row) {
        const auto* server = dynamic_cast<const IVMSDataDEV*>(m_serverModel->GetRowData(row));
        if (server && m_serverModel->IsRowChecked(row) && server->GetEnableDele())
            ids.push_back(server->GetID());
    }
    if (!ids.empty())
        JXCBatchDeleteDev(GetServer(), ids);
}

void PageEventServerManager::OnRowIconAction(QAbstractItemView* view, const QModelIndex& index, int action)
{
    if (view == m_TableDevice) {
        // The index counts rows as the filter shows them. If the first visible row is the model's
        // row 7, index row 0 must become 7, or the action would hit another device.
        const int row = m_proxy->mapToSource(index).row();
        switch (action) {
        case 0:
            return OnDevicePreview(row);
        case 1:
            return OnDeviceRemote(row);
        case 2:
            return OnDeviceWeb(row);
        case 3:
            return OnDeviceStatus(row);
        default:
            return;
        }
    }
    if (view == m_TableEvtServer) {
        if (action == 0)
            OnEvtServerEdit(index.row());
        else if (action == 1)
            OnEvtServerDelete(index.row());
    }
}

// Expects a row of the source model, not one of the table on screen. Callers must be ready for
// null.
IVMSDataDEV* PageEventServerManager::DeviceRow(int row) const
{
    return dynamic_cast<IVMSDataDEV*>(m_deviceModel->GetRowData(row));
}

void PageEventServerManager::OnDevicePreview(int row)
{
    IVMSDataDEV* device = DeviceRow(row);
    if (!device)
        return;
    // The right is tested before the state, so a user without it gets the permission notice even
    // for an offline device.
    if (!VerifyUserPermission(kPreviewRight, {true, int(device->GetID()), 0, 0})) {
        ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr("K4755_ErrNoPri"), 1,
                                                  QStringLiteral("#"));
        return;
    }
    if (device->IsOnline() == 0)
        return ShowDeviceNotice(kOffline);
    // Made at the first preview and used again afterwards; the page is its parent and deletes it.
    if (!m_preview)
        m_preview = new PreviewForm(this);
    m_preview->SetPreviewData(device, false, false);
    m_preview->exec(2);
}

void PageEventServerManager::OnDeviceRemote(int row)
{
    IVMSDataDEV* device = DeviceRow(row);
    if (!device)
        return;
    if (!VerifyUserPermission(kRemoteRight, {true, int(device->GetID()), 0, 0})) {
        ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr("K4755_ErrNoPri"), 1,
                                                  QStringLiteral("#"));
        return;
    }
    // Stricter than the preview: state 2 is turned away here too, while the preview stops at 0
    // alone.
    if (device->IsOnline() == 0 || device->IsOnline() == 2)
        return ShowDeviceNotice(kOffline);
    RemoteConfigurationDialog::Run(this, int(device->GetID()), device->IsOnline());
}

void PageEventServerManager::OnDeviceWeb(int row)
{
    IVMSDataDEV* device = DeviceRow(row);
    if (!device)
        return;
    OpenDeviceWebPage(device);
}

void PageEventServerManager::OnDeviceStatus(int row)
{
    IVMSDataDEV* device = DeviceRow(row);
    if (!device)
        return;
    // An offline device gets the offline notice even if it is also shared, as this test runs
    // first.
    if (device->IsOnline() == 0)
        return ShowDeviceNotice(kOffline);
    if (device->IsFromShare())
        return ShowDeviceNotice(kShared);
    if (!m_detail)
        m_detail = new DeviceDetailInfo(this);
    // A non-zero result means the window has no device to show, so it is not opened.
    if (m_detail->SetDevice(device) != 0)
        return;
    // The refresh has to come first, because exec does not return until the window is closed.
    m_detail->OnRefreshBtnClick();
    m_detail->exec(2);
}

void PageEventServerManager::OnsigItemCheckStateChange(QAbstractItemView* view, const QModelIndex&)
{
    // A view other than the device table is taken to be the server table. The header's box is then
    // set from checked rows against all rows of that model, filtered out or not.
    VMSDataModel* model = view == m_TableDevice ? static_cast<VMSDataModel*>(m_deviceModel)
                                                : static_cast<VMSDataModel*>(m_serverModel);
    ZODUD::TableHeaderView* header = view == m_TableDevice ? m_deviceHeader : m_serverHeader;
    header->setChecked(
        ZODUD::TableHeaderView::StateFor(model->GetDetailCheckedCount(), model->GetRowCount()));
    UpdateButtons();
}

void PageEventServerManager::DevHeaderCheckChange(bool checked)
{
    // The state is set on the source model, which knows nothing of the filter, so hidden devices
    // are checked too and count for the buttons.
    m_deviceModel->SetAllItemCheckState(checked);
    UpdateButtons();
}

void PageEventServerManager::ServerHeaderCheckChange(bool checked)
{
    m_serverModel->SetAllItemCheckState(checked);
    UpdateButtons();
}

void PageEventServerManager::OnTableDeviceClicked(const QModelIndex& index)
{
    const IVMSDataDEV* device = DeviceRow(m_proxy->mapToSource(index).row());
    if (!device)
        return;
    // Clicking a device preselects its server in the picker. An unassigned device, or one whose
    // server is gone, has no entry and leaves the choice as it was.
    const int entry = m_CombEvtServerSel->findData(device->GetEventSVR());
    if (entry >= 0)
        m_CombEvtServerSel->setCurrentIndex(entry);
}
