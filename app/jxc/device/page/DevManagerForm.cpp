#include "device/page/DevManagerForm.h"

#include "ui_devmanagerform.h"

#include "base/DevicesStatusServices.h"
#include "device/adding/AddDeviceDialog.h"
#include "device/adding/DeviceLanSearch.h"
#include "device/maintenance/CDlgActive.h"
#include "device/maintenance/JXCUpdaterManager.h"
#include "device/maintenance/ModifyIPForm.h"
#include "device/maintenance/RemoteConfigurationDialog.h"
#include "device/maintenance/UpgradeDialog.h"
#include "device/page/CDeviceManager.h"
#include "device/page/DeviceDataModel.h"
#include "device/page/DeviceFilterDialog.h"
#include "device/page/DevicePageRules.h"
#include "device/page/SearchDataModel.h"
#include "device/tools/DeviceDetailInfo.h"
#include "device/tools/DevicesStatusDlg.h"
#include "device/tools/PreviewForm.h"
#include "record/server/PageRecordServerConfig.h"

#include "base/AppRequests.h"
#include "base/TaskRun.h"
#include "base/VMSAppEvent.h"
#include "base/VMSTableDevDelegate.h"
#include "base/VMSTableSrhDelegate.h"
#include "cloud/CloudServers.h"
#include "download/DownLoadDialog.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/DeviceWebPage.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataDEVSrh.h"
#include "Dovrel/IVMSDataEVT.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSCloudAccountWMK.h"
#include "Dovrel/VMSDBG.h"
#include "JXBase/CJXString.h"
#include "JXBase/CJXUrl.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/Customization.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/MultiMessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/QRDialog.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSPagedFilterModel.h"
#include "Plimsa/autoFitCheckBox.h"
#include "ZOZizIRI/JXCGIConfig.h"

#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRegExp>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QUrl>

#include <set>
#include <utility>

using namespace DevicePageRules;

