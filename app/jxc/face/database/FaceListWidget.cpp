/*
 * Runs the page on which a user picks a device, opens one of its face databases and works with the
 * pictures in it. Choosing a device loads its databases into the tree; a double click on one sets
 * the current database and starts a search whose page fills both the table and the thumbnails.
 * Calls to the device go through RunOnDevice, which works in the background and brings the result
 * back to an answer function. Two counters, m_loadSerial and m_querySerial, mark each search, so
 * that an answer overtaken by a device switch or a newer search is dropped.
 */
#include "face/database/FaceListWidget.h"

#include "face/FaceBusy.h"
#include "face/FacePageFrame.h"
#include "face/FaceRights.h"
#include "face/database/AddFaceList.h"
#include "face/database/AddFaceWidget.h"
#include "face/database/FaceCopyto.h"
#include "face/database/FaceListModels.h"
#include "face/database/FacePictureListManager.h"
#include "face/database/FacePictureRules.h"
#include "face/database/FaceText.h"
#include "face/database/ImportFaceWidget.h"
#include "face/realtime/FacePictureWidget.h"
#include "ui_FaceListWidget.h"

#include "base/DevicesStatusServices.h"
#include "base/FileChoosers.h"
#include "base/FixedColumns.h"
#include "base/VMSAppEvent.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/TableHeaderView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtConcurrent>

#include <algorithm>
#include <set>

namespace {
constexpr int kCategoryDevices = 1;
constexpr int kAbilityFaceLists = 27;
constexpr int kTypeRecordServer = 50;
constexpr int kTypeEventServer = 51;
constexpr int kColumnWidth = 120;
constexpr int kPageSizes = 14;

// Tells whether a device belongs in the box: it must support face lists and the user must have the
// right to manage it. A null device does not belong.
bool Offered(const IVMSDataDEV* device)
{
    return device && device->IsSupport(kAbilityFaceLists) && FaceRights::MayManage(device->GetID());
}

} // namespace

// What one search brings back, shared between the background call and its answer. The codes start
// at -1, which means that the step was not reached, and lists counts only when listsFresh is set.
struct FaceListWidget::SearchResult
{
    int serial = 0;
    int query = 0;
    int queryCode = -1;
    int pageCode = -1;
    FacePicQueryResult page;
    bool listsFresh = false;
    std::vector<FaceListInfo> lists;
};

FaceListWidget::FaceListWidget(QWidget* parent)
    : ZODUD::VMSPermWidget(parent),
      JXCDispatcher(QStringLiteral("FaceListWidget"), {kCategoryDevices}, Secondary),
      m_ui(std::make_unique<Ui::FaceListWidgetClass>())
{
    // Has to come first: it creates the widgets and sets the pointers that everything below uses.
    BuildForm();
    // Nothing is loaded yet. OnSearchPicsEnd later enables the buttons that need no selection, and
    // SetSelectionButtons looks after the rest.
    SetButtonsEnabled(false);
    m_treeModel = new FaceListTreeModel(this);
    m_tree->setModel(m_treeModel);
    m_treeDelegate = new TreeItemDelegate(this);
    m_treeDelegate->SetView(m_tree);
    m_treeDelegate->SetActionAlign(Qt::AlignRight);
    m_tree->setItemDelegate(m_treeDelegate);
    m_tree->setHeaderHidden(true);
    // Without tracking, mouse moves arrive only while a button is held, and the action icons
    // depend on the mouse being over an item.
    m_tree->setMouseTracking(true);
    // A double click opens a database here, so it must not fold the branch as well.
    m_tree->setExpandsOnDoubleClick(false);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_treeDelegate, &VMSDelegate::SignalActionTriggered, this, &FaceListWidget::OnTreeAction);
    connect(m_treeDelegate, &TreeItemDelegate::itemDoubleClicked, this,
            &FaceListWidget::OnTreeItemDoubleClicked);

    m_tableModel = new FaceListModel(this);
    m_table->setModel(m_tableModel);
    m_table->setShowGrid(false);
    m_table->setSortingEnabled(false);
    m_header = FacePageFrame::CheckedRowsHeader(m_table);
    m_table->setHorizontalHeader(m_header);
    m_header->setVisible(true);
    m_header->setStretchLastSection(true);
    m_table->verticalHeader()->setDefaultSectionSize(20);
    m_tableDelegate = new FaceListDelegate(m_table);
    m_table->setItemDelegate(m_tableDelegate);
    connect(m_header, &ZODUD::TableHeaderView::checkStausChange, this, &FaceListWidget::OnHeaderCheckChange);
    connect(m_tableDelegate, &VMSDelegate::SignalActionTriggered, this, &FaceListWidget::OnTableAction);
    connect(m_tableDelegate, &VMSDelegate::SignalItemCheckStateChange, this,
            &FaceListWidget::OnsigItemCheckStateChange);
    m_table->setAlternatingRowColors(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setColumnWidth(0, 50);
    // Columns 1 to 9 run from the name to the row actions; column 0 holds just the check box and
    // is narrower.
    for (int column = 1; column <= 9; ++column)
        m_table->setColumnWidth(column, kColumnWidth);
    FixedColumns::Apply(m_table, FixedColumns::Table::FaceList);

    // The page starts with the table. Only one of the two views is shown at a time, and
    // GetSelectedPics relies on that to know which ticks count.
    m_thumbs->hide();
    m_thumbs->setIconSize(QSize(135, 260));
    m_thumbs->setResizeMode(QListView::Adjust);
    m_thumbs->setViewMode(QListView::IconMode);
    m_thumbs->setMovement(QListView::Static);
    m_thumbs->setSpacing(6);
    // The manager works on the same models as the page, so the table, the tree and the thumbnails
    // speak of the same pictures and databases.
    m_manager = new FacePictureListManager(m_thumbs, m_tableModel, m_treeModel, this);
    connect(m_manager, &FacePictureListManager::updateFaceList, this, &FaceListWidget::RefreshPics);
    connect(m_manager, &FacePictureListManager::thumbCheckChanged, this,
            &FaceListWidget::SetSelectionButtons);
    // built after the devices were loaded (the face module page opens later): no initial-data hook comes
    if (JXCGlobalLoadedCategories().count(kCategoryDevices))
        QTimer::singleShot(0, this, [this] { LoadDeviceList(); });
}

