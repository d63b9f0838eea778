/*
 * Lists the client's cloud devices in a table and lets the user filter, add, delete, disconnect
 * and open them. Device records pass from the server object through IsCloudClient into the model,
 * then through the text filter to the view, where the delegate paints the state and supplies the
 * row icons. The status filter stands outside that chain: it hides rows in the view and is applied
 * again after each load, notice or new filter text. Deletes and disconnects go to the server
 * object, and rows change only when notices arrive. Model and view rows differ after sorting or
 * filtering, so indexes must be mapped.
 */
#include "cloud/page/CloudDeviceManager.h"

#include "ui_CloudDeviceManager.h"

#include "base/AppRequests.h"
#include "base/DataServer.h"
#include "base/DeviceTypeText.h"
#include "base/FixedColumns.h"
#include "base/VMSAppEvent.h"
#include "cloud/CloudAccountDialog.h"
#include "cloud/devices/AddCloudDevice.h"
#include "cloud/rules/CloudAccountRules.h"
#include "cloud/rules/CloudDeviceRules.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCloud.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/ActionInfo.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/Customization.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/MultiMessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSPagedFilterModel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QPainter>

namespace {
constexpr int kActionSize = 20;
constexpr int kSplashMs = 50;
constexpr int kStateFrameWidth = 70;
constexpr int kStateFrameHeight = 22;
// The states are compared by value, not as a flag: 2 is painted with the offline text but a
// picture of its own, and ConfigureDevice refuses it while PreviewDevice lets it through.
constexpr int kStateOnline = 1;
constexpr int kStateOffline = 0;
constexpr int kStateThird = 2;
constexpr int kFailureLevel = 1;
constexpr uint32_t kErrOffline = 0x8001000cU;
constexpr uint32_t kErrNotSupported = 0x8001000dU;
constexpr uint32_t kErrShared = 0x80010019U;
constexpr uint32_t kErrDisconnected = 0x8001001bU;
constexpr int kTypeDecoder = 5;
constexpr int kTypeRecordServer = 50;
constexpr int kTypeEventServer = 51;
// Types 0 to 4 can be configured. The decoder follows directly at 5, so raising this limit would
// make ConfigureDevice open it instead of reporting it as not supported.
constexpr int kTypeLastConfigurable = 4;
// The values are the positions of the icons in GetIndexAction's list, so both have to be changed
// together.
enum Action : int { kPreview = 0, kConfigure = 1, kWebPage = 2, kDetail = 3, kDelete = 4 };
// Pairs of column and width. Column 7, the state, has no pair, so the loop in the constructor
// leaves its width alone.
const int kColumnWidths[][2] = {{0, 40},  {1, 150}, {2, 100}, {3, 100},
                                {4, 150}, {5, 150}, {6, 150}, {8, 150}};

// Looks the key up in the "QObject" context whatever class calls it. A key with no translation
// there comes back as the key itself, which then shows on screen.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

void NoRight()
{
    ZODUD::MultiMessageBox::Notify(Tr("K2356_Fail"), Tr("K4755_ErrNoPri"), kFailureLevel);
}

// The one test for what belongs in the table, used by the full load and by the add, remove and
// modify notices, so that they agree. A null device gives false, so callers may pass a failed cast
// straight in.
bool IsCloudClient(const IVMSDataDEV* device)
{
    return device &&
           CloudDeviceRules::IsCloudClientDevice({device->GetID(), device->GetCloudID(), device->GetCloud(),
                                                  device->GetCloudLoginType(), device->GetAddress()});
}
} // namespace

// ---- Model ---------------------------------------------------------------------------------------------

CloudDeviceDataModel::CloudDeviceDataModel(QObject* parent) : VMSTableDataModel(nullptr, parent)
{
    // The numbers here are the column numbers that GetColumnData switches on, so a moved column
    // has to be moved in both, and in the Column enum and kColumnWidths too.
    SetHeaders({{0, QString()},
                {1, Tr("K0400_DeviceName")},
                {2, Tr("K0402_DeviceType")},
                {3, Tr("K0425_DevMode")},
                {4, Tr("K0426_DevID") + QStringLiteral("/IP")},
                {5, Tr("K0441_CloudAdd")},
                {6, Tr("K275_deviceOwner")},
                {7, Tr("K0407_OnlineStat")},
                {8, Tr("K0474_Operation")}});
}

