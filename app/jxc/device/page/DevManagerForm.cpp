/*
 * Runs the device page: a table of devices and a table of LAN search results, each a model behind
 * a filter proxy, with buttons, a row menu and dialogs around them. The constructor builds the
 * widgets and tables first and the upgrade and device managers after them; the destructor first
 * cuts what could still call back into the page. Checks in either table travel through
 * rowSelectionChanged, whose handlers set the button states. Search answers are posted to the page
 * as events, so the search model is fed on the GUI thread. View rows are proxy rows and have to be
 * mapped before they are used on a model.
 */
#include "device/page/DevManagerForm.h"

#include "ui_devmanagerform.h"

#include "base/DataServer.h"
#include "base/DevicesStatusServices.h"
#include "device/adding/AddDeviceDialog.h"
#include "device/adding/DeviceLanSearch.h"
#include "device/maintenance/JXCUpdaterManager.h"
#include "device/maintenance/ModifyIPForm.h"
#include "device/maintenance/RemoteConfigurationDialog.h"
#include "device/maintenance/UpgradeDialog.h"
#include "device/page/CDeviceManager.h"
#include "device/page/ChannelStatusManager.h"
#include "device/page/DeviceDataModel.h"
#include "device/page/DeviceFilterDialog.h"
#include "device/page/DevicePageRules.h"
#include "device/page/SearchDataModel.h"
#include "device/tools/DeviceDetailInfo.h"
#include "device/tools/DevicesStatusDlg.h"
#include "device/tools/PreviewForm.h"
#include "record/server/PageRecordServerConfig.h"

#include "base/AppRequests.h"
#include "base/FixedColumns.h"
#include "base/TaskRun.h"
#include "base/VMSAppEvent.h"
#include "base/VMSTableDevDelegate.h"
#include "base/VMSTableSrhDelegate.h"
#include "base/CloudServers.h"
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
#include "Plimsa/UxEvent.h"
#include "Plimsa/VMSTranslator.h"
#include "Plimsa/VMSPagedFilterModel.h"
#include "Plimsa/autoFitCheckBox.h"
#include "ZOZizIRI/JXCGIConfig.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRegExp>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QUrl>

#include <set>
#include <utility>

using namespace DevicePageRules;