// Defined here because deleting the form through its unique_ptr needs the full type from the
// generated header.
FaceListWidget::~FaceListWidget() = default;

// Creates the form, keeps short pointers to its widgets and sets texts and icons. The pointers are
// valid only after setupUi, and the form owns the widgets.
void FaceListWidget::BuildForm()
{
    // the form's slots named after its objects are connected by setupUi
    m_ui->setupUi(this);
    m_left = m_ui->widget_left;
    m_devices = m_ui->comboBox_dev;
    m_tree = m_ui->treeView;
    m_showOrHide = m_ui->btnShowOrHide;
    m_name = m_ui->lineEdit_name;
    m_idNumber = m_ui->lineEdit_IDNo;
    m_state = m_ui->comboBoxModeStatus;
    m_perPage = m_ui->cbBox_perpageNum;
    m_search = m_ui->btnSearch;
    m_reset = m_ui->btnReset;
    m_add = m_ui->btnAdd;
    m_delete = m_ui->btnDelete;
    m_copyTo = m_ui->btnCopyTo;
    m_modeling = m_ui->btnModeling;
    m_import = m_ui->btnImport;
    m_export = m_ui->btnExport;
    m_template = m_ui->btnDownTemplate;
    m_listView = m_ui->toolButton_list;
    m_picView = m_ui->toolButton_pic;
    m_table = m_ui->tableView;
    m_thumbs = m_ui->listWidget;
    m_totalLabel = m_ui->label_TotalCount;
    m_prePage = m_ui->btnPrePage;
    m_currentPage = m_ui->label_currentPage;
    m_nextPage = m_ui->btnNextPage;
    m_pageEdit = m_ui->lineEdit_PageNum;

    const struct
    {
        QLabel* label;
        const char* key;
    } labels[] = {{m_ui->label_leftTitle, "K6842_FaceDatabase"}, {m_ui->label_name, "K6841_Name"},
                  {m_ui->label_IDNo, "K6850_CertificateNumber"}, {m_ui->label_status, "K6956_ModelingState"},
                  {m_ui->label_goto, "K1981_ButtonGoJump"},      {m_ui->label_page, "K6961_Page"}};
    for (const auto& text : labels)
        text.label->setText(FaceTr(text.key));
    const struct
    {
        QPushButton* button;
        const char* key;
    } buttons[] = {{m_search, "K8025_Search"},
                   {m_reset, "K0827_PanelRestore"},
                   {m_add, "K0007_Add"},
                   {m_delete, "K0008_Delete"},
                   {m_copyTo, "K0640_CopyTo"},
                   {m_modeling, "K6959_Modeling"},
                   {m_import, "K0604_Import"},
                   {m_export, "K3723_Export"},
                   {m_template, "K9698_ANPR_DownloadTemplate"}};
    for (const auto& text : buttons)
        text.button->setText(FaceTr(text.key));
    m_totalLabel->setText(FaceTr("K4104_PgTotal").arg(0));

    FacePageFrame::SetFoldArrow(m_showOrHide, false);
    m_listView->setIcon(QIcon(QStringLiteral(":res/default/image/face/list.png")));
    m_picView->setIcon(QIcon(QStringLiteral(":res/default/image/face/thumbs.png")));
    m_prePage->setIcon(QIcon(QStringLiteral(":res/default/image/face/page_previous.png")));
    m_nextPage->setIcon(QIcon(QStringLiteral(":res/default/image/face/page_next.png")));
    // The number beside each text is what a search sends as the modelling state: -1 puts no limit
    // on it, and choosing the failed entry sends 2.
    m_state->addItem(FaceTr("K0019_All"), -1);
    m_state->addItem(FaceTr("K6965_Unmodeled"), 0);
    m_state->addItem(FaceTr("K6964_ModelingSuccess"), 1);
    m_state->addItem(FaceTr("K6966_ModelingFail"), 2);
    // the page size is fixed at 20: the box of sizes stays hidden (and filled quietly, as setupUi connected
    // its slot already)
    const QSignalBlocker quiet(m_perPage);
    for (int size = 1; size <= kPageSizes; ++size)
        m_perPage->addItem(QStringLiteral("%1per page").arg(size));
    m_perPage->hide();
    // Lets only digits in, though an empty text passes too; whether the number is a usable page is
    // decided in TypedPage.
    m_pageEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pageEdit));
    // named without its signal, it is the one slot of the form connected by hand
    connect(m_showOrHide, &QToolButton::clicked, this, &FaceListWidget::on_btnShowOrHide);
}

// Covers the nine action buttons. Paging, the view buttons and the device box are not touched.
void FaceListWidget::SetButtonsEnabled(bool enabled)
{
    for (QPushButton* button :
         {m_add, m_delete, m_copyTo, m_modeling, m_import, m_export, m_template, m_search, m_reset})
        button->setEnabled(enabled);
}

int FaceListWidget::OnDataInitEvent(VMSAppEvent* event)
{
    LoadDeviceList();
    return JXCDispatcher::OnDataInitEvent(event);
}