// Gives an empty string when there is no server, no account with this ID or no user name in it.
// Columns 5 and 6 turn all three into "--".
QString CloudDeviceDataModel::AccountUser(uint32_t id) const
{
    JXCServer* server = DataServer(m_server);
    if (!server)
        return QString();
    // The cast is unchecked and relies on the VMS_OBJ_CLOUD category to yield account records
    // only.
    RefPtr<IVMSDataCloud> account(static_cast<IVMSDataCloud*>(JXCGetVMSObject(server, VMS_OBJ_CLOUD, id)));
    return account ? account->GetUser() : QString();
}

QVariant CloudDeviceDataModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* device = dynamic_cast<const IVMSDataDEV*>(record);
    // A null record or one of another type yields an invalid QVariant, so the cell stays blank.
    if (!device)
        return QVariant();
    switch (column) {
    case 0:
        return QString();
    case 1:
        return device->GetName();
    case 2:
        return DeviceTypeText(AsDeviceType(device->GetType()));
    case 3:
        return device->GetModel();
    case 4:
        return device->GetCloudLoginType() == CloudDeviceRules::kLoginTypeDirect ? device->GetCloudIDEx()
                                                                                 : device->GetCloudID();
    case 5: {
        const QString user = AccountUser(device->GetCloud());
        return user.isEmpty() ? QStringLiteral("--") : user;
    }
    case 6: {
        // A shared device keeps the sharing account's name (the cloud's memo name) as its account.
        if (device->IsFromShare())
            return device->GetAccount();
        const QString user = AccountUser(device->GetCloud());
        if (user.isEmpty())
            return QStringLiteral("--");
        // A guest account's user name isn't shown as the owner; the "my cloud device" text takes
        // its place. Column 5 still shows the name itself.
        return CloudAccountRules::IsGuest(user) ? Tr("K351_MyCloudDevice") : user;
    }
    case kColumnState:
        // The raw state number, not a text. The delegate's paint reads it back from the index to
        // choose picture and wording.
        return device->IsOnline();
    case kColumnActions:
        return QString();
    default:
        return QVariant();
    }
}

// ---- Delegate ------------------------------------------------------------------------------------------

CloudDevTableDelegate::CloudDevTableDelegate(QTableView* view, QObject* parent)
    : VMSTableDevDelegate(view, parent)
{
}

// Centres the picture on the cell's middle line: a cell with top 100 and height 40 gives 100 + 20
// - 11 = 109, so the picture covers 109 to 130. The width is the cell's, so the 70 wide frame is
// stretched or squeezed.
QRect CloudDevTableDelegate::GetStatusRect(const QRect& cell)
{
    return QRect(cell.left(), cell.top() + cell.height() / 2 - kStateFrameHeight / 2, cell.width(),
                 kStateFrameHeight);
}

void CloudDevTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    if (index.column() != CloudDeviceDataModel::kColumnState) {
        VMSTableDelegate::paint(painter, option, index);
        return;
    }
    // Calls Qt's delegate directly and so bypasses VMSTableDelegate's painting, which the other
    // columns use. It has to come first, or the cell's background would cover the picture.
    QStyledItemDelegate::paint(painter, option, index);
    const int state = index.data().toInt();
    const QString strip =
        QStringLiteral(":res/%1/image/icons/dev/table/OnlineStatus.png").arg(QStringLiteral("default"));
    // The strip holds its frames one below the other, 22 high. Online takes frame 0 at y 0,
    // offline frame 1 at y 22, and whatever else frame 2 at y 44.
    const int frame = state == kStateOnline ? 0 : state == kStateOffline ? 1 : 2;
    const QRect target = GetStatusRect(option.rect);
    const QIcon picture =
        DAVIrovude::clip(0, frame * kStateFrameHeight, kStateFrameWidth, kStateFrameHeight, strip);
    // the frame stretched to the cell's width
    painter->drawPixmap(target, picture.pixmap(QSize(kStateFrameWidth, kStateFrameHeight)));
    QString text;
    if (state == kStateOnline) {
        text = Tr("K0475_Online");
    } else if (state == kStateOffline || state == kStateThird) {
        // The device is read from the model row the view row shows.
        const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(index.model());
        // The view's index belongs to the filter model, whose row numbers change with sorting and
        // filtering. Using its row on the source model directly would read another device's
        // record.
        const QModelIndex source = proxy ? proxy->mapToSource(index) : index;
        const auto* model = qobject_cast<const VMSDataModel*>(source.model());
        const auto* device =
            model ? dynamic_cast<const IVMSDataDEV*>(model->GetRowData(source.row())) : nullptr;
        // Both not-online states share this wording. A manual disconnect takes precedence, and a
        // row whose record can't be found reads as offline.
        text = device && device->GetManaulDisc() ? Tr("K6557_Disconnect") : Tr("K0429_Offline");
    } else {
        // An unknown state keeps its picture but gets no text.
        return;
    }
    const QString elided = option.fontMetrics.elidedText(text, Qt::ElideRight, target.width());
    QApplication::style()->drawItemText(painter, target, Qt::AlignCenter, QApplication::palette(), true,
                                        elided);
}

const QList<ActionInfo>* CloudDevTableDelegate::GetIndexAction(QAbstractItemView*,
                                                               const QStyleOptionViewItem&,
                                                               const QModelIndex& index) const
{
    // Built on the first call and kept, so the returned pointer stays valid for the view. The tips
    // keep the language that was loaded at that moment.
    static const QList<ActionInfo> actions = [] {
        const QString base = QStringLiteral(":res/default/image/icons/dev/table/");
        return QList<ActionInfo>{
            ActionInfo(kActionSize, base + QStringLiteral("preview_normal.png"), Tr("K0092_TipPreview"), -1),
            ActionInfo(kActionSize, base + QStringLiteral("config_normal.png"), Tr("K0094_TipConfig"), -1),
            ActionInfo(kActionSize, base + QStringLiteral("web_normal.png"), Tr("K0450_WebBroswer"), -1),
            ActionInfo(kActionSize, base + QStringLiteral("devstatus_normal.png"), Tr("K0451_DevStatus"), -1),
            ActionInfo(kActionSize, base + QStringLiteral("close_normal.png"), Tr("K0096_TipDelete"), -1)};
    }();
    // Null tells the caller that the cell has no icons; only the last column has them.
    return index.column() == CloudDeviceDataModel::kColumnActions ? &actions : nullptr;
}

// ---- Page ----------------------------------------------------------------------------------------------