namespace {
constexpr int kCategoryDevices = 1;
constexpr uint32_t kLogMask = 0x1;
constexpr int kCollapseHeight = 13;
constexpr int kCollapseBottom = 8;
constexpr int kRowHeight = 20;
constexpr int kArmSeconds = 28800;
constexpr uint32_t kAbilityArm = 0x00800000;
constexpr uint32_t kAbilityDisarmRecorder = 0x01000000;
constexpr int kModeArm = 0;
constexpr int kModeDisarm = 3;
constexpr int kModeDisarmRecorder = 1;
constexpr int kMessageYes = 0x4000;
constexpr int kDeleteBoxWidth = 480;
const char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";
constexpr int kLoginNotActivated = -35;
constexpr int kCheckBoxRoom = 40;
constexpr int kDeclined = 1;
constexpr int kErrNoDevice = -1;
constexpr int kErrNoRight = -2;
const QList<QPair<int, int>> kDeviceColumnWidths = {{0, 40},  {1, 150},  {2, 120}, {3, 100},
                                                    {4, 100}, {5, 120},  {6, 60},  {7, 120},
                                                    {8, 120}, {10, 150}, {11, 150}};
const QList<QPair<int, int>> kSearchColumnWidths = {{0, 40},  {1, 150}, {2, 100}, {3, 100}, {4, 100},
                                                    {5, 120}, {6, 150}, {7, 200}, {10, 250}};

// What both tables share: a left-aligned sortable header, rows of one height, sorting, whole-row single
// selection, alternating colours, no grid, the last section stretched.
ZODUD::TableHeaderView* SetupTableView(QTableView* table, const std::set<int>& sortable, int columns)
{
    auto* header = new ZODUD::TableHeaderView(0, Qt::Horizontal, table);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSortableColumns(sortable, columns, true);
    table->setHorizontalHeader(header);
    header->setStretchLastSection(true);
    table->verticalHeader()->hide();
    // The default size is bounded below by the minimum, which the font would make larger.
    table->verticalHeader()->setMinimumSectionSize(kRowHeight);
    table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    table->setSortingEnabled(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
    return header;
}

// Once the model is set; the check-box column keeps its width.
void SetColumnWidths(QTableView* table, const QList<QPair<int, int>>& widths)
{
    for (const auto& width : widths)
        table->setColumnWidth(width.first, width.second);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
}

} // namespace

DevManagerForm::DevManagerForm(QWidget* parent)
    : ZODUD::VMSPermWidget(parent), JXCDispatcher(QStringLiteral("DevManagerForm"), {kCategoryDevices}, Main),
      m_form(new Ui::devmanagerform)
{
    m_rowMenu = new QMenu(this);
    m_taskRun = new TaskRun();
    m_taskRun->setParent(this);
    SetupForm();
    m_SptTopBtm->setContentsMargins(0, 0, 0, 0);
    SetupButtons();
    SetupDeviceTable();
    SetupSearchTable();
    m_SptTopBtm->setChildrenCollapsible(false);
    m_btnCollapse = new QPushButton(this);
    m_btnCollapse->setObjectName(QStringLiteral("btnCollapse"));
    m_btnCollapse->setFixedHeight(kCollapseHeight);
    m_frmSearch->installEventFilter(this);
    connect(m_btnCollapse, &QPushButton::clicked, this, &DevManagerForm::OnCollapseSearch);
    m_btnCollapse->setIcon(
        QIcon(DAVIrovude::GetStyleFolder() + QStringLiteral("image/icons/dev/table/search_normal.png")));
    SetupRowMenu();
    // Upgrade progress arrives through the upgrade manager, not as application events.
    SetMessages({VMS_EVT_STATUS});
    m_searchTimer = new QTimer(this);
    connect(m_searchTimer, &QTimer::timeout, this, &DevManagerForm::OnSearchFinished);
    ZODUD::Customization custom;
    m_chkprotovi->setText(custom.GetProtocol().isEmpty() ? QStringLiteral("tovi") : custom.GetProtocol());
    // The boxes shrink to their elided text otherwise: keep room for the whole protocol names.
    for (autoFitCheckBox* box : {m_chkprotovi, m_chkpronvif})
        box->setMinimumWidth(
            box->fontMetrics().horizontalAdvance(box->toolTip().isEmpty() ? box->text() : box->toolTip()) +
            kCheckBoxRoom);
    connect(m_taskRun, &TaskRun::SignalDoTask, this, &DevManagerForm::OnRefreshOnlineState);
    connect(m_BtnDisc, &QPushButton::clicked, this, &DevManagerForm::OnDeviceDisconnect);
    connect(m_BtnRecn, &QPushButton::clicked, this, &DevManagerForm::OnDeviceReconnect);
    for (QPushButton* button : {m_BtnDisc, m_BtnRecn, m_btnArm, m_btnDisarm, m_btnStatus})
        button->setEnabled(false);
    const bool manual = custom.GetUseManaulDisc() != 0;
    m_BtnDisc->setVisible(manual);
    m_BtnRecn->setVisible(manual);
    m_updater = std::make_unique<JXCUpdaterManager>();
    m_upgradeDialog = new UpgradeDialog(m_updater.get(), this);
    connect(m_updater.get(), &JXCUpdaterManager::SignalProgress, this, &DevManagerForm::OnDeviceUpgrading2);
    m_preview = new PreviewForm(this);
    connect(m_preview, &PreviewForm::UpdateDevPwd, this, &DevManagerForm::OnUpdatePwd);
    m_detail = new DeviceDetailInfo(this);
    // the rows follow the status the server reports: the windows of other pages ask them
    DevicesStatusServices::SetOnlineResolver([this](uint32_t deviceId) {
        const auto* device = dynamic_cast<const IVMSDataDEV*>(m_devModel->GetRowDataByID(deviceId));
        return device ? device->IsOnline() : -1;
    });
}

DevManagerForm::~DevManagerForm()
{
    DevicesStatusServices::SetOnlineResolver(nullptr);
    RemoteConfigurationDialog::DestroyAll();
    if (m_lanSearch)
        m_lanSearch->OnSearchFinished();
    m_devManager.reset();
}

void DevManagerForm::SetServer(JXCServer* server)
{
    m_server = server;
    m_devModel->SetServer(server);
    m_lanSearch->SetServer(server);
}

JXCServer* DevManagerForm::GetServer() const
{
    if (m_server)
        return m_server;
    ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
    return app ? app->GetServer() : nullptr;
}

// ---- Form ----------------------------------------------------------------------------------------------

void DevManagerForm::SetupForm()
{
    m_form->setupUi(this);
    m_SptTopBtm = m_form->m_SptTopBtm;
    m_frame2 = m_form->frame_2;
    m_BtnAdd = m_form->m_BtnAdd;
    m_BtnDel = m_form->m_BtnDel;
    m_BtnQR = m_form->m_BtnQR;
    m_btnUpgrade = m_form->m_btnUpgrade;
    m_btnImport = m_form->m_btnImport;
    m_btnExport = m_form->m_btnExport;
    m_BtnRfresh = m_form->m_BtnRfresh;
    m_btnFilter = m_form->m_btnFilter;
    m_BtnRecn = m_form->m_BtnRecn;
    m_BtnDisc = m_form->m_BtnDisc;
    m_btnArm = m_form->m_btnArm;
    m_btnDisarm = m_form->m_btnDisarm;
    m_btnStatus = m_form->m_btnStatus;
    m_lblSelTotal = m_form->lblSelTotal;
    m_edtDevFilter = m_form->edtDevFilter;
    m_TblDevTable = m_form->m_TblDevTable;
    m_frmSearch = m_form->m_frmSearch;
    m_BtnSearch = m_form->m_BtnSearch;
    m_BtnAddTo = m_form->m_BtnAddTo;
    m_chkprotovi = m_form->chkprotovi;
    m_chkpronvif = m_form->chkpronvif;
    m_lblSearchSelTotal = m_form->lblSearchSelTotal;
    m_edtSearchFilter = m_form->edtSearchFilter;
    m_TblSearch = m_form->m_TblSearch;
    m_SptTopBtm->setStretchFactor(0, 3);
    m_SptTopBtm->setStretchFactor(1, 1);
}

void DevManagerForm::SetupButtons()
{
    const QList<QPair<QPushButton*, QString>> texts = {
        {m_BtnAdd, tr("K0007_Add")},          {m_BtnDel, tr("K0008_Delete")},
        {m_BtnRfresh, tr("K0414_Refresh")},   {m_BtnRecn, tr("K9834_Connect")},
        {m_BtnDisc, tr("K6557_Disconnect")},  {m_btnUpgrade, tr("K0419_Upgrade")},
        {m_btnImport, tr("K0604_Import")},    {m_btnExport, tr("K3723_Export")},
        {m_btnArm, tr("K10366_Arm")},         {m_btnDisarm, tr("K10367_Disarm")},
        {m_btnFilter, tr("K9388_FR_Filter")}, {m_btnStatus, QStringLiteral("Status")},
    };
    for (const auto& text : texts)
        text.first->setText(text.second);
    m_BtnQR->setText(tr("K0413_QRCode"));
    m_BtnQR->hide();
    connect(m_BtnAdd, &QPushButton::clicked, this, &DevManagerForm::OnAddDevice);
    connect(m_BtnSearch, &QPushButton::clicked, this, &DevManagerForm::OnSearchDevice);
    connect(m_BtnDel, &QPushButton::clicked, this, &DevManagerForm::OnDelDevice);
    connect(m_BtnRfresh, &QPushButton::clicked, this, &DevManagerForm::OnRefreshDevice);
    connect(m_btnFilter, &QPushButton::clicked, this, &DevManagerForm::OnFilter);
    connect(m_BtnAddTo, &QPushButton::clicked, this, &DevManagerForm::OnSearchAdd);
    connect(m_BtnQR, &QPushButton::clicked, this, &DevManagerForm::OnShowQR);
    connect(m_btnUpgrade, &QPushButton::clicked, this, &DevManagerForm::OnUpgrade);
    connect(m_btnImport, &QPushButton::clicked, this, &DevManagerForm::OnImport);
    connect(m_btnExport, &QPushButton::clicked, this, qOverload<>(&DevManagerForm::OnExport));
    connect(m_btnArm, &QPushButton::clicked, this, qOverload<>(&DevManagerForm::OnArming));
    connect(m_btnDisarm, &QPushButton::clicked, this, qOverload<>(&DevManagerForm::OnDisarm));
    connect(m_btnStatus, &QPushButton::clicked, this, &DevManagerForm::OnStatus);
    connect(this, &DevManagerForm::SignalReportError, this, &DevManagerForm::OnReportError);
}

void DevManagerForm::SetupDeviceTable()
{
    m_devModel = new DeviceDataModel(nullptr, this);
    m_devHeader = SetupTableView(m_TblDevTable, {0, 10, 11}, DeviceDataModel::ColumnCount);
    m_devDelegate = new VMSTableDevDelegate(m_TblDevTable, this);
    m_TblDevTable->setItemDelegate(m_devDelegate);
    connect(m_devHeader, &ZODUD::TableHeaderView::checkStausChange, this,
            &DevManagerForm::DevHeaderCheckChange);
    connect(m_devDelegate, &VMSDelegate::SignalActionTriggered, this, &DevManagerForm::OnsigActionTriggered);
    connect(m_devDelegate, &VMSDelegate::SignalItemCheckStateChange, this,
            &DevManagerForm::OnsigItemCheckStateChange);
    connect(this, &DevManagerForm::rowSelectionChanged, this, &DevManagerForm::OnManualStateCtrl);
    connect(this, &DevManagerForm::rowSelectionChanged, this, &DevManagerForm::OnTableViewRowChecked);
    m_devProxy = new VMSPagedFilterModel(this);
    m_devProxy->setSourceModel(m_devModel);
    m_devProxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_devProxy->SetFilterColumns({DeviceDataModel::ColAddress, DeviceDataModel::ColName});
    m_TblDevTable->setModel(m_devProxy);
    connect(m_edtDevFilter, &QLineEdit::textChanged, this, &DevManagerForm::OnDeviceFiltering);
    SetColumnWidths(m_TblDevTable, kDeviceColumnWidths);
    m_btnExport->setEnabled(false);
    UpdateDeviceCount();
}

void DevManagerForm::SetupSearchTable()
{
    RefPtr<IVMSList> rows(IVMSList::CreateObject());
    m_srhModel = new SearchDataModel(rows.get(), this);
    m_srhProxy = new VMSPagedFilterModel(this);
    m_srhProxy->setSourceModel(m_srhModel);
    m_srhProxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // The filter looks at the IP address.
    m_srhProxy->SetFilterColumns({SearchDataModel::kColIP});
    m_srhHeader =
        SetupTableView(m_TblSearch, {0, VMSTableSrhDelegate::kColAction}, SearchDataModel::kColumnCount);
    m_TblSearch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_srhDelegate = new VMSTableSrhDelegate(m_TblSearch, this);
    m_TblSearch->setItemDelegate(m_srhDelegate);
    connect(m_srhDelegate, &VMSDelegate::SignalActionTriggered, this, &DevManagerForm::OnsigActionTriggered);
    connect(m_srhDelegate, &VMSDelegate::SignalItemCheckStateChange, this,
            &DevManagerForm::OnsigItemCheckStateChange);
    m_TblSearch->setModel(m_srhProxy);
    SetColumnWidths(m_TblSearch, kSearchColumnWidths);
    connect(m_srhHeader, &ZODUD::TableHeaderView::checkStausChange, this,
            &DevManagerForm::SrhHeaderCheckChange);
    connect(m_edtSearchFilter, &QLineEdit::textChanged, this, &DevManagerForm::OnSearchFiltering);
    m_lblSearchSelTotal->setText(tr("K0446_TotalSelection").arg(0).arg(0));
    m_lanSearch = new DeviceLanSearch(m_srhModel, this);
    m_lanSearch->SetWidgets(m_frmSearch, m_BtnSearch);
    connect(m_lanSearch, &DeviceLanSearch::SigRowsChanged, this, &DevManagerForm::UpdateSearchCount);
}

void DevManagerForm::UpdateSearchCount()
{
    m_lblSearchSelTotal->setText(
        tr("K0446_TotalSelection").arg(m_srhProxy->rowCount()).arg(m_srhModel->GetRowCount()));
}

void DevManagerForm::SetupRowMenu()
{
    const QList<QPair<QString, QString>> entries = {
        {QStringLiteral(":res/default/image/icons/dev/table/ip_normal.png"), tr("K0452_ModifyIP")},
        {QStringLiteral(":res/default/image/icons/dev/table/web_normal.png"), tr("K0450_WebBroswer")},
        {QStringLiteral(":res/default/image/icons/dev/table/devstatus_normal.png"), tr("K0451_DevStatus")},
        {QStringLiteral(":res/default/image/icons/dev/title/qr_normal.png"), tr("K10349_QRCode")},
    };
    const QList<void (DevManagerForm::*)()> handlers = {
        &DevManagerForm::OnRowModifyIP, &DevManagerForm::OnRowWebBrowser, &DevManagerForm::OnRowDevStatus,
        &DevManagerForm::OnRowQRCode};
    for (int i = 0; i < entries.size(); ++i) {
        QAction* action = m_rowMenu->addAction(QIcon(entries.at(i).first), entries.at(i).second);
        connect(action, &QAction::triggered, this, handlers.at(i));
    }
}

// ---- Data ------------------------------------------------------------------------------------------------

int DevManagerForm::OnDataSyncEvent(VMSAppEvent*)
{
    return 0;
}

int DevManagerForm::OnDataInitEvent(VMSAppEvent* event)
{
    InitCloudServers(GetServer());
    if (!m_devManager && GetServer())
        m_devManager = std::make_unique<CDeviceManager>(this, GetServer());
    ZODUD::BusyLoading* spinner = findChild<ZODUD::BusyLoading*>();
    if (spinner)
        spinner->Stop();
    LoadDevices();
    if (JXCServer* server = GetServer())
        JXCQueryDeviceStatus(server, {});
    m_BtnRfresh->setEnabled(true);
    UpdateDeviceCount();
    return JXCDispatcher::OnDataInitEvent(event);
}

void DevManagerForm::LoadDevices()
{
    JXCServer* server = GetServer();
    if (!server)
        return;
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    JXCGetVMSObjectAll(server, VMS_OBJ_DEV, all.get());
    RefPtr<IVMSList> shown(IVMSList::CreateObject());
    for (int i = 0; i < all->GetCount(); ++i) {
        auto* device = dynamic_cast<IVMSDataDEV*>(all->At(i));
        if (device && device->GetType() != VMS_DEV_EVENT_SERVER)
            shown->Add(device);
    }
    m_devModel->Clear();
    m_devModel->SetupModelData(shown.get());
    for (int i = 0; i < shown->GetCount(); ++i) {
        auto* device = static_cast<IVMSDataDEV*>(shown->At(i));
        VMSCloudAccountWMK::CloudidAddList(device);
        HandToManager(device);
    }
    const int cloudIds = VMSCloudAccountWMK::QueryCloudidList().size();
    VMSDBG_Printf_f(kLogMask, 4, "DevManagerForm::LoadDevices", "devices %d, cloud IDs %d", shown->GetCount(),
                    cloudIds);
    m_devProxy->invalidate();
}

void DevManagerForm::HandToManager(IVMSDataDEV* device)
{
    InitCloudServers(GetServer());
    if (!m_devManager || !device || IsSuiteServer(device) || device->GetProtocal() == QLatin1String("rtsp"))
        return;
    m_devManager->AddDevice(device, 0);
}

int DevManagerForm::OnDataChangeEvent(VMSAppEvent* event)
{
    if (event->GetCategory() != kCategoryDevices || !IsReady())
        return -1;
    OnSyncData(event->GetOperation(), event->GetData(), event->GetObject());
    m_devProxy->invalidate();
    ApplyStateFilter();
    UpdateDeviceCount();
    return 0;
}

void DevManagerForm::OnSyncData(int act, void* p0, void* p1)
{
    auto* device = dynamic_cast<IVMSDataDEV*>(static_cast<IVMSData*>(p0));
    if (!device || device->GetType() == VMS_DEV_EVENT_SERVER)
        return;
    switch (act) {
    case 0:
        OnDeviceAdded(device);
        break;
    case 1:
        OnDeviceDeleted(device);
        break;
    case 2:
        OnDeviceModified(device, dynamic_cast<IVMSDataDEV*>(static_cast<IJXRef*>(p1)), false);
        break;
    default:
        break;
    }
}

void DevManagerForm::OnDeviceAdded(IVMSDataDEV* device)
{
    if (m_devModel->GetRowCount() == 0 && !m_devModel->GetRawData()) {
        RefPtr<IVMSList> empty(IVMSList::CreateObject());
        m_devModel->SetupModelData(empty.get());
    }
    if (m_devModel->FindDataByID(device->GetID()) < 0)
        m_devModel->OnInsert(device);
    if (JXCServer* server = GetServer())
        JXCQueryDeviceStatus(server, {device->GetID()});
    HandToManager(device);
    m_lanSearch->OnDeviceStored(device);
}

void DevManagerForm::OnDeviceDeleted(IVMSDataDEV* device)
{
    if (m_preview->isVisible() && m_preview->GetDeviceID() == device->GetID())
        m_preview->OnClose();
    m_lanSearch->OnDeviceRemoved(device->GetID());
    const int row = m_devModel->FindDataByID(device->GetID());
    if (row >= 0)
        m_devModel->OnDelete(row);
    if (m_devManager) {
        QString url;
        device->GetDeviceURL(url);
        m_devManager->RemoveDevice(url.isEmpty() ? CJXString() : CJXUrl(url).GetURLFull(), false);
    }
    if (m_devModel->GetDetailCheckedCount() == 0) {
        m_devHeader->setChecked(0);
        OnTableViewRowChecked(m_TblDevTable, 0);
    }
}

void DevManagerForm::OnDeviceModified(IVMSDataDEV* device, IVMSDataDEV* old, bool quiet)
{
    if (device && old && m_devManager)
        m_devManager->ModifyDevice(device, old);
    if (device && old)
        TellViewersOfChange(device, old);
    if (device)
        m_lanSearch->OnDeviceStored(device);
    if (!quiet && device && old) {
        const int row = m_devModel->FindDataByID(device->GetID());
        if (row >= 0) {
            // The stored record carries no online state: keep the one the status records gave the row.
            auto* shown = dynamic_cast<IVMSDataDEV*>(m_devModel->GetRowData(row));
            if (shown) {
                device->SetOnline(shown->IsOnline());
                device->SetLoginErrorCode(shown->GetLoginErrorCode());
            }
            m_devModel->OnUpdate(m_devModel->GetRowData(row), device, true);
        }
        if (device->GetChanNumber() != 0 && PreviewShows(device))
            m_preview->SetPreviewData(device, true, false);
    }
}

bool DevManagerForm::PreviewShows(const IVMSDataDEV* device) const
{
    return m_preview->isVisible() && m_preview->GetDeviceID() == device->GetID();
}

void DevManagerForm::TellViewersOfChange(IVMSDataDEV* device, IVMSDataDEV* old)
{
    const uint32_t id = device->GetID();
    if (PreviewShows(device)) {
        if (!device->IsEnabled()) {
            m_preview->reject();
        } else {
            if (!device->IsAccessEqual(old))
                emit m_preview->SignalDeviceKeyChanged(id);
            if (!device->GetSubDevPwd().isEmpty() && device->GetSubDevPwd() != old->GetSubDevPwd())
                emit m_preview->SignalSubDevChanged(id);
        }
    }
    if (device->IsAccessConfidentialEqual(old))
        return;
    emit AppRequests::Instance().sigDeviceKeyChanged(static_cast<uint>(id), device->GetAccessKey());
}

int DevManagerForm::OnDataResetEvent(VMSAppEvent* event)
{
    if (IsInitPending())
        return 0;
    m_devModel->Clear();
    UpdateDeviceCount();
    return JXCDispatcher::OnDataResetEvent(event);
}

int DevManagerForm::OnAppEvent(VMSAppEvent* event)
{
    if (event && static_cast<int>(event->type()) == VMS_EVT_STATUS)
        OnStatusNotify(event);
    return 0;
}

void DevManagerForm::OnStatusNotify(VMSAppEvent* event)
{
    IVMSData* record = event->GetData();
    if (auto* status = dynamic_cast<IVMSDataEVT*>(record)) {
        ApplyDeviceStatus(status);
        return;
    }
    if (auto* list = dynamic_cast<IVMSList*>(record)) {
        for (int i = 0; i < list->GetCount(); ++i)
            ApplyDeviceStatus(dynamic_cast<IVMSDataEVT*>(list->At(i)));
    }
}

void DevManagerForm::ApplyDeviceStatus(IVMSDataEVT* status)
{
    if (!status)
        return;
    auto* device = dynamic_cast<IVMSDataDEV*>(m_devModel->GetRowDataByID(status->GetDevice()));
    if (!device)
        return;
    const RowStatusUpdate update = StatusUpdate(status, device, isVisible());
    if (update.online) {
        device->SetOnline(update.onlineValue);
        device->SetLoginErrorCode(update.loginCode);
        m_taskRun->Trigger();
        if (update.clearPwdChanged)
            device->SetPwdChanged(false);
        OnDeviceModified(device, nullptr, true);
    }
    if (update.upgrade) {
        device->SetUpgPercent(0);
        device->SetUpgState(update.upgradeState);
    }
    // A device that is not activated yet is offered its activation (once) instead of the notice.
    if (status->GetType() == VMS_EVT_OFFLINE && status->GetCode() == kLoginNotActivated &&
        !status->IsForInit() && isVisible()) {
        if (!m_activationOffered.contains(device->GetID())) {
            const uint32_t id = device->GetID();
            QTimer::singleShot(0, this, [this, id]() { OfferActivation(id); });
        }
        return;
    }
    if (!update.notice)
        return;
    const QString text = StatusNoticeText(status, device);
    if (!text.isEmpty())
        ZODUD::MultiMessageBox::Notify(tr("K4505_Fail"), text, 1);
}

void DevManagerForm::OnRefreshOnlineState()
{
    m_TblDevTable->setUpdatesEnabled(false);
    m_devModel->RefreshColume(DeviceDataModel::ColOnline);
    ApplyStateFilter();
    m_TblDevTable->setUpdatesEnabled(true);
}

void DevManagerForm::OnFilter()
{
    if (!m_filterDialog)
        m_filterDialog = new DeviceFilterDialog(this);
    if (m_filterDialog->exec() == QDialog::Accepted && m_devModel) {
        m_stateFilter = m_filterDialog->GetFilterIndex();
        ApplyStateFilter();
    }
}

void DevManagerForm::ApplyStateFilter()
{
    for (int row = 0; row < m_devProxy->rowCount(); ++row) {
        const QModelIndex source = m_devProxy->mapToSource(m_devProxy->index(row, 0));
        const int hide = StateFilterHides(m_stateFilter, RowDevice(source.row()));
        if (hide >= 0)
            m_TblDevTable->setRowHidden(row, hide == 1);
    }
}

void DevManagerForm::OnDeviceFiltering(QString text)
{
    m_devProxy->setFilterRegExp(QRegExp(BuildFilterPattern(text), Qt::CaseInsensitive));
    ApplyStateFilter();
    UpdateDeviceCount();
}

void DevManagerForm::UpdateDeviceCount()
{
    m_lblSelTotal->setText(tr("K0446_TotalSelection")
                               .arg(m_devProxy ? m_devProxy->rowCount() : 0)
                               .arg(m_devModel->GetRowCount()));
}

void DevManagerForm::OnsigItemCheckStateChange(QAbstractItemView* table, QModelIndex)
{
    auto* model = table == m_TblSearch ? static_cast<VMSDataModel*>(m_srhModel) : m_devModel;
    const int checked = model->GetDetailCheckedCount();
    ZODUD::TableHeaderView* header = table == m_TblSearch ? m_srhHeader : m_devHeader;
    header->setChecked(ZODUD::TableHeaderView::StateFor(checked, model->GetRowCount()));
    emit rowSelectionChanged(qobject_cast<QTableView*>(table), checked);
}

void DevManagerForm::DevHeaderCheckChange(bool checkstate)
{
    m_devModel->SetAllItemCheckState(checkstate);
    emit rowSelectionChanged(m_TblDevTable, m_devModel->GetDetailCheckedCount());
}

void DevManagerForm::SrhHeaderCheckChange(bool checkstate)
{
    m_srhModel->SetAllItemCheckState(checkstate);
    emit rowSelectionChanged(m_TblSearch, m_srhModel->GetDetailCheckedCount());
}

void DevManagerForm::OnTableViewRowChecked(QTableView* t, int rowcount)
{
    if (t == m_TblSearch) {
        m_BtnAddTo->setEnabled(rowcount > 0);
        return;
    }
    if (t != m_TblDevTable)
        return;
    const QList<int> checked = CheckedRows(false);
    IVMSDataDEV* single = checked.size() == 1 ? RowDevice(checked.first()) : nullptr;
    m_BtnQR->setEnabled(single && single->GetProtocal() != QLatin1String("onvif") && !IsSuiteServer(single));
    bool upgradable = rowcount != 0;
    for (int row : checked)
        upgradable = upgradable && IsUpgradableDevice(RowDevice(row));
    m_btnUpgrade->setEnabled(upgradable);
    for (QPushButton* button : {static_cast<QPushButton*>(m_BtnDel), static_cast<QPushButton*>(m_btnExport),
                                static_cast<QPushButton*>(m_btnArm), static_cast<QPushButton*>(m_btnDisarm),
                                static_cast<QPushButton*>(m_btnStatus)})
        button->setEnabled(rowcount != 0);
    if (m_upgrading)
        m_BtnDel->setEnabled(false);
}

void DevManagerForm::OnManualStateCtrl(QTableView* table, int)
{
    if (table != m_TblDevTable)
        return;
    bool any = false;
    for (int row : CheckedRows(false))
        any = any || !IsSuiteServer(RowDevice(row));
    m_BtnDisc->setEnabled(any);
    m_BtnRecn->setEnabled(any);
}

void DevManagerForm::OnDeviceUpgrading2()
{
    bool upgrading = false;
    for (int row = 0; row < m_devModel->GetRowCount(); ++row) {
        IVMSDataDEV* device = RowDevice(row);
        const bool running = device && IsUpgradeRunning(device->GetUpgState());
        upgrading = upgrading || running;
        const QModelIndex cell =
            m_devProxy->mapFromSource(m_devModel->index(row, VMSTableDevDelegate::kColAction));
        if (cell.isValid())
            m_devDelegate->SetActionButtonMask(cell, running ? kUpgradingActionMask : 0);
    }
    // Refresh and delete wait until no device is being upgraded.
    m_upgrading = upgrading;
    m_BtnRfresh->setEnabled(!upgrading);
    m_BtnDel->setEnabled(!upgrading && !CheckedRows(false).isEmpty());
    m_devModel->RefreshColume(DeviceDataModel::ColUpgrade);
}

void DevManagerForm::OnGroupChanged(int) {}

void DevManagerForm::OnPreviewGroupTreeInit() {}

void DevManagerForm::OnUpdatePwd(uint id, IVMSDataDEV* dev)
{
    if (id == 0 || !dev)
        return;
    for (int i = 0; i < m_srhModel->GetRowCount(); ++i) {
        IVMSDataDEVSrh* found = SearchRow(i);
        if (found && found->GetDeviceID() == id) {
            found->SetSrhUsr(dev->GetUser());
            found->SetSrhPwd(dev->GetPwd());
        }
    }
    if (!GetServer())
        return;
    auto* row = dynamic_cast<IVMSDataDEV*>(m_devModel->GetRowDataByID(id));
    if (!row || row->IsOnline() != 0)
        return;
    RefPtr<IVMSDataDEV> clone(static_cast<IVMSDataDEV*>(row->Clone()));
    clone->SetUser(dev->GetUser());
    clone->SetPwd(dev->GetPwd());
    JXCUpdateDev(GetServer(), clone.get());
}

void DevManagerForm::OnCollapseSearch()
{
    m_frmSearch->setVisible(!m_expanded);
    m_btnCollapse->setIcon(QIcon(DAVIrovude::GetStyleFolder() +
                                 (m_expanded ? QStringLiteral("image/icons/dev/table/search_collapse.png")
                                             : QStringLiteral("image/icons/dev/table/search_normal.png"))));
    m_expanded = !m_expanded;
}

void DevManagerForm::PlaceCollapseButton()
{
    if (m_btnCollapse)
        m_btnCollapse->move(width() / 2 - m_btnCollapse->width() / 2,
                            height() - m_btnCollapse->height() - kCollapseBottom);
}

bool DevManagerForm::event(QEvent* event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show)
        PlaceCollapseButton();
    return QWidget::event(event);
}