namespace {
constexpr int kCategoryDevices = 1;
constexpr int kCollapseHeight = 13;
constexpr int kCollapseBottom = 8;
constexpr int kRowHeight = 20;
// Same value as QMessageBox::Yes, which exec() returns when the Yes button closes the box.
constexpr int kMessageYes = 0x4000;
constexpr int kCheckBoxRoom = 40;
// Pairs of column and width in pixels. A column without a pair, such as 9 here or 8 and 9 in the
// search table, is not touched by SetColumnWidths.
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

// The delete question, 480 pixels wide: the message box sizes itself on every layout, so the width is set
// again after it.
class DeleteConfirmBox : public ZODUD::MessageBox
{
public:
    static constexpr int kWidth = 480;
    using ZODUD::MessageBox::MessageBox;

protected:
    bool event(QEvent* event) override
    {
        // The base class goes first: its own sizing has to be over when the fixed width is set, or
        // it would win.
        const bool handled = ZODUD::MessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
            setFixedWidth(kWidth);
        return handled;
    }
    void showEvent(QShowEvent* event) override
    {
        ZODUD::MessageBox::showEvent(event);
        setFixedWidth(kWidth);
    }
};

// Once the model is set; the check-box column keeps its width.
void SetColumnWidths(QTableView* table, const QList<QPair<int, int>>& widths)
{
    for (const auto& width : widths)
        table->setColumnWidth(width.first, width.second);
    // The header has no section 0 until the table has a model with columns, which is why this
    // function has to run after setModel().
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
    // Fills the widget pointers, so it comes before everything that uses them: the splitter, the
    // buttons and both tables.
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
    // other pages open a device's web page as this page does
    connect(&AppRequests::Instance(), &AppRequests::sigOpenDeviceWebPage, this,
            [this](IVMSData* record) { OpenDeviceWebPage(dynamic_cast<IVMSDataDEV*>(record)); });
    m_btnCollapse->setIcon(
        QIcon(DAVIrovude::GetStyleFolder() + QStringLiteral("image/icons/dev/table/search_normal.png")));
    SetupRowMenu();
    // Upgrade progress arrives through the upgrade manager, not as application events.
    SetMessages({VMS_EVT_STATUS, VMS_EVT_UPGRADE_PROGRESS});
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
    // No row is checked yet; from here on OnTableViewRowChecked and OnManualStateCtrl switch these
    // buttons with the selection.
    for (QPushButton* button : {m_BtnDisc, m_BtnRecn, m_btnArm, m_btnDisarm, m_btnStatus})
        button->setEnabled(false);
    const bool manual = custom.GetUseManaulDisc() != 0;
    m_BtnDisc->setVisible(manual);
    m_BtnRecn->setVisible(manual);
    m_updater = std::make_unique<JXCUpdaterManager>();
    m_qrDialog = new QRDialog(this);
    m_qrDialog->resize(QRDialog::kSide, QRDialog::kSide);
    m_qrDialog->hide();
    // Takes the upgrade manager as a plain pointer, so the manager has to be created before the
    // dialog.
    m_upgradeDialog = new UpgradeDialog(m_updater.get(), this);
    connect(m_updater.get(), &JXCUpdaterManager::SignalProgress, this, &DevManagerForm::OnDeviceUpgrading2);
    m_preview = new PreviewForm(this);
    connect(m_preview, &PreviewForm::UpdateDevPwd, this, &DevManagerForm::OnUpdatePwd);
    m_detail = new DeviceDetailInfo(this);
    m_devManager = std::make_unique<CDeviceManager>(this, m_server);
    // the rows follow the status the server reports: the windows of other pages ask them
    DevicesStatusServices::SetOnlineResolver([this](uint32_t deviceId) {
        // An id without a row in the device table answers -1; otherwise the row's own online state
        // is returned. The lambda holds the page, so the destructor has to take it out again.
        const auto* device = dynamic_cast<const IVMSDataDEV*>(m_devModel->GetRowDataByID(deviceId));
        return device ? device->IsOnline() : -1;
    });
}

DevManagerForm::~DevManagerForm()
{
    // The resolver reads m_devModel through the page pointer, so it is removed before anything
    // else goes.
    DevicesStatusServices::SetOnlineResolver(nullptr);
    // closeEvent does this as well, but a page that is deleted without being closed comes only
    // through here.
    RemoteConfigurationDialog::DestroyAll();
    if (m_lanSearch) {
        m_lanSearch->OnSearchFinished();
        // Nothing is posted to the page once it goes.
        m_lanSearch->SetProbeTarget(nullptr, nullptr);
    }
    // Destroyed by hand while the page is still whole: until the manager is gone, its pool threads
    // can report to the page through the owner pointer.
    m_devManager.reset();
}

void DevManagerForm::SetServer(JXCServer* server)
{
    // The page, the device model, the LAN search and the device manager each take the server
    // separately, so a new one has to be passed to all of them. The manager wants it before
    // devices are handed in.
    m_server = server;
    m_devModel->SetServer(server);
    m_lanSearch->SetServer(server);
    if (m_devManager)
        m_devManager->SetServer(server);
}

JXCServer* DevManagerForm::GetServer() const
{
    return DataServer(m_server);
}

void DevManagerForm::SetupForm()
{
    // The widgets become children of the page; the members filled below are only shortcuts to them
    // and must not be deleted separately.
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
    const QList<QPair<autoFitPushButton*, QString>> texts = {
        {m_BtnAdd, tr("K0007_Add")},          {m_BtnDel, tr("K0008_Delete")},
        {m_BtnRfresh, tr("K0414_Refresh")},   {m_BtnRecn, tr("K9834_Connect")},
        {m_BtnDisc, tr("K6557_Disconnect")},  {m_btnUpgrade, tr("K0419_Upgrade")},
        {m_btnImport, tr("K0604_Import")},    {m_btnExport, tr("K3723_Export")},
        {m_btnArm, tr("K10366_Arm")},         {m_btnDisarm, tr("K10367_Disarm")},
        {m_btnFilter, tr("K9388_FR_Filter")}, {m_btnStatus, QStringLiteral("Status")},
    };
    for (const auto& text : texts) {
        text.first->setText(text.second);
        text.first->SetFulltextWithIcon(true);
    }
    m_BtnQR->setText(tr("K0413_QRCode"));
    // Hidden, as the row menu has its own QR code entry; the button is still connected, and its
    // enabled state still follows the selection.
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
    // OnExport, OnArming and OnDisarm are overloaded, so qOverload<> picks the version without
    // arguments; a bare member pointer would be ambiguous.
    connect(m_btnExport, &QPushButton::clicked, this, qOverload<>(&DevManagerForm::OnExport));
    connect(m_btnArm, &QPushButton::clicked, this, qOverload<>(&DevManagerForm::OnArming));
    connect(m_btnDisarm, &QPushButton::clicked, this, qOverload<>(&DevManagerForm::OnDisarm));
    connect(m_btnStatus, &QPushButton::clicked, this, &DevManagerForm::OnStatus);
    // The page listens to its own signal: when a worker thread emits it, Qt queues the call, and
    // OnReportError runs on the GUI thread.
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
    // Both handlers are called for both tables and tell them apart by the table pointer in the
    // signal. They run in the order of these two connections.
    connect(this, &DevManagerForm::rowSelectionChanged, this, &DevManagerForm::OnManualStateCtrl);
    connect(this, &DevManagerForm::rowSelectionChanged, this, &DevManagerForm::OnTableViewRowChecked);
    m_devProxy = new VMSPagedFilterModel(this);
    m_devProxy->setSourceModel(m_devModel);
    m_devProxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // The text typed into the filter box is compared with the address and name columns only.
    m_devProxy->SetFilterColumns({DeviceDataModel::ColAddress, DeviceDataModel::ColName});
    m_TblDevTable->setModel(m_devProxy);
    connect(m_edtDevFilter, &QLineEdit::textChanged, this, &DevManagerForm::OnDeviceFiltering);
    SetColumnWidths(m_TblDevTable, kDeviceColumnWidths);
    FixedColumns::Apply(m_TblDevTable, FixedColumns::Table::Devices);
    // Export works on checked rows, and there are none yet; OnTableViewRowChecked enables it
    // later.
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
    m_BtnAddTo->setEnabled(false);
    m_srhDelegate = new VMSTableSrhDelegate(m_TblSearch, this);
    m_TblSearch->setItemDelegate(m_srhDelegate);
    connect(m_srhDelegate, &VMSDelegate::SignalActionTriggered, this, &DevManagerForm::OnsigActionTriggered);
    connect(m_srhDelegate, &VMSDelegate::SignalItemCheckStateChange, this,
            &DevManagerForm::OnsigItemCheckStateChange);
    m_TblSearch->setModel(m_srhProxy);
    SetColumnWidths(m_TblSearch, kSearchColumnWidths);
    FixedColumns::Apply(m_TblSearch, FixedColumns::Table::DeviceSearch);
    connect(m_srhHeader, &ZODUD::TableHeaderView::checkStausChange, this,
            &DevManagerForm::SrhHeaderCheckChange);
    connect(m_edtSearchFilter, &QLineEdit::textChanged, this, &DevManagerForm::OnSearchFiltering);
    m_lblSearchSelTotal->setText(tr("K0446_TotalSelection").arg(0).arg(0));
    m_BtnSearch->setText(tr("K0020_Search"));
    m_BtnAddTo->setText(tr("K0007_Add"));
    // Needs the search model, so it is created after the table has been set up.
    m_lanSearch = new DeviceLanSearch(m_srhModel, this);
    m_lanSearch->SetWidgets(m_frmSearch, m_BtnSearch);
    // Probe answers come back through PostProbeEvent, with the page as its first argument. The
    // destructor clears this target again.
    m_lanSearch->SetProbeTarget(this, &DevManagerForm::PostProbeEvent);
    connect(m_lanSearch, &DeviceLanSearch::SigRowsChanged, this, &DevManagerForm::UpdateSearchCount);
}

void DevManagerForm::UpdateSearchCount()
{
    // The first number is the rows the proxy lets through, not the checked ones: when the filter
    // passes 3 of 20 results, the label gets 3 and 20.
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
    // Entries and handlers are paired by index. Both lists need the same order and length, or an
    // entry would start the wrong action or at() would run past the end.
    const QList<void (DevManagerForm::*)()> handlers = {
        &DevManagerForm::OnRowModifyIP, &DevManagerForm::OnRowWebBrowser, &DevManagerForm::OnRowDevStatus,
        &DevManagerForm::OnRowQRCode};
    for (int i = 0; i < entries.size(); ++i) {
        QAction* action = m_rowMenu->addAction(QIcon(entries.at(i).first), entries.at(i).second);
        connect(action, &QAction::triggered, this, handlers.at(i));
    }
}

void DevManagerForm::OnFilter()
{
    // Created at the first use and reused afterwards; as a child of the page it is deleted with
    // it.
    if (!m_filterDialog)
        m_filterDialog = new DeviceFilterDialog(this);
    if (m_filterDialog->exec() == QDialog::Accepted && m_devModel) {
        m_stateFilter = m_filterDialog->GetFilterIndex();
        ApplyStateFilter();
    }
}

void DevManagerForm::ApplyStateFilter()
{
    // Hides rows in the view instead of filtering them in the proxy, so the proxy's rowCount()
    // still includes the hidden ones.
    for (int row = 0; row < m_devProxy->rowCount(); ++row) {
        // The view's row numbers are the proxy's, while RowDevice expects a row of the source
        // model.
        const QModelIndex source = m_devProxy->mapToSource(m_devProxy->index(row, 0));
        // A negative answer leaves the row as it is, 1 hides it, and 0 or a higher value than 1
        // shows it.
        const int hide = StateFilterHides(m_stateFilter, RowDevice(source.row()));
        if (hide >= 0)
            m_TblDevTable->setRowHidden(row, hide == 1);
    }
}

void DevManagerForm::OnDeviceFiltering(QString text)
{
    m_devProxy->setFilterRegExp(QRegExp(BuildFilterPattern(text), Qt::CaseInsensitive));
    // Rows that the new pattern lets back in appear as visible rows, so the state filter has to be
    // applied to them again.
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
    // Any table other than the search table is treated as the device table, here and for the
    // header below.
    auto* model = table == m_TblSearch ? static_cast<VMSDataModel*>(m_srhModel) : m_devModel;
    const int checked = model->GetDetailCheckedCount();
    ZODUD::TableHeaderView* header = table == m_TblSearch ? m_srhHeader : m_devHeader;
    // The header's box is worked out from the checked rows against all rows of the model, so it
    // follows single clicks as well.
    header->setChecked(ZODUD::TableHeaderView::StateFor(checked, model->GetRowCount()));
    emit rowSelectionChanged(qobject_cast<QTableView*>(table), checked);
}

void DevManagerForm::DevHeaderCheckChange(bool checkstate)
{
    // Changes the source model directly, then sends the new count so that the buttons follow the
    // header box as they follow single rows.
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
    // Checks in the search table concern only the button that adds the found devices.
    if (t == m_TblSearch) {
        m_BtnAddTo->setEnabled(rowcount > 0);
        return;
    }
    if (t != m_TblDevTable)
        return;
    // The signal carries only a count, so the checked rows are read again to look at the devices
    // themselves.
    const QList<int> checked = CheckedRows(false);
    IVMSDataDEV* single = checked.size() == 1 ? RowDevice(checked.first()) : nullptr;
    // Needs exactly one checked device, which neither uses onvif nor is a suite server; with two
    // rows checked, single is null and the button goes off.
    m_BtnQR->setEnabled(single && single->GetProtocal() != QLatin1String("onvif") && !IsSuiteServer(single));
    // One unsuitable device is enough to block the upgrade: with two upgradable devices and one
    // other checked, the button stays off. With no rows checked it is off too.
    bool upgradable = rowcount != 0;
    for (int row : checked)
        upgradable = upgradable && IsUpgradableDevice(RowDevice(row));
    m_btnUpgrade->setEnabled(upgradable);
    for (QPushButton* button : {static_cast<QPushButton*>(m_BtnDel), static_cast<QPushButton*>(m_btnExport),
                                static_cast<QPushButton*>(m_btnArm), static_cast<QPushButton*>(m_btnDisarm),
                                static_cast<QPushButton*>(m_btnStatus)})
        button->setEnabled(rowcount != 0);
    // Has to come after the loop, which would otherwise switch deletion back on during an upgrade
    // as soon as a row is checked.
    if (m_upgrading)
        m_BtnDel->setEnabled(false);
}

void DevManagerForm::OnManualStateCtrl(QTableView* table, int)
{
    if (table != m_TblDevTable)
        return;
    // One checked device that is not a suite server is enough: with two servers and one other
    // device checked, both buttons are on.
    bool any = false;
    for (int row : CheckedRows(false))
        any = any || !IsSuiteServer(RowDevice(row));
    m_BtnDisc->setEnabled(any);
    m_BtnRecn->setEnabled(any);
}

void DevManagerForm::OnGroupChanged(int)
{
    RepeatChannelStates();
}

void DevManagerForm::OnPreviewGroupTreeInit()
{
    RepeatChannelStates();
}

void DevManagerForm::RepeatChannelStates()
{
    // the live view's trees were built again: they take the channel states the next passes repeat
    constexpr int kStateRepeats = 3;
    // Without a device manager or a channel-status manager the call does nothing. Otherwise three
    // repeats at kRepeatMs of 2000 queue the known states over about six seconds.
    if (ChannelStatusManager* states = m_devManager ? m_devManager->GetChannelStatusManager() : nullptr)
        states->SetRepeat(kStateRepeats);
}

void DevManagerForm::OnCollapseSearch()
{
    // Works with the value from before the click: true hides the search frame and takes the
    // collapse icon, false shows it and takes the normal one. After the flip below, the flag is
    // true exactly when the frame was just shown.
    m_frmSearch->setVisible(!m_expanded);
    m_btnCollapse->setIcon(QIcon(DAVIrovude::GetStyleFolder() +
                                 (m_expanded ? QStringLiteral("image/icons/dev/table/search_collapse.png")
                                             : QStringLiteral("image/icons/dev/table/search_normal.png"))));
    m_expanded = !m_expanded;
}

void DevManagerForm::PlaceCollapseButton()
{
    // Centred near the lower edge: in a page of 1000 by 600, a button 100 wide and 13 high goes to
    // x = 500 - 50 = 450 and y = 600 - 13 - 8 = 579.
    if (m_btnCollapse)
        m_btnCollapse->move(width() / 2 - m_btnCollapse->width() / 2,
                            height() - m_btnCollapse->height() - kCollapseBottom);
}

int DevManagerForm::PostSearchResult(QObject* page, IJXRef* record)
{
    auto* data = dynamic_cast<IVMSData*>(record);
    // This reference travels with the event, so the record stays alive until event() has taken it,
    // even when the caller releases its own at once. A null record, or one that is no IVMSData, is
    // still posted, without data.
    if (data)
        data->AddRef();
    // postEvent may be called from any thread and takes ownership of the event; the page handles
    // it later in its own thread.
    QCoreApplication::postEvent(page, new UxEvent(UxEvent::kTypeRecord, data));
    return 0;
}

int DevManagerForm::PostProbeEvent(void* page, uint32_t, intptr_t, IJXRef* record)
{
    // Adapts the probe's callback to PostSearchResult. The void pointer has to lead to the page's
    // QObject part; the two numbers are not needed.
    return PostSearchResult(static_cast<QObject*>(page), record);
}

void DevManagerForm::OnSearchResult(IJXRef* record)
{
    m_lanSearch->OnSearchResult(record);
}

void DevManagerForm::OnProbeResult(IJXRef* record)
{
    OnSearchResult(record);
}

bool DevManagerForm::event(QEvent* event)
{
    // Type 1 is also the timer events' type: only a UxEvent carries an answer.
    if (event->type() == UxEvent::kTypeRecord) {
        if (auto* posted = dynamic_cast<UxEvent*>(event)) {
            // Takes over the reference that PostSearchResult added, and releases it when the block
            // ends.
            RefPtr<IVMSData> record(posted->GetData());
            OnProbeResult(record.get());
            // The event lets go of the pointer, whose reference now belongs to the RefPtr above.
            posted->SetData(nullptr);
            return true;
        }
    }
    // No layout holds the collapse button, so it is placed again whenever the page moves, changes
    // size or is shown.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show)
        PlaceCollapseButton();
    return QWidget::event(event);
}

bool DevManagerForm::eventFilter(QObject*, QEvent*)
{
    // False lets the event go on to its target, so the filter installed on the search frame
    // swallows nothing.
    return false;
}

void DevManagerForm::GetDeviceCgiUrl(int deviceId, CJXString& url)
{
    // An empty url is the answer for each failure: no server, an id of 0 or below, an id without a
    // device record, or a device without an address.
    url.Empty();
    JXCServer* server = GetServer();
    if (!server || deviceId <= 0)
        return;
    RefPtr<IVMSData> record(JXCGetVMSObject(server, VMS_OBJ_DEV, static_cast<uint32_t>(deviceId)));
    auto* device = dynamic_cast<IVMSDataDEV*>(record.get());
    if (!device)
        return;
    // A tunnelled device is reached through a local address that only the device manager knows; it
    // stays empty until the manager has one for the id.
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
    // The stored user and password are filled in only when the address names no user; an address
    // with its own login keeps it.
    if (*cgi.GetUser() == '\0')
        cgi.SetUser(device->GetUser().toUtf8().constData(), device->GetPwd().toUtf8().constData());
    url = cgi.GetURLFull();
}

IVMSDataDEV* DevManagerForm::RowDevice(int row) const
{
    // Expects a row of the source model. The cast gives null when the row holds no device record,
    // so callers have to check unless the row comes from CheckedRows.
    return dynamic_cast<IVMSDataDEV*>(m_devModel->GetRowData(row));
}

QList<int> DevManagerForm::CheckedRows(bool skipFiltered) const
{
    // Collects source model rows, not view rows. Rows that the state filter hides are returned in
    // either mode, since that filter works on the view alone.
    QList<int> rows;
    // A filter text of blanks counts as no filter.
    const bool filtered = skipFiltered && !m_edtDevFilter->text().trimmed().isEmpty();
    for (int row = 0; row < m_devModel->GetRowCount(); ++row) {
        // Rows without a device record are left out, so callers can use RowDevice on the returned
        // rows without a null check, as long as the model has not changed.
        if (!m_devModel->IsRowChecked(row) || !RowDevice(row))
            continue;
        // mapFromSource gives an invalid index for a row that the proxy filters out.
        if (filtered && !m_devProxy->mapFromSource(m_devModel->index(row, 0)).isValid())
            continue;
        rows.append(row);
    }
    return rows;
}

bool DevManagerForm::HasDeviceRight(const IVMSDataDEV* device, int right) const
{
    // Narrows the permission question to this one device; the pointer must not be null.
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
    // Lets a caller leave early in one line: a refusal is shown to the user here and answered with
    // true, while kAllowed passes silently with false.
    if (refusal == kAllowed)
        return false;
    ShowDeviceError(refusal);
    return true;
}

bool DevManagerForm::ConfirmDelete()
{
    DeleteConfirmBox box(this);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(VMSTranslator::Text(tr("K0008_Delete")));
    box.setText(VMSTranslator::Text(tr("K0086_ConfirmDelDevice")));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // Pressing Escape or closing the box counts as No, so only the Yes button confirms the
    // deletion.
    return box.exec() == kMessageYes;
}

void DevManagerForm::OnSearchFiltering(QString text)
{
    // The state filter covers the device table only, so here the new pattern and the count are
    // enough.
    m_srhProxy->setFilterRegExp(QRegExp(BuildFilterPattern(text), Qt::CaseInsensitive));
    UpdateSearchCount();
}

void DevManagerForm::closeEvent(QCloseEvent* event)
{
    // Ends an open remote configuration (its dialog, the library's device and the widget).
    RemoteConfigurationDialog::DestroyAll();
    ZODUD::VMSPermWidget::closeEvent(event);
}