CloudDeviceManager::CloudDeviceManager(QWidget* parent, JXCServer* server, int manualDisconnect)
    : ZODUD::VMSPermWidget(parent),
      JXCDispatcher(QStringLiteral("CloudDeviceManager"), {int(VMS_CAT_DEVICE)}, Main),
      m_ui(std::make_unique<Ui::CloudDeviceManagerClass>()), m_server(server),
      m_manualDisconnect(manualDisconnect < 0 ? ZODUD::Customization().GetUseManaulDisc() != 0
                                              : manualDisconnect != 0)
{
    // Creates the widgets that all the following lines use, so nothing may touch m_ui's members
    // before it.
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("CloudDeviceManager"));
    // One dialog for the page's whole life, opened again by each OnCloudAccount.
    m_accounts = new CloudAccountDialog(this);
    setStyleSheet(QStringLiteral(
        "#addBtn{qproperty-icon:url(:res/default/image/icons/dev/title/add_normal.png);}"
        "#rfsBtn{qproperty-icon:url(:res/default/image/icons/dev/table/refresh_normal.png);}"
        "#delBtn{qproperty-icon:url(:res/default/image/icons/dev/title/del_normal.png);}"
        "#cldBtn{qproperty-icon:url(:res/default/image/common/cloud.png);}"
        "#recBtn{qproperty-icon:url(:res/default/image/icons/dev/title/connect_normal.png);}"
        "#decBtn{qproperty-icon:url(:res/default/image/icons/dev/title/disconnect_normal.png);}"));
    const QList<autoFitPushButton*> buttons = {m_ui->addBtn, m_ui->delBtn, m_ui->rfsBtn,
                                               m_ui->cldBtn, m_ui->recBtn, m_ui->decBtn};
    for (autoFitPushButton* button : buttons)
        button->SetFulltextWithIcon(true);
    // The two buttons are hidden rather than left out, so UpdateChecks can switch them on and off
    // without asking whether the feature is in use.
    m_ui->recBtn->setVisible(m_manualDisconnect);
    m_ui->decBtn->setVisible(m_manualDisconnect);
    m_ui->addBtn->setText(Tr("K0007_Add"));
    m_ui->delBtn->setText(Tr("K0008_Delete"));
    m_ui->rfsBtn->setText(Tr("K0414_Refresh"));
    m_ui->cldBtn->setText(Tr("K354_CloudDevice"));
    m_ui->recBtn->setText(Tr("K9834_Connect"));
    m_ui->decBtn->setText(Tr("K6557_Disconnect"));
    m_ui->statusLbl->setText(Tr("K0407_OnlineStat"));
    m_ui->filterEdt->setPlaceholderText(Tr("K9228_ANPR_Filter"));
    // The position of each entry is the index handed to HiddenByStatus: 0 all, 1 online, 2 offline
    // and, with manual disconnect in use, 3 disconnected. New entries belong at the end, or the
    // meaning of the later ones shifts.
    m_ui->statusCbx->addItem(Tr("K6338_ALL"));
    m_ui->statusCbx->addItem(Tr("K0475_Online"));
    m_ui->statusCbx->addItem(Tr("K0429_Offline"));
    if (m_manualDisconnect)
        m_ui->statusCbx->addItem(Tr("K6557_Disconnect"));

    QTableView* table = m_ui->tableView;
    table->setShowGrid(false);
    table->setSortingEnabled(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->setAlternatingRowColors(true);
    m_header = new ZODUD::TableHeaderView(0, Qt::Horizontal, table);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setSortableColumns({0, CloudDeviceDataModel::kColumnActions},
                                 CloudDeviceDataModel::kColumnCount, true);
    table->setHorizontalHeader(m_header);
    m_header->setStretchLastSection(true);
    m_model = new CloudDeviceDataModel(this);
    // The model needs the server for the account names in columns 5 and 6, so it is set before
    // rows can be shown.
    m_model->SetServer(server);
    m_filter = new VMSPagedFilterModel(this);
    m_filter->setSourceModel(m_model);
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // The text filter looks at every column.
    m_filter->setFilterKeyColumn(-1);
    table->setModel(m_filter);
    // Must follow setModel: the header has no sections until a model with columns is attached, and
    // Qt asserts on a section that doesn't exist. The widths below depend on the same order.
    m_header->setSectionResizeMode(0, QHeaderView::Fixed);
    for (const auto& width : kColumnWidths)
        table->setColumnWidth(width[0], width[1]);
    m_delegate = new CloudDevTableDelegate(table, this);
    table->setItemDelegate(m_delegate);
    FixedColumns::Apply(table, FixedColumns::Table::CloudDevices);
    // Writes the count for the still empty table. It needs the model, the filter and the filled
    // status box, so it can't move further up.
    UpdateFilterCount();

    // The signals are connected last because filling the status box already changes its current
    // index, which would call OnStatusIndexChanged before there was a model.
    connect(m_ui->addBtn, &QPushButton::clicked, this, &CloudDeviceManager::OnAddDev);
    connect(m_ui->delBtn, &QPushButton::clicked, this, &CloudDeviceManager::OnDelete);
    connect(m_ui->rfsBtn, &QPushButton::clicked, this, &CloudDeviceManager::OnRefresh);
    connect(m_ui->cldBtn, &QPushButton::clicked, this, &CloudDeviceManager::OnCloudAccount);
    connect(m_ui->recBtn, &QPushButton::clicked, this, &CloudDeviceManager::OnDeviceReconnect);
    connect(m_ui->decBtn, &QPushButton::clicked, this, &CloudDeviceManager::OnDeviceDisconnect);
    connect(m_ui->statusCbx, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CloudDeviceManager::OnStatusIndexChanged);
    connect(m_ui->filterEdt, &QLineEdit::textChanged, this, &CloudDeviceManager::OnDevFilter);
    connect(m_header, &ZODUD::TableHeaderView::checkStausChange, this,
            &CloudDeviceManager::OnCheckStausChange);
    connect(m_delegate, &VMSDelegate::SignalActionTriggered, this, &CloudDeviceManager::OnActionTriggered);
    connect(m_delegate, &VMSDelegate::SignalItemCheckStateChange, this,
            &CloudDeviceManager::OnItemCheckStateChange);
}