bool DevManagerForm::eventFilter(QObject*, QEvent*)
{
    return false;
}

// ---- Device CGI address ----------------------------------------------------------------------------------

void DevManagerForm::GetDeviceCgiUrl(int deviceId, CJXString& url)
{
    url.Empty();
    JXCServer* server = GetServer();
    if (!server || deviceId <= 0)
        return;
    RefPtr<IVMSData> record(JXCGetVMSObject(server, VMS_OBJ_DEV, static_cast<uint32_t>(deviceId)));
    auto* device = dynamic_cast<IVMSDataDEV*>(record.get());
    if (!device)
        return;
    if (device->IsCloudTunnel()) {
        // The manager answers under its own lock; nothing here touches a widget.
        if (m_devManager)
            url = m_devManager->GetLocalCgiUrl(device->GetID());
        return;
    }
    // The stored record's own address; devices added by address carry none but their host and port.
    const QString direct = device->GetDirectCgiUrl();
    if (direct.isEmpty())
        return;
    CJXUrl cgi(direct);
    if (*cgi.GetUser() == '\0')
        cgi.SetUser(device->GetUser().toUtf8().constData(), device->GetPwd().toUtf8().constData());
    url = cgi.GetURLFull();
}

// ---- Actions -------------------------------------------------------------------------------------------