// Follows a single device's change without loading the whole list again. Events of other or of
// several categories answer 0 and change nothing; a missing event or data that is no device
// answers -1.
int FaceListWidget::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    if (event->GetCategories().size() != 1 || event->GetCategory() != kCategoryDevices)
        return 0;
    const auto* device = dynamic_cast<const IVMSDataDEV*>(event->GetData());
    if (!device)
        return -1;
    // the change alone: the device shown, its databases and pictures stay as they are
    const int item = m_devices->findData(device->GetID());
    // The rules decide from four facts: the kind of operation, whether the event carries an
    // object, whether the device should be offered, and whether the box already lists it.
    switch (FacePictureRules::DeviceChange(event->GetOperation(), event->GetObject() != nullptr,
                                           Offered(device), item >= 0)) {
    // Added at the end, not in id order as after a full load. In an empty box the first entry
    // becomes the current one, and the box's slot then loads it.
    case FacePictureRules::DeviceListChange::Append:
        m_devices->addItem(device->GetName(), device->GetID());
        break;
    // RebuildTree takes the device's title from m_deviceName, so a rename of the shown device must
    // reach it too; the tree picks it up at its next rebuild.
    case FacePictureRules::DeviceListChange::Rename:
        m_devices->setItemText(item, device->GetName());
        if (item == m_devices->currentIndex())
            m_deviceName = device->GetName();
        break;
    // When the shown device goes, the box moves to another entry or to none, and its slot loads or
    // empties the page.
    case FacePictureRules::DeviceListChange::Remove:
        m_devices->removeItem(item);
        break;
    case FacePictureRules::DeviceListChange::Keep:
        break;
    }
    return 0;
}

// Only the tree is emptied here; the box is filled anew when LoadDeviceList runs.
int FaceListWidget::OnDataResetEvent(VMSAppEvent* event)
{
    m_treeModel->ClearAll();
    return JXCDispatcher::OnDataResetEvent(event);
}

// Gathers the devices in the background, then filters them by rights and shows them in the answer.
// The map is shared because both functions outlive this call, and it sorts by id, so the box
// starts with the lowest one.
void FaceListWidget::LoadDeviceList()
{
    // read on the thread pool: the store may wait; the rights are the GUI thread's to read
    JXCHandle server = DevicesStatusServices::Server();
    auto found = std::make_shared<QMap<uint32_t, QString>>();
    ++m_deviceReads;
    FaceBusy::Run(
        nullptr, this,
        [server, found] {
            RefPtr<IVMSList> all(IVMSList::CreateObject());
            // The answer ignores this code: without a server the map stays empty, and the page
            // shows no device.
            if (!server)
                return -1;
            JXCBatchGetDev(server, all.get());
            for (int i = 0; i < all->GetCount(); ++i) {
                // Entries that are no devices, the two server types and devices without face lists
                // are passed over.
                const auto* device = dynamic_cast<const IVMSDataDEV*>(all->At(i));
                if (device && device->GetType() != kTypeRecordServer &&
                    device->GetType() != kTypeEventServer && device->IsSupport(kAbilityFaceLists))
                    found->insert(device->GetID(), device->GetName());
            }
            return 0;
        },
        [this, found](int) {
            --m_deviceReads;
            QMap<uint32_t, QString> devices;
            for (auto it = found->constBegin(); it != found->constEnd(); ++it) {
                if (FaceRights::MayManage(it.key()))
                    devices.insert(it.key(), it.value());
            }
            ShowDeviceList(devices);
        });
}

void FaceListWidget::ShowDeviceList(const QMap<uint32_t, QString>& devices)
{
    // the box is filled anew: its first device becomes the shown one and loads
    QSignalBlocker block(m_devices);
    m_devices->clear();
    for (auto it = devices.constBegin(); it != devices.constEnd(); ++it)
        m_devices->addItem(it.value(), it.key());
    // With no device the index is -1, which the slot below takes as the order to empty the page.
    m_devices->setCurrentIndex(m_devices->count() > 0 ? 0 : -1);
    block.unblock();
    // Called by hand since the box was silent while it was filled. That way the page loads once,
    // and not for each step of the filling.
    on_comboBox_dev_currentIndexChanged(m_devices->currentIndex());
}

// Runs calls in a session with the shown device and hands its result to answer. Both functions are
// kept beyond this call, so they must capture by value or through shared pointers, not references
// to locals. Without a cover the whole page is passed as the one to cover.
void FaceListWidget::RunOnDevice(std::function<int(JXCGIHANDLE)> calls, std::function<void(int)> answer,
                                 QWidget* cover)
{
    // Copied now, so a switch of device while the call waits cannot send it to the new one.
    const QString url = m_cgiUrl;
    ++m_pending;
    FaceBusy::Run(
        cover ? cover : this, this, [url, calls] { return FaceBusy::WithSession(url, calls); },
        [this, answer](int result) {
            // Counted down before the answer runs, as an answer may itself start the next call,
            // like the one after copying pictures.
            --m_pending;
            if (answer)
                answer(result);
        });
}

// Resets everything that belongs to the former device and then loads the new one. ReloadDevice and
// ShowDeviceList use it too, so each of them also closes the open database. An index below 0 means
// no device.
void FaceListWidget::on_comboBox_dev_currentIndexChanged(int index)
{
    // a switch forgets the other device's pictures: no later action may send their ids here
    m_tableModel->Clear();
    m_manager->Clear();
    m_treeModel->ClearAll();
    m_treeModel->SetCurrentFaceList(-1);
    m_treeModel->SetCurrentDevice(-1);
    m_lists.clear();
    // Otherwise a failed query on the new device would bring back the old device's last page.
    m_lastResult.reset();
    m_total = 0;
    m_pageNumber = 1;
    m_conditions = Conditions();
    m_totalLabel->setText(FaceTr("K4104_PgTotal").arg(0));
    m_currentPage->setText(QStringLiteral("1"));
    SetSelectionButtons();
    // Makes answers still on their way outdated. It must happen before the load below, which
    // stamps its own answer with the new number.
    ++m_loadSerial;
    if (index < 0) {
        m_deviceId = 0;
        m_cgiUrl.clear();
        m_deviceName.clear();
        return;
    }
    m_deviceName = m_devices->itemText(index);
    GetCurrentDevFaceList(m_devices->itemData(index).toInt());
}