CloudDeviceManager::~CloudDeviceManager()
{
    // A deleted child takes itself off its parent's list, so the base class destructor doesn't
    // delete the dialog a second time.
    delete m_accounts;
}

// The result can be null and is looked up anew at each call; the load and the methods that send
// changes test it first.
JXCServer* CloudDeviceManager::Server() const
{
    return DataServer(m_server);
}

QTableView* CloudDeviceManager::GetTable() const
{
    return m_ui->tableView;
}

QString CloudDeviceManager::CountText() const
{
    return m_ui->countLbl->text();
}

// Takes a model row, never a view row, and gives null when the row holds no device record.
IVMSDataDEV* CloudDeviceManager::RowDevice(int modelRow) const
{
    return dynamic_cast<IVMSDataDEV*>(m_model->GetRowData(modelRow));
}

// A row can be out of sight in two ways: the text filter drops it, which leaves no view index, or
// the status filter hides it in the table. Both count as hidden here.
bool CloudDeviceManager::IsViewRowHidden(int modelRow) const
{
    const QModelIndex view = m_filter->mapFromSource(m_model->index(modelRow, 0));
    return !view.isValid() || m_ui->tableView->isRowHidden(view.row());
}

// ---- Loading and notices
// -----------------------------------------------------------------------------------

int CloudDeviceManager::OnDataSyncEvent(VMSAppEvent*)
{
    return 0;
}

int CloudDeviceManager::OnDataInitEvent(VMSAppEvent* event)
{
    LoadDevices();
    if (ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(Tr("K2504_Loading"), Tr("K0032_MainView")),
                               kSplashMs);
    return JXCDispatcher::OnDataInitEvent(event);
}

void CloudDeviceManager::LoadDevices()
{
    // Without a server both lists stay empty and the table ends up empty too, rather than keeping
    // old rows.
    m_model->Clear();
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    RefPtr<IVMSList> kept(IVMSList::CreateObject());
    if (JXCServer* server = Server())
        JXCGetVMSObjectAll(server, VMS_OBJ_DEV, all.get());
    for (int i = 0; i < all->GetCount(); ++i) {
        if (IsCloudClient(dynamic_cast<const IVMSDataDEV*>(all->At(i))))
            kept->Add(all->At(i));
    }
    m_model->SetupModelData(kept.get());
    UpdateFilterCount();
}

int CloudDeviceManager::OnDataChangeEvent(VMSAppEvent* event)
{
    // Notices for other categories, and those that come before the page is ready, are turned away
    // with -1 and don't reach the base class.
    if (!event || event->GetCategory() != VMS_CAT_DEVICE || !IsReady())
        return -1;
    // GetData carries the current record and GetObject the earlier one, which only a modification
    // uses. A failed cast passes on null.
    OnDataDevChanged(event->GetOperation(), event->GetData(), dynamic_cast<IVMSData*>(event->GetObject()));
    return JXCDispatcher::OnDataChangeEvent(event);
}