IVMSDataDEV* DevManagerForm::RowDevice(int row) const
{
    return dynamic_cast<IVMSDataDEV*>(m_devModel->GetRowData(row));
}

QList<int> DevManagerForm::CheckedRows(bool skipFiltered) const
{
    QList<int> rows;
    const bool filtered = skipFiltered && !m_edtDevFilter->text().trimmed().isEmpty();
    for (int row = 0; row < m_devModel->GetRowCount(); ++row) {
        if (!m_devModel->IsRowChecked(row) || !RowDevice(row))
            continue;
        if (filtered && !m_devProxy->mapFromSource(m_devModel->index(row, 0)).isValid())
            continue;
        rows.append(row);
    }
    return rows;
}

bool DevManagerForm::HasDeviceRight(const IVMSDataDEV* device, int right) const
{
    __AolAct target;
    target.flag = true;
    target.id = static_cast<int>(device->GetID());
    return VerifyUserPermission(right, target);
}

void DevManagerForm::ShowNoRight()
{
    ZODUD::MultiMessageBox::Notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
}

void DevManagerForm::ShowDeviceError(uint32_t code)
{
    ZODUD::MultiMessageBox::Notify(tr("K4505_Fail"), DeviceErrorText(code), 1);
}

bool DevManagerForm::Refused(uint32_t refusal)
{
    if (refusal == kAllowed)
        return false;
    ShowDeviceError(refusal);
    return true;
}