// Finds the address of the device and asks it for its databases. If the device cannot be read the
// address is empty, and the tree ends up with the device alone.
int FaceListWidget::GetCurrentDevFaceList(int deviceId)
{
    m_deviceId = static_cast<uint32_t>(deviceId);
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    m_cgiUrl = JXCGetDev(DevicesStatusServices::Server(), m_deviceId, device.get()) == 0
                   ? DevicesStatusServices::CgiUrl(device.get())
                   : QString();
    m_manager->SetCgiHandle(m_cgiUrl);
    auto lists = std::make_shared<std::vector<FaceListInfo>>();
    // UpdateDevFaceList reads the lists from here. The next load replaces the pointer, while the
    // running call keeps its own share of the old one.
    m_fetchedLists = lists;
    const int serial = m_loadSerial;
    RunOnDevice([lists](JXCGIHANDLE handle) { return JXCGIGetFaceList(handle, *lists); },
                [this, serial](int) {
                    // an unreachable device still shows its item, with no database under it
                    if (serial == m_loadSerial)
                        UpdateDevFaceList(0);
                    emit sigLoaded();
                },
                m_tree);
    return 0;
}

// Takes over the fetched databases and shows them. A result other than 0 leaves the tree empty and
// m_lists unchanged.
int FaceListWidget::UpdateDevFaceList(int result)
{
    m_treeModel->ClearAll();
    if (result != 0)
        return result;
    m_lists = m_fetchedLists ? *m_fetchedLists : std::vector<FaceListInfo>();
    RebuildTree();
    return 0;
}

// Builds the tree again from m_deviceName and m_lists, which must be up to date before the call.
void FaceListWidget::RebuildTree()
{
    const QModelIndex current = m_tree->currentIndex();
    // Rebuilding destroys the items, so the selected database is remembered by its row number; -1
    // stands for no selection or the device item. The selection returns to the same row, whichever
    // database is there now.
    const int row = current.isValid() && current.parent().isValid() ? current.row() : -1;
    m_treeModel->ClearAll();
    m_treeModel->SetDevice(m_deviceName, m_lists);
    m_tree->expandAll();
    if (row >= 0)
        m_tree->setCurrentIndex(m_treeModel->index(row, 0, m_treeModel->index(0, 0)));
}

void FaceListWidget::ReloadDevice()
{
    if (m_devices->currentIndex() >= 0)
        on_comboBox_dev_currentIndexChanged(m_devices->currentIndex());
}

// Opens a database at page 1 without conditions; the device item is ignored. From here on the tree
// model's current device and database tell the other actions where to work.
void FaceListWidget::OnTreeItemDoubleClicked(const QModelIndex& index)
{
    if (!index.isValid() || !index.parent().isValid())
        return;
    m_pageNumber = 1;
    m_conditions = Conditions();
    m_treeModel->SetCurrentDevice(m_devices->currentData().toUInt());
    m_treeModel->SetCurrentFaceList(index.data(FaceListTreeModel::kIdRole).toInt());
    RefreshPics();
}

// Sorts the click by item and icon position, in the order set by TreeItemDelegate::GetIndexAction.
// The device's only icon adds a database.
void FaceListWidget::OnTreeAction(QAbstractItemView*, const QModelIndex& index, int action)
{
    if (!index.isValid())
        return;
    if (!index.parent().isValid()) {
        if (action == 0)
            CreateFaceList();
        return;
    }
    const int32_t id = index.data(FaceListTreeModel::kIdRole).toInt();
    if (action == 0)
        DeleteFaceList(id);
    else if (action == 1)
        EditFaceList(id);
    else if (action == 2)
        SwitchAutoImport(id, !index.data(FaceListTreeModel::kAutoImportRole).toBool());
}

void FaceListWidget::CreateFaceList()
{
    // The dialog opens in another mode when the device already has a dynamic database.
    const bool dynamic =
        std::any_of(m_lists.begin(), m_lists.end(), [](const FaceListInfo& info) { return info.dynamic; });
    AddFaceList dialog(dynamic ? AddFaceList::kAddBesideDynamic : AddFaceList::kAdd, this);
    if (dialog.exec() != 1)
        return;
    // Shared by the call and its answer, as the dialog and this function are gone by the time they
    // run.
    auto info = std::make_shared<FaceListInfo>();
    dialog.GetFaceListInfo(*info);
    RunOnDevice([info](JXCGIHANDLE handle) { return JXCGIAddFaceList(handle, *info); },
                [this, info](int result) {
                    if (result != 0) {
                        ZODUD::MessageBox::Warning(this, FaceTr("K4705_Message"),
                                                   FaceTr("add face list failed"));
                        return;
                    }
                    m_treeModel->InsertFaceList(*info);
                    // m_lists has to follow the tree: RebuildTree and the copy dialog use it, and
                    // without this the new database would vanish from the tree at a rebuild from
                    // the old lists.
                    m_lists.push_back(*info);
                    emit sigLoaded();
                });
}