void CloudDeviceManager::OnDataDevChanged(int operation, IVMSData* record, IVMSData* previous)
{
    auto* device = dynamic_cast<IVMSDataDEV*>(record);
    // 0 is added, 1 removed and 2 modified. The handlers cope with a null device, and another
    // number only refreshes the count and the ticks.
    if (operation == 0)
        OnDeviceAdded(device);
    else if (operation == 1)
        OnDeviceRemoved(device);
    else if (operation == 2)
        OnDeviceModified(previous, device);
    // a row that came or changed meets the chosen status, and the count follows
    UpdateFilterCount();
    // Removing a ticked row, or adding an unticked one, changes both the header's tick and whether
    // the buttons may be used.
    UpdateChecks();
}

void CloudDeviceManager::OnDeviceAdded(IVMSDataDEV* device)
{
    // A device whose ID is already listed is skipped, so an add notice that arrives after a full
    // load doesn't produce a second row.
    if (IsCloudClient(device) && !m_model->GetRowDataByID(device->GetID()))
        m_model->OnInsert(device);
}

void CloudDeviceManager::OnDeviceRemoved(IVMSDataDEV* device)
{
    if (IsCloudClient(device))
        m_model->OnDelete(device);
}

void CloudDeviceManager::OnDeviceModified(IVMSData* previous, IVMSDataDEV* device)
{
    // The model needs the earlier record as well as the new one, so without it the row is left
    // alone.
    if (previous && IsCloudClient(device))
        m_model->OnUpdate(previous, device, true);
    // Sent for every changed device, cloud or not, because the receivers aren't limited to what
    // this table lists.
    if (device)
        emit AppRequests::Instance().sigDevicePreviewChanged(this, device, false);
}

// ---- Filters
// -----------------------------------------------------------------------------------------------

void CloudDeviceManager::OnStatusIndexChanged(int index)
{
    // Walks the model rows but hides view rows, so each index is mapped. Rows the text filter has
    // dropped have no view index and are passed over.
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        const IVMSDataDEV* device = RowDevice(row);
        if (!device)
            continue;
        // The answer has three values: 1 hides the row, 0 shows it and a negative one leaves it as
        // it is.
        const int hidden =
            CloudDeviceRules::HiddenByStatus(index, device->IsOnline(), device->GetManaulDisc());
        const QModelIndex view = m_filter->mapFromSource(m_model->index(row, 0));
        if (hidden >= 0 && view.isValid())
            m_ui->tableView->setRowHidden(view.row(), hidden == 1);
    }
}

void CloudDeviceManager::OnDevFilter(const QString& text)
{
    m_filter->setFilterRegExp(
        QRegExp(CloudDeviceRules::FilterPattern(text), Qt::CaseSensitive, QRegExp::RegExp));
    // Rows that return to the view after a filter change come back visible, so the status filter
    // has to run again.
    UpdateFilterCount();
}

void CloudDeviceManager::UpdateFilterCount()
{
    // Applies the chosen status first, then writes the label: rows held by the filter model, then
    // all loaded rows. With 3 of 10 devices matching the text, the numbers are 3 and 10.
    OnStatusIndexChanged(m_ui->statusCbx->currentIndex());
    m_ui->countLbl->setText(Tr("K0446_TotalSelection").arg(m_filter->rowCount()).arg(m_model->GetRowCount()));
}

// ---- Buttons
// -----------------------------------------------------------------------------------------------

void CloudDeviceManager::OnAddDev()
{
    // No row is inserted here; a new device reaches the table through its add notice.
    AddCloudDevice dialog(this, Server());
    dialog.exec(ZODUD::ShowModalWindow);
}

void CloudDeviceManager::OnRefresh()
{
    LoadDevices();
    OnStatusIndexChanged(m_ui->statusCbx->currentIndex());
}

void CloudDeviceManager::OnCloudAccount()
{
    m_accounts->exec(ZODUD::ShowModalWindow);
}

void CloudDeviceManager::OnCheckStausChange(bool checked)
{
    // Goes to the model rather than the filter model, so the tick isn't limited to the rows in
    // view. OnDelete leaves out the hidden ones by itself.
    m_model->SetAllItemCheckState(checked);
    UpdateChecks();
}

void CloudDeviceManager::OnItemCheckStateChange(QAbstractItemView*, const QModelIndex&)
{
    UpdateChecks();
}