bool DevManagerForm::ConfirmDelete()
{
    return ZODUD::MessageBox::Warning(this, tr("K0008_Delete"), tr("K0086_ConfirmDelDevice"),
                                      QMessageBox::Yes | QMessageBox::No) == kMessageYes;
}

bool DevManagerForm::CheckDevAuthority(QTableView* table, QModelIndex index, int action)
{
    if (table != m_TblDevTable || action > 5)
        return true;
    const QModelIndex source = m_devProxy->mapToSource(index);
    IVMSDataDEV* device = RowDevice(source.row());
    if (!device)
        return false;
    return HasDeviceRight(device, RowActionRight(action));
}

void DevManagerForm::OnsigActionTriggered(QAbstractItemView* table, QModelIndex index, int action)
{
    auto* view = qobject_cast<QTableView*>(table);
    if (!CheckDevAuthority(view, index, action)) {
        ShowNoRight();
        return;
    }
    if (view == m_TblSearch) {
        const int row = m_srhProxy->mapToSource(index).row();
        if (action == kSearchPreview)
            OnRowPreview(view, row);
        else if (action == kSearchModifyIP)
            OnRowSearchIP(row);
        else if (action == kSearchWeb)
            OnRowSearchWeb(row);
        return;
    }
    if (view != m_TblDevTable)
        return;
    const int row = m_devProxy->mapToSource(index).row();
    switch (action) {
    case kRowPreview:
        OnRowPreview(view, row);
        break;
    case kRowEdit:
        OnRowEdit(row);
        break;
    case kRowConfig:
        OnRowConfig(row);
        break;
    case kRowUpgrade:
        OnRowUpgrade(row);
        break;
    case kRowDelete:
        OnRowDelete(row);
        break;
    case kRowMore:
        OnRowMoreAction(row);
        break;
    default:
        break;
    }
}

void DevManagerForm::OnRowPreview(QTableView* table, int curRow)
{
    if (table == m_TblSearch) {
        IVMSDataDEVSrh* found = SearchRow(curRow);
        if (!found || !SearchRowAllowed(found))
            return;
        if (!found->IsActivated())
            return static_cast<void>(OfferActivation(found));
        if (m_preview->SetPreviewData(found, false, false) == 0)
            m_preview->exec(ZODUD::ShowModalWindow);
        return;
    }
    IVMSDataDEV* device = RowDevice(curRow);
    if (!device)
        return;
    if (!HasDeviceRight(device))
        return ShowNoRight();
    const uint32_t refusal = RefusePreview(device);
    // A device that refused its log-in as not activated is offered the activation instead.
    if (refusal == kErrOffline && device->GetLoginErrorCode() == kLoginNotActivated)
        return static_cast<void>(OfferActivation(device->GetID()));
    if (Refused(refusal))
        return;
    if (m_preview->SetPreviewData(device, false, false) == 0)
        m_preview->exec(ZODUD::ShowModalWindow);
}