void FaceListWidget::DeleteFaceList(int32_t id)
{
    RunOnDevice([id](JXCGIHANDLE handle) { return JXCGIDelFaceList(handle, {id}); },
                [this, id](int result) {
                    if (result != 0)
                        return;
                    m_treeModel->RemoveFaceList(id);
                    const auto found = std::find_if(m_lists.begin(), m_lists.end(),
                                                    [id](const FaceListInfo& info) { return info.id == id; });
                    if (found != m_lists.end())
                        m_lists.erase(found);
                    // the open database went with it: its pictures are no longer there to act on
                    if (m_treeModel->GetCurrentFaceList() == id) {
                        // Dropped with the open database, or a later failed query would show its
                        // pictures again.
                        m_lastResult.reset();
                        m_treeModel->SetCurrentFaceList(-1);
                        m_treeModel->SetCurrentDevice(-1);
                        m_tableModel->Clear();
                        m_manager->Clear();
                        SetSelectionButtons();
                    }
                    emit sigLoaded();
                });
}

// Starts from the stored record and lets the dialog write its values into it. The tree and m_lists
// change only after the device has accepted them.
void FaceListWidget::EditFaceList(int32_t id)
{
    auto info = std::make_shared<FaceListInfo>();
    m_treeModel->GetFaceList(id, *info);
    AddFaceList dialog(AddFaceList::kModify, this);
    dialog.SetFaceListInfo(*info);
    if (dialog.exec() != 1)
        return;
    dialog.GetFaceListInfo(*info);
    RunOnDevice([info](JXCGIHANDLE handle) { return JXCGIModifyFaceList(handle, *info); },
                [this, info, id](int result) {
                    if (result == 0) {
                        m_treeModel->UpdateFaceList(id, *info);
                        // the copy dialog lists the databases by their names
                        for (FaceListInfo& list : m_lists) {
                            if (list.id == id)
                                list = *info;
                        }
                    }
                    emit sigLoaded();
                });
}

// Sends the whole stored record with only this flag changed. The icon follows the item's flag, so
// it switches only when the device has accepted the change.
void FaceListWidget::SwitchAutoImport(int32_t id, bool on)
{
    auto info = std::make_shared<FaceListInfo>();
    m_treeModel->GetFaceList(id, *info);
    info->autoImport = on;
    RunOnDevice([info](JXCGIHANDLE handle) { return JXCGIModifyFaceList(handle, *info); },
                [this, info, id](int result) {
                    if (result == 0) {
                        m_treeModel->UpdateFaceList(id, *info);
                        // the copy dialog lists the databases by their names
                        for (FaceListInfo& list : m_lists) {
                            if (list.id == id)
                                list = *info;
                        }
                    }
                    emit sigLoaded();
                });
}

// Repeats the last search with its page number. Text typed into the form since then has no effect
// until the search button is pressed.
void FaceListWidget::RefreshPics()
{
    StartSearchPics(m_conditions);
}

void FaceListWidget::on_btnSearch_clicked()
{
    Conditions conditions;
    conditions.name = m_name->text();
    conditions.idNumber = m_idNumber->text();
    conditions.state = m_state->currentData().toInt();
    // Kept so that paging and refreshing repeat this search and not the form's current text.
    m_conditions = conditions;
    // a new search shows its own first page: page 3 of a search that finds one page would show nothing
    m_pageNumber = 1;
    StartSearchPics(conditions);
}

void FaceListWidget::on_btnReset_clicked()
{
    m_name->clear();
    m_idNumber->clear();
    // Entry 0 is the one for all states.
    m_state->setCurrentIndex(0);
    m_conditions = Conditions();
    RefreshPics();
}

// Empties both views and asks the device for one page of the current database. Clearing at once
// also drops the selection, so no action can work on pictures of the former page while the answer
// is awaited.
void FaceListWidget::StartSearchPics(const Conditions& conditions)
{
    m_manager->Clear();
    m_tableModel->Clear(true);
    SetSelectionButtons();
    auto result = std::make_shared<SearchResult>();
    result->serial = m_loadSerial;
    // Each search takes a new number, so if a user pages quickly only the last answer is shown.
    result->query = ++m_querySerial;
    FacePicQueryCond cond;
    cond.faceListId = m_treeModel->GetCurrentFaceList();
    cond.name = conditions.name.toStdString();
    cond.idNumber = conditions.idNumber.toStdString();
    cond.modelState = conditions.state;
    FacePicPageRequest request;
    // The first picture counts from 0: with 20 on a page, page 3 starts at (3 - 1) * 20 = 40.
    request.first = (m_pageNumber - 1) * FacePictureRules::kPageSize;
    request.count = FacePictureRules::kPageSize;
    // Mutable because SearchPics writes the query handle into cond and request, which are the
    // function's own copies.
    RunOnDevice([result, cond,
                 request](JXCGIHANDLE handle) mutable { return SearchPics(handle, cond, request, *result); },
                [this, result](int code) {
                    // OnSearchPicsEnd takes the answer from this member; it is released right
                    // after, and only m_lastResult may keep it longer.
                    m_answer = result;
                    OnSearchPicsEnd(code);
                    m_answer.reset();
                    emit sigLoaded();
                });
}

// Runs in the background and touches only its arguments. The query is opened first, since the page
// is read through the handle this gives. It returns 0 even when a step fails: the codes are in
// result, so a nonzero code in the answer speaks of the session itself.
int FaceListWidget::SearchPics(JXCGIHANDLE handle, FacePicQueryCond& cond, FacePicPageRequest& request,
                               SearchResult& result)
{
    result.queryCode = JXCGIGetHandleForPictureQuery(handle, cond);
    if (result.queryCode != 0)
        return 0;
    request.queryHandle = cond.queryHandle;
    result.pageCode = JXCGIQueryPictureByHandle(handle, request, result.page);
    // fresh picture counts for the tree
    if (result.pageCode == 0)
        result.listsFresh = JXCGIGetFaceList(handle, result.lists) == 0;
    return 0;
}