void CloudDeviceManager::UpdateChecks()
{
    const int checked = m_model->GetDetailCheckedCount();
    const int rows = m_model->GetRowCount();
    // 0 is unticked, 2 fully ticked and 1 partly: of 5 rows, 0, 5 and 2 ticked give 0, 2 and 1.
    // Zero has to be tested first, since an empty table has 0 ticked of 0 rows and would otherwise
    // show as fully ticked.
    m_header->setChecked(checked == 0 ? 0 : checked == rows ? 2 : 1);
    // These three act on ticked rows, so they are off while there are none.
    for (QPushButton* button :
         {static_cast<QPushButton*>(m_ui->delBtn), static_cast<QPushButton*>(m_ui->decBtn),
          static_cast<QPushButton*>(m_ui->recBtn)})
        button->setEnabled(checked > 0);
}

void CloudDeviceManager::OnDelete()
{
    if (ZODUD::MessageBox::Warning(
            this, QCoreApplication::translate("CloudDeviceManager", "K0008_Delete"),
            QCoreApplication::translate("CloudDeviceManager", "K0086_ConfirmDelDevice"),
            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The IDs are collected first and deleted in one call afterwards, so removal notices can't
    // shift the row numbers under the loop.
    std::vector<uint32_t> ids;
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        IVMSDataDEV* device = RowDevice(row);
        if (!device || !m_model->data(m_model->index(row, 0), kVMSCheckRole).toBool() || IsViewRowHidden(row))
            continue;
        // The right is checked for each device, and one refusal ends the whole request. If the
        // third of three ticked devices is refused, the first two aren't deleted either.
        if (!VerifyUserPermission(CloudDeviceRules::kRightDevice,
                                  __AolAct{true, static_cast<int>(device->GetID()), 0, 0})) {
            ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr("K4755_ErrNoPri"), kFailureLevel,
                                                      QStringLiteral("#"));
            return;
        }
        ids.push_back(device->GetID());
    }
    if (JXCServer* server = Server())
        JXCBatchDeleteDev(server, ids);
}

// Shared by the disconnect and reconnect buttons. It alters clones and sends them as one update,
// so the records behind the table keep their values until the change notice arrives.
void CloudDeviceManager::SetManualDisconnect(bool disconnect)
{
    RefPtr<IVMSList> copies(IVMSList::CreateObject());
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        IVMSDataDEV* device = RowDevice(row);
        // Recording servers (50) and event servers (51) are passed over even when ticked.
        if (!device || !m_model->IsRowChecked(row) || device->GetType() == kTypeRecordServer ||
            device->GetType() == kTypeEventServer)
            continue;
        RefPtr<IVMSDataDEV> copy(static_cast<IVMSDataDEV*>(device->Clone()));
        if (disconnect) {
            copy->SetManualDisc(true);
        } else {
            // Only a device that isn't online is asked to log in again; one that is online just
            // loses its manual disconnect mark.
            if (copy->IsOnline() == kStateOffline || copy->IsOnline() == kStateThird)
                copy->SetReLogin(true);
            copy->SetManualDisc(false);
        }
        copies->Add(copy.get());
    }
    // With nothing ticked, or only skipped types, no update is sent.
    if (copies->GetCount() > 0 && Server())
        JXCUpdateData(Server(), VMS_CAT_DEVICE, copies.get());
}

void CloudDeviceManager::OnDeviceDisconnect()
{
    SetManualDisconnect(true);
}

void CloudDeviceManager::OnDeviceReconnect()
{
    SetManualDisconnect(false);
}

// ---- Row actions
// -------------------------------------------------------------------------------------------

void CloudDeviceManager::ShowErrorCode(uint32_t code)
{
    // A code without a text of its own is shown as a number, in decimal: 0x80010000 would read
    // 2147549184.
    const QString key = CloudDeviceRules::ErrorKey(code);
    const QString text = key.isEmpty() ? QStringLiteral("Cloud Device Manager, Error Code = %1").arg(code)
                                       : Tr(key.toUtf8().constData());
    ZODUD::MultiMessageBox::Notify(Tr("K4505_Fail"), text, kFailureLevel);
}