void DevManagerForm::OnRowEdit(int row)
{
    IVMSDataDEV* device = RowDevice(row);
    if (!device || Refused(RefuseEdit(device)))
        return;
    AddDeviceDialog dialog(this, device->GetAddressMode() == 5 ? ADD_MODE_EDIT_CLOUD_ID : ADD_MODE_EDIT,
                           device, 0);
    dialog.exec();
}

void DevManagerForm::OnRowConfig(int row)
{
    IVMSDataDEV* device = RowDevice(row);
    if (!device || Refused(RefuseConfig(device)))
        return;
    if (device->GetType() == VMS_DEV_RECORD_SERVER) {
        // a record server is configured through the record-server library, not the device CGI pages
        PageRecordServerConfig dialog(this);
        if (dialog.SetRecordServer(device) != 0)
            return;
        connect(&dialog, &PageRecordServerConfig::signalDownLoadStar, this,
                &DevManagerForm::signalDownLoadStar);
        dialog.LoadPages();
        dialog.exec(ZODUD::ShowModalWindow);
        return;
    }
    if (device->GetType() <= VMS_DEV_IPS)
        RemoteConfigurationDialog::Run(this, static_cast<int>(device->GetID()), device->IsOnline());
}

void DevManagerForm::OnRowUpgrade(int row)
{
    IVMSDataDEV* device = RowDevice(row);
    if (!device || Refused(RefuseUpgrade(device, m_updater->IsUpgrading(device))))
        return;
    m_upgradeDialog->SetDevice(device);
    m_upgradeDialog->exec(ZODUD::ShowModalWindow);
}

void DevManagerForm::OnRowDelete(int curRow)
{
    IVMSDataDEV* device = RowDevice(curRow);
    if (!device || !ConfirmDelete() || !GetServer())
        return;
    JXCDeleteDev(GetServer(), device->GetID());
}

void DevManagerForm::OnRowRefresh(int) {}

void DevManagerForm::OnRowMoreAction(int row)
{
    m_rowMenu->setProperty("RowIndex", row);
    m_rowMenu->popup(QCursor::pos());
}

void DevManagerForm::OnRowModifyIP()
{
    IVMSDataDEV* device = RowDevice(m_rowMenu->property("RowIndex").toInt());
    if (!device || Refused(RefuseModifyIP(device)))
        return;
    ModifyIPForm form(this);
    form.SetDevice(device);
    form.exec(ZODUD::ShowModalWindow);
}

void DevManagerForm::OnRowWebBrowser()
{
    IVMSDataDEV* device = RowDevice(m_rowMenu->property("RowIndex").toInt());
    if (!device)
        return;
    if (!HasDeviceRight(device))
        return ShowNoRight();
    OpenDeviceWebPage(device);
}

void DevManagerForm::OpenDeviceWebPage(IVMSDataDEV* device)
{
    if (!device || Refused(RefuseWebPage(device)))
        return;
    QUrl address;
    if (device->IsCloudTunnel()) {
        if (device->GetUser().isEmpty() || device->GetPwd().isEmpty())
            return ShowDeviceError(kErrNotSupported);
        if (device->IsFromShare() && device->GetShareState() == 0)
            return ShowDeviceError(kErrShared);
        const QString web = ZODUD::Customization().GetCloudWebAddr();
        if (web.isEmpty())
            return ShowDeviceError(kErrNotSupported);
        // The cloud page's automatic log-in would carry the credentials in its query: the operator logs in
        // on the page instead.
        address = QUrl(web);
    } else {
        // The device's automatic log-in page takes a recoverable password in its address: open the plain
        // page.
        address = DeviceWebPageAddress(device, DevicesStatusServices::CgiUrl(device));
    }
    OpenBrowser(address);
}

void DevManagerForm::OpenBrowser(QUrl address)
{
    address.setUserInfo(QString());
    QDesktopServices::openUrl(address);
}

void DevManagerForm::OnRowDevStatus()
{
    IVMSDataDEV* device = RowDevice(m_rowMenu->property("RowIndex").toInt());
    if (!device || Refused(RefuseDevStatus(device)))
        return;
    if (!HasDeviceRight(device))
        return ShowNoRight();
    if (m_detail->SetDevice(device) != 0)
        return;
    m_detail->Refresh();
    m_detail->exec(ZODUD::ShowModalWindow);
}

void DevManagerForm::OnRowQRCode()
{
    ShowQRDialog(RowDevice(m_rowMenu->property("RowIndex").toInt()));
}

void DevManagerForm::ShowQRDialog(const IVMSDataDEV* device)
{
    if (!device)
        return;
    const QString text = device->GetCloudID().isEmpty() ? device->GetGUID() : device->GetCloudID();
    QRDialog dialog(this);
    dialog.SetQRString(text);
    dialog.SetTitle(tr("K10349_QRCode") + QLatin1Char('-') + text);
    dialog.exec(ZODUD::ShowModalWindow);
}

IVMSDataDEVSrh* DevManagerForm::SearchRow(int row) const
{
    return dynamic_cast<IVMSDataDEVSrh*>(m_srhModel->GetRowData(row));
}

bool DevManagerForm::SearchRowAllowed(const IVMSDataDEVSrh* found)
{
    // A found device already in the list is the operator's only with the right for that device.
    if (found->GetDeviceID() == 0)
        return true;
    auto* device = dynamic_cast<IVMSDataDEV*>(m_devModel->GetRowDataByID(found->GetDeviceID()));
    if (device && HasDeviceRight(device))
        return true;
    ShowNoRight();
    return false;
}

void DevManagerForm::OnRowSearchIP(int row)
{
    IVMSDataDEVSrh* found = SearchRow(row);
    if (!found)
        return;
    if (found->GetProtocol() != DeviceLanSearch::kProtocolTovi)
        return ShowDeviceError(kErrNotSupported);
    if (!SearchRowAllowed(found))
        return;
    ModifyIPForm form(this);
    connect(&form, &ModifyIPForm::SigUpdateSearchModel, this, &DevManagerForm::OnUpdateSrhModel);
    form.SetSearchDevice(found);
    form.exec(ZODUD::ShowModalWindow);
}

void DevManagerForm::OnRowSearchWeb(int row)
{
    IVMSDataDEVSrh* found = SearchRow(row);
    if (!found || !SearchRowAllowed(found))
        return;
    if (found->GetDeviceID() != 0 && GetServer()) {
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        if (JXCGetDev(GetServer(), found->GetDeviceID(), device.get()) == 0)
            return OpenDeviceWebPage(device.get());
    }
    QUrl address;
    address.setScheme(QStringLiteral("http"));
    address.setHost(found->GetIP(0));
    if (found->GetProtocol() == DeviceLanSearch::kProtocolTovi && found->GetHttpPort() != 0)
        address.setPort(found->GetHttpPort());
    else if (found->GetProtocol() == DeviceLanSearch::kProtocolOnvif && found->GetOnvifPort() != 0)
        address.setPort(found->GetOnvifPort());
    OpenBrowser(address);
}

void DevManagerForm::OnUpdateSrhModel(IVMSDataDEVSrhPtr oldsrh, IVMSDataDEVSrhPtr newsrh)
{
    if (!oldsrh || !newsrh)
        return;
    m_srhModel->OnUpdate(oldsrh, newsrh, false);
    m_srhProxy->invalidate();
    UpdateSearchCount();
}

int DevManagerForm::OfferActivation(uint32_t deviceId)
{
    auto* device = dynamic_cast<IVMSDataDEV*>(m_devModel->GetRowDataByID(deviceId));
    if (!device)
        return kErrNoDevice;
    if (!HasDeviceRight(device)) {
        ShowNoRight();
        return kErrNoRight;
    }
    m_activationOffered.insert(deviceId);
    QString password;
    const int result = RunActivation(device, password);
    if (result != 0)
        return result;
    // The device now takes the administrator with the new password: store it and log in again.
    if (JXCServer* server = GetServer()) {
        RefPtr<IVMSDataDEV> clone(static_cast<IVMSDataDEV*>(device->Clone()));
        clone->SetUser(CDlgActive::kAccount);
        clone->SetPwd(password);
        clone->SetReLogin(true);
        JXCUpdateDev(server, clone.get());
    }
    return 0;
}