// Shows a search's answer and returns 0 if pictures were shown, otherwise -1. A failed session or
// an outdated answer changes nothing on the page.
int FaceListWidget::OnSearchPicsEnd(int result)
{
    const std::shared_ptr<SearchResult> answer = m_answer;
    if (result != 0 || !answer || answer->serial != m_loadSerial || answer->query != m_querySerial)
        return -1;
    if (answer->listsFresh)
        m_lists = answer->lists;
    RebuildTree();
    // The first answered search enables these; the buttons that need ticked pictures are set at
    // the end.
    for (QPushButton* button : {m_add, m_import, m_template, m_search, m_reset})
        button->setEnabled(true);
    int shown = -1;
    if (answer->queryCode != 0) {
        // the query did not open: the last page shown comes back
        if (m_lastResult)
            shown = ShowPictures(*m_lastResult);
    } else if (answer->pageCode == 0) {
        // Only a page that was really read becomes the one to fall back on. If the query opened
        // but the page failed, the views stay empty.
        m_lastResult = answer;
        shown = ShowPictures(*answer);
    }
    SetSelectionButtons();
    return shown;
}

// Fills the table and the thumbnails from the same pictures, so both views show the same page
// whichever is visible.
int FaceListWidget::ShowPictures(const SearchResult& result)
{
    // an empty page leaves the paging labels as they were
    if (result.page.pictures.empty())
        return -1;
    RefPtr<IVMSList> rows(IVMSList::CreateObject());
    for (const FacePictureInfo& info : result.page.pictures) {
        RefPtr<IVMSDataFacePic> row(IVMSDataFacePic::CreateObject());
        // The row copies the picture's bytes and does not depend on the result afterwards.
        row->SetInfo(info);
        rows->Add(row.get());
        m_manager->AddPicture(info);
    }
    m_tableModel->SetupModelData(rows.get());
    m_total = result.page.total;
    // m_total counts pictures while the label shows pages, hence the conversion.
    m_totalLabel->setText(FaceTr("K4104_PgTotal").arg(FacePictureRules::PageCount(m_total)));
    m_currentPage->setText(QString::number(m_pageNumber));
    m_pageEdit->setText(QString::number(m_pageNumber));
    return 0;
}

void FaceListWidget::on_btnPrePage_clicked()
{
    if (m_pageNumber > 1) {
        --m_pageNumber;
        RefreshPics();
    }
}

void FaceListWidget::on_btnNextPage_clicked()
{
    // The limit comes from the total of the last page shown; with a total of 0 there is no next
    // page.
    if (m_pageNumber < FacePictureRules::PageCount(m_total)) {
        ++m_pageNumber;
        RefreshPics();
    }
}

void FaceListWidget::on_lineEdit_PageNum_returnPressed()
{
    // A negative answer means that the text names no page to go to, and the page stays.
    const int page = FacePictureRules::TypedPage(m_pageEdit->text(), FacePictureRules::PageCount(m_total));
    if (page < 0)
        return;
    // Shows the page number really used, which also tidies a text with leading zeros.
    m_pageEdit->setText(QString::number(page));
    m_pageNumber = page;
    RefreshPics();
}

// The page size does not follow the hidden box, so a change in it has no effect.
void FaceListWidget::on_cbBox_perpageNum_currentIndexChanged(int) {}

void FaceListWidget::on_toolButton_list_clicked()
{
    m_listView->setChecked(true);
    m_thumbs->hide();
    m_table->show();
    // Each view has its own ticks, so the buttons must follow the view that is now visible.
    SetSelectionButtons();
}

void FaceListWidget::on_toolButton_pic_clicked()
{
    m_picView->setChecked(true);
    m_table->hide();
    m_thumbs->show();
    SetSelectionButtons();
}

void FaceListWidget::on_btnShowOrHide()
{
    FacePageFrame::Toggle(m_left, m_showOrHide);
}

// Appends the ticked pictures of the visible view. The pointers lead into the views' own records,
// so use them before the next search or removal clears those.
void FaceListWidget::GetSelectedPics(std::vector<const FacePictureInfo*>& pictures) const
{
    // Asks about visibility within this page, so the right view is found even while the page
    // itself is hidden.
    if (m_thumbs->isVisibleTo(this)) {
        for (int row = m_thumbs->count() - 1; row >= 0; --row) {
            FacePictureWidget* thumb = m_manager->Thumb(row);
            if (thumb && thumb->IsChecked())
                pictures.push_back(thumb->GetInfo());
        }
    } else if (m_table->isVisibleTo(this)) {
        for (int row = 0; row < m_tableModel->GetRowCount(); ++row) {
            auto* record = dynamic_cast<IVMSDataFacePic*>(m_tableModel->GetRowData(row));
            if (record && m_tableModel->IsRowChecked(row))
                pictures.push_back(record->GetInfo());
        }
    }
}

// Copies out plain ids, which background calls can hold after the rows are gone.
std::vector<int32_t> FaceListWidget::SelectedIds() const
{
    std::vector<const FacePictureInfo*> pictures;
    GetSelectedPics(pictures);
    std::vector<int32_t> ids;
    for (const FacePictureInfo* info : pictures)
        ids.push_back(info->id);
    return ids;
}

void FaceListWidget::OnHeaderCheckChange(bool checked)
{
    m_tableModel->SetAllItemCheckState(checked);
    SetSelectionButtons();
}

// After a single tick the header box is worked out again from the number of ticked rows and of all
// rows.
void FaceListWidget::OnsigItemCheckStateChange(QAbstractItemView*, const QModelIndex&)
{
    m_header->setChecked(
        FacePictureRules::HeaderState(m_tableModel->GetDetailCheckedCount(), m_tableModel->GetRowCount()));
    SetSelectionButtons();
}

// Deleting, exporting, copying and modelling need at least one ticked picture. Call it after any
// change of the ticks, the rows or the visible view.
void FaceListWidget::SetSelectionButtons()
{
    const bool any = !SelectedIds().empty();
    for (QPushButton* button : {m_delete, m_export, m_copyTo, m_modeling})
        button->setEnabled(any);
}