// Gate for all row icons. A row without a device fails silently, a missing right shows a notice,
// and an action whose right is 0 needs none. The action methods rely on it and don't test their
// device for null.
bool CloudDeviceManager::CanRunAction(int modelRow, int action)
{
    IVMSDataDEV* device = RowDevice(modelRow);
    if (!device)
        return false;
    const int right = CloudDeviceRules::ActionRight(action);
    if (right != 0 && !VerifyUserPermission(right, __AolAct{true, static_cast<int>(device->GetID()), 0, 0})) {
        NoRight();
        return false;
    }
    return true;
}

void CloudDeviceManager::OnActionTriggered(QAbstractItemView*, const QModelIndex& index, int action)
{
    // The index comes from the view, so it is mapped to the model row before the device is looked
    // up.
    const int row = m_filter->mapToSource(index).row();
    if (!CanRunAction(row, action))
        return;
    IVMSDataDEV* device = RowDevice(row);
    switch (action) {
    case kPreview:
        return PreviewDevice(device);
    case kConfigure:
        return ConfigureDevice(device);
    case kWebPage:
        return OpenWebPage(device);
    case kDetail:
        return ShowDeviceDetail(device);
    case kDelete:
        return DeleteDevice(device);
    default:
        return;
    }
}

void CloudDeviceManager::PreviewDevice(IVMSDataDEV* device)
{
    const int type = device->GetType();
    // Tested before the online state, so a device that is both disconnected by hand and offline
    // gets the message that names the reason.
    if (device->GetManaulDisc())
        return ShowErrorCode(kErrDisconnected);
    if (device->IsOnline() == kStateOffline)
        return ShowErrorCode(kErrOffline);
    if (type == kTypeRecordServer || type == kTypeEventServer || type == kTypeDecoder)
        return ShowErrorCode(kErrNotSupported);
    emit AppRequests::Instance().sigOpenDevicePreview(this, device);
}

void CloudDeviceManager::ConfigureDevice(IVMSDataDEV* device)
{
    const int online = device->IsOnline();
    const int type = device->GetType();
    if (device->GetManaulDisc())
        return ShowErrorCode(kErrDisconnected);
    // Stricter than PreviewDevice, which stops only at state 0: configuration is refused in state
    // 2 as well.
    if (online == kStateOffline || online == kStateThird)
        return ShowErrorCode(kErrOffline);
    // Type 3 opens the configuration and type 50 reports not supported, while a type outside both
    // groups, such as 7, does nothing.
    if (type >= 0 && type <= kTypeLastConfigurable)
        emit AppRequests::Instance().sigOpenRemoteConfiguration(this, static_cast<int>(device->GetID()));
    else if (type == kTypeDecoder || type == kTypeRecordServer || type == kTypeEventServer)
        ShowErrorCode(kErrNotSupported);
}

void CloudDeviceManager::OpenWebPage(IVMSDataDEV* device)
{
    emit AppRequests::Instance().sigOpenDeviceWebPage(device);
}

void CloudDeviceManager::ShowDeviceDetail(IVMSDataDEV* device)
{
    if (device->GetManaulDisc())
        return ShowErrorCode(kErrDisconnected);
    if (device->IsOnline() == kStateOffline)
        return ShowErrorCode(kErrOffline);
    // Devices shared from another account are refused here even when online; preview and
    // configuration make no such test.
    if (device->IsFromShare())
        return ShowErrorCode(kErrShared);
    emit AppRequests::Instance().sigOpenDeviceDetail(this, device);
}

void CloudDeviceManager::DeleteDevice(IVMSDataDEV* device)
{
    // The question comes first, and only a yes goes on to the server. The row stays until the
    // removal notice reaches OnDeviceRemoved.
    if (ZODUD::MessageBox::Warning(
            this, QCoreApplication::translate("CloudDeviceManager", "K0008_Delete"),
            QCoreApplication::translate("CloudDeviceManager", "K0086_ConfirmDelDevice"),
            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes &&
        Server())
        JXCDeleteDev(Server(), device->GetID());
}