int DevManagerForm::OfferActivation(IVMSDataDEVSrh* found)
{
    if (!found)
        return kErrNoDevice;
    int result = 0;
    QString password;
    if (found->GetDeviceID() != 0) {
        result = OfferActivation(found->GetDeviceID());
    } else {
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        found->GetData(device.get());
        result = RunActivation(device.get(), password);
        if (result == 0) {
            // Adding the device from this row then logs in with the password just set.
            found->SetSrhUsr(CDlgActive::kAccount);
            found->SetSrhPwd(password);
        }
    }
    if (result == 0) {
        found->SetActivated(true);
        m_srhModel->OnUpdate(found, found, false);
    }
    return result;
}

int DevManagerForm::RunActivation(const IVMSDataDEV* device, QString& password)
{
    CDlgActive dialog(this);
    if (dialog.exec(ZODUD::ShowModalWindow) != QDialog::Accepted)
        return kDeclined;
    password = dialog.GetPassword();
    const int result = CDlgActive::ActivateDevice(DevicesStatusServices::CgiUrl(device), password);
    if (result != 0)
        ZODUD::MultiMessageBox::Notify(tr("K4505_Fail"), DeviceErrorText(static_cast<uint32_t>(result)), 1);
    return result;
}

void DevManagerForm::OnSearchFiltering(QString text)
{
    m_srhProxy->setFilterRegExp(QRegExp(BuildFilterPattern(text), Qt::CaseInsensitive));
    UpdateSearchCount();
}

void DevManagerForm::OnTry2AddDevice(IVMSList*) {}

void DevManagerForm::OnSearchFinished()
{
    m_searchTimer->stop();
    m_lanSearch->OnSearchFinished();
}

void DevManagerForm::OnAddDevice()
{
    AddDeviceDialog dialog(this, ADD_MODE_IP, nullptr, 0);
    dialog.exec();
}

void DevManagerForm::OnSearchDevice()
{
    m_srhHeader->setChecked(0);
    QStringList protocols;
    if (m_chkprotovi->isChecked())
        protocols << DeviceLanSearch::kProtocolTovi;
    if (m_chkpronvif->isChecked())
        protocols << DeviceLanSearch::kProtocolOnvif;
    if (!protocols.isEmpty())
        m_edtSearchFilter->clear();
    m_lanSearch->Start(protocols);
    UpdateSearchCount();
}

void DevManagerForm::OnRefreshSearch() {}

void DevManagerForm::OnSearchAdd()
{
    RefPtr<IVMSArray> chosen(IVMSArray::CreateObject());
    for (int row = 0; row < m_srhModel->GetRowCount(); ++row) {
        auto* found = dynamic_cast<IVMSDataDEVSrh*>(m_srhModel->GetRowData(row));
        if (!found || !m_srhModel->IsRowChecked(row))
            continue;
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        found->GetData(device.get());
        chosen->Add(device.get());
    }
    AddDeviceDialog dialog(this, ADD_MODE_SEARCH, chosen.get(), 0);
    dialog.exec();
}

void DevManagerForm::OnShowQR()
{
    const QList<int> rows = CheckedRows(false);
    if (rows.isEmpty())
        return;
    if (!HasDeviceRight(RowDevice(rows.first())))
        return ShowNoRight();
    ShowQRDialog(RowDevice(rows.first()));
}

void DevManagerForm::OnUpgrade()
{
    QList<IVMSDataDEV*> devices;
    for (int row : CheckedRows(false)) {
        IVMSDataDEV* device = RowDevice(row);
        if (!HasDeviceRight(device))
            return ShowNoRight();
        if (Refused(RefuseBatchUpgrade(device, m_updater->IsUpgrading(device))))
            return;
        devices.append(device);
    }
    if (devices.isEmpty())
        return;
    m_upgradeDialog->SetDevices(devices);
    m_upgradeDialog->exec(ZODUD::ShowModalWindow);
}

void DevManagerForm::closeEvent(QCloseEvent* event)
{
    // Ends an open remote configuration (its dialog, the library's device and the widget).
    RemoteConfigurationDialog::DestroyAll();
    ZODUD::VMSPermWidget::closeEvent(event);
}

void DevManagerForm::OnStatus()
{
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    for (int row : CheckedRows(false)) {
        IVMSDataDEV* device = RowDevice(row);
        if (!HasDeviceRight(device))
            return ShowNoRight();
        devices->Add(device);
    }
    if (devices->GetCount() == 0)
        return;
    DevicesStatusDlg dialog(this);
    dialog.SetDevices(devices.get());
    dialog.exec(ZODUD::ShowModalApp);
}

void DevManagerForm::OnDelDevice()
{
    if (!ConfirmDelete() || !GetServer())
        return;
    std::vector<uint32_t> ids;
    for (int row : CheckedRows(true)) {
        IVMSDataDEV* device = RowDevice(row);
        if (!HasDeviceRight(device))
            return ShowNoRight();
        ids.push_back(device->GetID());
    }
    if (!ids.empty())
        JXCBatchDeleteDev(GetServer(), ids);
}

void DevManagerForm::OnRefreshDevice()
{
    JXCServer* server = GetServer();
    if (!server)
        return;
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    JXCBatchGetDev(server, all.get());
    std::vector<RefPtr<IVMSDataDEV>> relogin;
    for (int i = 0; i < all->GetCount(); ++i) {
        auto* device = dynamic_cast<IVMSDataDEV*>(all->At(i));
        if (!device)
            continue;
        // Only devices the operator manages are asked to log in again.
        if (!HasDeviceRight(device))
            continue;
        const int row = m_devModel->FindDataByID(device->GetID());
        IVMSDataDEV* shown = row >= 0 ? RowDevice(row) : nullptr;
        if (shown && (shown->IsOnline() == 0 || shown->IsOnline() == 2))
            relogin.push_back(RefPtr<IVMSDataDEV>::Share(device));
    }
    m_BtnRfresh->setEnabled(false);
    ZODUD::BusyLoading::animate(this);
    for (const RefPtr<IVMSDataDEV>& device : relogin) {
        device->SetReLogin(true);
        JXCUpdateDev(server, device.get());
    }
    JXCSyncronizeData(server, kCategoryDevices, false);
}

void DevManagerForm::OnDeviceDisconnect()
{
    UpdateCheckedDevices([](IVMSDataDEV* device) { device->SetManualDisc(true); });
}

void DevManagerForm::OnDeviceReconnect()
{
    UpdateCheckedDevices([](IVMSDataDEV* device) {
        if (device->IsOnline() == 0 || device->IsOnline() == 2)
            device->SetReLogin(true);
        device->SetManualDisc(false);
    });
}

void DevManagerForm::UpdateCheckedDevices(const std::function<void(IVMSDataDEV*)>& change)
{
    // Nothing is written unless the operator holds the right for every checked device.
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    for (int row : CheckedRows(false)) {
        IVMSDataDEV* device = RowDevice(row);
        if (IsSuiteServer(device))
            continue;
        if (!HasDeviceRight(device))
            return ShowNoRight();
        RefPtr<IVMSDataDEV> clone(static_cast<IVMSDataDEV*>(device->Clone()));
        change(clone.get());
        list->Add(clone.get());
    }
    if (list->GetCount() > 0 && GetServer())
        JXCUpdateData(GetServer(), kCategoryDevices, list.get());
}

void DevManagerForm::OnArming()
{
    StartAlarmTask(true);
}

void DevManagerForm::OnDisarm()
{
    StartAlarmTask(false);
}