// The position follows FaceListDelegate::RowActions. Both actions work on the clicked row alone,
// whatever is ticked.
void FaceListWidget::OnTableAction(QAbstractItemView*, const QModelIndex& index, int action)
{
    if (action == 0)
        ModifyPicture(index.row());
    else if (action == 1)
        RemovePicture(index.row());
}

void FaceListWidget::on_btnAdd_clicked()
{
    // The current device is -1 until a database has been opened, so this also makes sure that
    // there is a database to add to.
    if (m_treeModel->GetCurrentDevice() < 0) {
        ZODUD::MessageBox::Warning(this, FaceTr("K4705_Message"), FaceTr("Please select a face list"));
        return;
    }
    AddFaceWidget editor(this, AddFaceWidget::kAdd);
    editor.SetDeviceId(static_cast<uint32_t>(m_treeModel->GetCurrentDevice()));
    editor.SetFaceListId(m_treeModel->GetCurrentFaceList());
    if (editor.exec() == 1)
        RefreshPics();
}

// Opens the editor with the row's data; only an accepted edit searches again, on the same page and
// with the same conditions.
void FaceListWidget::ModifyPicture(int row)
{
    auto* record = dynamic_cast<IVMSDataFacePic*>(m_tableModel->GetRowData(row));
    if (!record)
        return;
    AddFaceWidget editor(this, AddFaceWidget::kEdit);
    editor.FillFromPicture(*record->GetInfo());
    editor.SetDeviceId(static_cast<uint32_t>(m_treeModel->GetCurrentDevice()));
    editor.SetFaceListId(m_treeModel->GetCurrentFaceList());
    if (editor.exec() == 1)
        RefreshPics();
}

void FaceListWidget::RemovePicture(int row)
{
    auto* record = dynamic_cast<IVMSDataFacePic*>(m_tableModel->GetRowData(row));
    if (!record)
        return;
    if (ZODUD::MessageBox::Question(this, FaceTr("K4705_Message"), FaceTr("K10191_DeletePicNote")) !=
        QMessageBox::Ok)
        return;
    // The answer gets the id and not the row number, since rows may have moved or been replaced by
    // then.
    const int32_t id = record->GetPicId();
    RunOnDevice([id](JXCGIHANDLE handle) { return JXCGIDelFacePicture(handle, {id}); },
                [this, id](int result) {
                    if (result != 0) {
                        ZODUD::MessageBox::Warning(this, FaceTr("K4705_Message"), FaceTr("K0515_DeleteFail"));
                        return;
                    }
                    // Looks the picture up again by its id. If a new search has taken it off the
                    // table, no row is removed.
                    for (int i = 0; i < m_tableModel->GetRowCount(); ++i) {
                        auto* row = dynamic_cast<IVMSDataFacePic*>(m_tableModel->GetRowData(i));
                        if (row && row->GetPicId() == id) {
                            m_tableModel->RemoveRow(i);
                            break;
                        }
                    }
                    m_manager->RemovePicture(id);
                    SetSelectionButtons();
                    ZODUD::MessageBox::Information(this, FaceTr("K4705_Message"),
                                                   FaceTr("K10192_DeleteSuccessfully"));
                });
}

void FaceListWidget::on_btnDelete_clicked()
{
    if (ZODUD::MessageBox::Question(this, FaceTr("K4705_Message"), FaceTr("K10191_DeletePicNote")) !=
        QMessageBox::Ok)
        return;
    const std::vector<int32_t> ids = SelectedIds();
    if (ids.empty())
        return;
    RunOnDevice([ids](JXCGIHANDLE handle) { return JXCGIDelFacePicture(handle, ids); },
                [this](int result) {
                    if (result != 0) {
                        ZODUD::MessageBox::Warning(this, FaceTr("K4705_Message"), FaceTr("K0515_DeleteFail"));
                        return;
                    }
                    // Searches the page again and does not just take rows out, so pictures from
                    // the next page move up into the gap.
                    RefreshPics();
                    ZODUD::MessageBox::Information(this, FaceTr("K4705_Message"),
                                                   FaceTr("K10192_DeleteSuccessfully"));
                });
}

void FaceListWidget::on_btnModeling_clicked()
{
    // The ids are fixed here; ticks changed during the call have no effect on it.
    const std::vector<int32_t> ids = SelectedIds();
    if (ids.empty())
        return;
    RunOnDevice([ids](JXCGIHANDLE handle) { return JXCGIManualModel(handle, ids); },
                [this](int result) {
                    if (result != 0) {
                        ZODUD::MessageBox::Information(this, FaceTr("K4705_Message"),
                                                       FaceTr("K6966_ModelingFail"));
                        return;
                    }
                    // The modelling state is a column of the table, so the page is read again to
                    // show the new states.
                    RefreshPics();
                });
}