void DevManagerForm::StartAlarmTask(bool arm)
{
    if (!m_devModel)
        return;
    // The rows and the rights are read here, on the GUI thread; the task works on this copy only.
    QList<AlarmTarget> collected;
    for (int row : CheckedRows(false)) {
        IVMSDataDEV* device = RowDevice(row);
        if (device->IsOnline() == kStateOffline ||
            (device->GetType() != VMS_DEV_IPC && device->GetType() != VMS_DEV_NVR) ||
            !(device->GetAblity() & kAbilityArm))
            continue;
        collected.append({device->GetID(), device->GetName(), device->GetType(), device->GetAblity(),
                          HasDeviceRight(device)});
    }
    auto targets = std::make_shared<QList<AlarmTarget>>(std::move(collected));
    ZODUD::BusyLoading::Start(
        this, this,
        [this, arm, targets]() { return arm ? OnArming(targets.get()) : OnDisarm(targets.get()); },
        arm ? "OnArming" : "OnDisarm");
}

int DevManagerForm::OnArming(void* targets)
{
    return targets ? RunAlarmTask(true, *static_cast<const QList<AlarmTarget>*>(targets)) : 0;
}

int DevManagerForm::OnDisarm(void* targets)
{
    return targets ? RunAlarmTask(false, *static_cast<const QList<AlarmTarget>*>(targets)) : 0;
}

int DevManagerForm::RunAlarmTask(bool arm, const QList<AlarmTarget>& targets)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray begin = now.toString(QLatin1String(kTimeFormat)).toUtf8();
    const QByteArray end = now.addSecs(kArmSeconds).toString(QLatin1String(kTimeFormat)).toUtf8();
    int failed = 0;
    int succeeded = 0;
    for (const AlarmTarget& target : targets) {
        bool ok = false;
        if (target.allowed) {
            CJXString url;
            GetDeviceCgiUrl(static_cast<int>(target.id), url);
            JXCGIHANDLE handle = nullptr;
            if (!url.IsEmpty() && JXCGIConfigCreate(&handle, url.GetBuffer()) == 0 && handle) {
                if (target.type == VMS_DEV_IPC) {
                    ok = JXCGISetAlmDisarm(handle, arm ? kModeArm : kModeDisarm, nullptr, begin.constData(),
                                           end.constData()) == 0;
                } else {
                    CJXString channels;
                    const int mode =
                        arm ? kModeArm
                            : ((target.ability & kAbilityDisarmRecorder) ? kModeDisarmRecorder : kModeDisarm);
                    ok = JXCGIGetAlmDisarmNumber(handle, channels) == 0 &&
                         JXCGISetAlmDisarm(handle, mode, channels.GetBuffer(), begin.constData(),
                                           end.constData()) == 0;
                }
                JXCGIConfigDelete(handle);
            }
        }
        if (ok) {
            ++succeeded;
        } else {
            ++failed;
            emit SignalReportError(1, tr("K4505_Fail"),
                                   (arm ? tr("K10370_ArmFail") : tr("K10371_DisarmFail")).arg(target.name));
        }
    }
    if (succeeded > 0 && failed == 0)
        emit SignalReportError(2, tr("K4503_Success"),
                               arm ? tr("K10368_ArmSuccess") : tr("K10369_DisarmSuccess"));
    return failed;
}

void DevManagerForm::OnReportError(int ret, QString info, QString message)
{
    if (ret == 1)
        ZODUD::MultiMessageBox::Notify(info, message, 1);
    else if (ret == 2)
        ZODUD::NotifierManager::instance().notify(info, message, 0, QStringLiteral("#"));
}

// ---- Export and import -----------------------------------------------------------------------------------

QString DevManagerForm::ChooseFile(bool save)
{
    if (m_fileChooser)
        return m_fileChooser(save);
    if (save)
        return QFileDialog::getSaveFileName(nullptr, tr("K3723_Export"),
                                            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
                                            QStringLiteral("Configuration Files(*.cfg)"));
    return QFileDialog::getOpenFileName(this, tr("K0431_Selmport"), QString(), tr("Files (*.xml *.cfg)"));
}

void DevManagerForm::OnExport()
{
    const int result = ExportToFile(QString());
    Q_UNUSED(result);
}

int DevManagerForm::ExportToFile(const QString& path)
{
    std::vector<uint32_t> ids;
    bool server = false;
    bool cloud = false;
    for (int row : CheckedRows(true)) {
        IVMSDataDEV* device = RowDevice(row);
        if (IsSuiteServer(device)) {
            server = true;
            continue;
        }
        if (device->GetCloud() >= 1 && device->GetCloud() < 20000) {
            cloud = true;
            continue;
        }
        if (!HasDeviceRight(device)) {
            ShowNoRight();
            return -1;
        }
        ids.push_back(device->GetID());
    }
    if (server)
        ZODUD::MultiMessageBox::Notify(tr("K4604_LbWarning"), tr("K9143_Sever"), 1);
    if (cloud)
        ZODUD::MultiMessageBox::Notify(tr("K4604_LbWarning"), tr("K9144_CloudDevice"), 1);
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    if (!ids.empty() && GetServer())
        JXCGetVMSObjectBatch(GetServer(), VMS_OBJ_DEV, ids, list.get());
    if (list->GetCount() == 0) {
        ZODUD::MessageBox::Warning(this, tr("K2356_Fail"), tr("K9145_DeviceExportFailed"));
        return -1;
    }
    const QString target = path.isEmpty() ? ChooseFile(true) : path;
    if (target.isEmpty())
        return -1;
    if (DeviceListFile::WriteListFile(target, DeviceListFile::BuildJsonList(list.get())) != 0) {
        ZODUD::MessageBox::Warning(this, tr("K2356_Fail"), tr("K9145_DeviceExportFailed"));
        return -1;
    }
    // The operator is told the file holds the devices' passwords.
    ZODUD::MessageBox::Information(this, tr("K2354_Success"),
                                   tr("K9142_DeviceExportSuccess") + QStringLiteral("\n") +
                                       tr("The exported file contains device passwords; keep it private."));
    return 0;
}

bool DevManagerForm::ReadImportFile(const QString& path)
{
    m_importRecords.clear();
    return DeviceListFile::ImportListFile(path, m_importRecords);
}

void DevManagerForm::OnImport()
{
    const QString path = ChooseFile(false);
    if (path.isEmpty())
        return;
    if (!ReadImportFile(path)) {
        // Nothing read is not a finished import.
        m_importRecords.clear();
        ZODUD::MultiMessageBox::Notify(tr("K4602_LbTitle"), DeviceListFile::RefusedText(), 1);
        return;
    }
    // The task stores a copy; the page's list is free again at once.
    auto records = std::make_shared<QList<DeviceImportRecord>>(std::exchange(m_importRecords, {}));
    ZODUD::BusyLoading* busy = ZODUD::BusyLoading::Start(
        this, this, [this, records]() { return CreateImportedDevices(records.get()); },
        "CreateImportedDevices");
    if (!busy)
        return;
    connect(busy, &ZODUD::BusyLoading::returned, this, [this](int stored) {
        if (stored > 0)
            ZODUD::MultiMessageBox::Notify(tr("K4602_LbTitle"), tr("K8591_ImportOver"), 0);
        else
            ZODUD::MultiMessageBox::Notify(tr("K4602_LbTitle"), tr("K2356_Fail"), 1);
    });
}

int DevManagerForm::CreateImportedDevices(void* param)
{
    // A task gets the copy the GUI thread handed over; a call without one takes the page's own records.
    QList<DeviceImportRecord> records =
        param ? *static_cast<const QList<DeviceImportRecord>*>(param) : std::exchange(m_importRecords, {});
    const int stored = DeviceListFile::StoreDevices(GetServer(), std::move(records));
    return stored > 0 ? stored : (stored < 0 ? -1 : 0);
}