// Copies the ticked pictures into other databases of the same device. The dialog receives only
// this device, with the databases from m_lists.
void FaceListWidget::on_btnCopyTo_clicked()
{
    const std::vector<int32_t> ids = SelectedIds();
    if (ids.empty())
        return;
    FaceCopyto dialog(this);
    dialog.AddDevice(m_devices->currentText(), m_devices->currentData().toUInt(), m_lists);
    if (dialog.exec() != 1)
        return;
    std::map<uint32_t, std::vector<uint32_t>> checked;
    dialog.GetCheckedFaceLists(checked);
    if (checked.empty())
        return;
    std::vector<int32_t> targets;
    // A device missing from the map yields an empty list here, and the check below then ends the
    // copy.
    for (const uint32_t list : checked[m_devices->currentData().toUInt()])
        targets.push_back(static_cast<int32_t>(list));
    if (targets.empty())
        return;
    const int32_t source = m_treeModel->GetCurrentFaceList();
    RunOnDevice(
        [ids, targets, source](JXCGIHANDLE handle) {
            FacePicQueryCond cond;
            cond.faceListId = source;
            // The copy call needs a query handle on the source database, so one is opened in the
            // same session. If that fails, its code goes to the answer and is reported as a failed
            // save.
            const int query = JXCGIGetHandleForPictureQuery(handle, cond);
            if (query != 0)
                return query;
            return JXCGICopytToForPicture(handle, cond.queryHandle, source, targets, ids);
        },
        [this](int result) {
            if (result != 0) {
                ZODUD::MessageBox::Warning(this, QString(), FaceTr("K0645_SaveFailed"));
                return;
            }
            // the counts in the tree change; the pictures shown stay
            auto lists = std::make_shared<std::vector<FaceListInfo>>();
            RunOnDevice([lists](JXCGIHANDLE handle) { return JXCGIGetFaceList(handle, *lists); },
                        [this, lists](int code) {
                            // The copy itself has succeeded by now. If the counts cannot be read,
                            // the tree keeps the old ones and success is still reported.
                            if (code == 0) {
                                m_lists = *lists;
                                RebuildTree();
                            }
                            ZODUD::MessageBox::Information(this, QString(), FaceTr("K0646_SaveSuccess"));
                            emit sigLoaded();
                        });
        });
}

void FaceListWidget::on_btnImport_clicked()
{
    if (m_treeModel->GetCurrentFaceList() < 0) {
        ZODUD::MessageBox::Warning(this, FaceTr("K4705_Message"), FaceTr("Please select a face list"));
        return;
    }
    // Created on the heap because an import may still run after the dialog is closed;
    // DeleteWhenImportEnds leaves the deletion to the dialog.
    auto* dialog = new ImportFaceWidget(m_cgiUrl, m_treeModel->GetCurrentFaceList(), this);
    dialog->exec();
    // closed while it imports: the row on its way still lands, and the page asks again when it has
    if (dialog->IsImporting())
        connect(dialog, &ImportFaceWidget::sigImportFinished, this, &FaceListWidget::RefreshPics);
    dialog->DeleteWhenImportEnds();
    RefreshPics();
}

QString FaceListWidget::escapeCsvField(const QString& text) const
{
    return FacePictureRules::EscapeCsvField(text);
}

// Writes one csv line and one image file for each ticked picture into the chosen folder. An image
// that cannot be written does not stop the export; only the csv decides between success and
// failure.
void FaceListWidget::on_btnExport_clicked()
{
    std::vector<const FacePictureInfo*> pictures;
    GetSelectedPics(pictures);
    const QString folder = FileChoosers::ChooseFolderKeepingLinks(
        this, QCoreApplication::translate("FaceListWidget", "K8302_ExportSelect"), QDir::currentPath());
    if (folder.isEmpty())
        return;
    QDir target(folder);
    if (!target.mkpath(QStringLiteral("Image")))
        return;
    // A QSaveFile writes to a temporary file and replaces the target at commit, so a failed export
    // leaves an earlier csv as it was.
    QSaveFile csv(target.filePath(QStringLiteral("FacePicutre.csv")));
    // text mode: each line's line feed is the platform's line end
    if (!csv.open(QIODevice::WriteOnly | QIODevice::Text)) {
        ZODUD::MessageBox::Information(this, QString(), FaceTr("K9709_ANPR_Failed"));
        return;
    }
    csv.write(FacePictureRules::ExportTitles().join(QLatin1Char(',')).toUtf8() + '\n');
    // Collects the file names given so far, so two people of the same name do not overwrite each
    // other's image.
    QSet<QString> used;
    for (const FacePictureInfo* info : pictures) {
        const QString image =
            FacePictureRules::UniqueImageName(FacePictureRules::Text(info->name), info->id, used);
        QStringList values = FacePictureRules::ExportValues(*info, image);
        // Must happen before the join: an unescaped comma inside a name would split the value into
        // two columns.
        for (QString& value : values)
            value = escapeCsvField(value);
        csv.write(values.join(QLatin1Char(',')).toUtf8() + '\n');
        QFile picture(target.filePath(QStringLiteral("Image/") + image));
        if (picture.open(QIODevice::WriteOnly | QIODevice::Truncate) && info->picture &&
            info->pictureSize > 0)
            picture.write(reinterpret_cast<const char*>(info->picture), info->pictureSize);
    }
    // Also fails if one of the earlier writes failed, so those need no check of their own.
    if (!csv.commit()) {
        ZODUD::MessageBox::Information(this, QString(), FaceTr("K9709_ANPR_Failed"));
        return;
    }
    ZODUD::MessageBox::Information(this, QString(), FaceTr("K4715_ExportComplete"));
}

// Copies the template archive from the program's folder to a place the user picks. A cancelled
// dialog or a missing archive ends it without a message.
void FaceListWidget::on_btnDownTemplate_clicked()
{
    const QString source = QCoreApplication::applicationDirPath() + QStringLiteral("/Template.zip");
    const QString target =
        FileChoosers::ChooseSaveFile(this, FaceTr("K0009_Save"), QStringLiteral("Template.zip"), QString());
    if (target.isEmpty() || !QFile::exists(source))
        return;
    // the save dialog asked about an existing file already
    if (QFile::exists(target))
        QFile::remove(target);
    if (QFile::copy(source, target))
        ZODUD::MessageBox::Information(this, FaceTr("K4705_Message"), FaceTr("K2355_SaveSuccessfully"));
    else
        ZODUD::MessageBox::Warning(this, FaceTr("K4705_Message"), FaceTr("K0645_SaveFailed"));
}
