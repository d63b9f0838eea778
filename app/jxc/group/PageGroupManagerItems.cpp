// The group page's work on the items of a group: the item table and its row actions, deleting items,
// the import page, groups made from devices and item names read from the devices.
#include "group/PageGroupManager.h"

#include "ui_PageGroupManager.h"

#include "base/GroupRights.h"
#include "group/AlarmInItemEdit.h"
#include "group/ChannelNameRefresh.h"
#include "group/CreateGroupByDeviceDlg.h"
#include "group/GroupDataModel.h"
#include "group/GroupEdits.h"
#include "group/GroupRules.h"
#include "group/VideoItemEdit.h"

#include "base/VMSAppEvent.h"
#include "base/AppRequests.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataEVT.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/DeviceTreeView.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSPagedFilterModel.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QMenu>
#include <QStandardItem>
#include <QStandardItemModel>

#include <functional>

#include <vector>

namespace {
// Values of the action argument in OnsigActionTriggered. They must agree with what the item
// table's signal sends; a number outside these three is ignored there.
constexpr int kRowPreview = 0;
constexpr int kRowEdit = 1;
constexpr int kRowConfigure = 2;
constexpr int kListRecordRole = Qt::UserRole + 1; // 257: the item record of an imported-list row

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Callback given to the available-device tree together with the page as its context. The cast from
// void* adjusts nothing, and the page has several base classes, so the context must be passed as a
// PageGroupManager pointer and not as a pointer to one of its bases.
JXCServer* ServerOf(void* page)
{
    return static_cast<PageGroupManager*>(page)->GetServer();
}

bool IsDefault(const IVMSData* group)
{
    return group && group->GetID() == IVMSDataGRP::kDefaultGroupId;
}

// Unlike NotifyFail, both title and text are keys and are translated here. The callers pass level
// 1 for failures and 0 for success.
void Notify(const char* titleKey, const char* textKey, int level)
{
    ZODUD::NotifierManager::instance().notify(Tr(titleKey), Tr(textKey), level, "#");
}
} // namespace

// ---- Device state ---------------------------------------------------------------------------------------

int PageGroupManager::OnAppEvent(VMSAppEvent* event)
{
    m_online.Apply(event);
    return 0;
}

bool PageGroupManager::IsDeviceOnline(uint32_t deviceId) const
{
    return m_online.IsOnline(deviceId);
}

// ---- Item table
// ---------------------------------------------------------------------------------------------

IVMSDataGRPItem* PageGroupManager::RowItem(const QModelIndex& proxyIndex) const
{
    const QModelIndex source = m_filterModel->mapToSource(proxyIndex);
    return source.isValid() ? dynamic_cast<IVMSDataGRPItem*>(m_itemModel->GetRowData(source.row())) : nullptr;
}

// The header box sets the check state in the model in one go, then runs the handler for a single
// change so the header and buttons follow. The empty index is fine because that handler does not
// read it.
void PageGroupManager::GroupHeaderCheckChange(bool checkstate)
{
    m_itemModel->SetAllItemCheckState(checkstate);
    OnsigItemCheckStateChange(m_ui->tableWidgetGroupItem, QModelIndex());
}

// Recomputes everything from the model's count instead of from the changed row, so it serves a
// single click and the header box alike. With 3 of 10 rows checked both buttons are enabled; with
// 0 both are disabled.
void PageGroupManager::OnsigItemCheckStateChange(QAbstractItemView* table, const QModelIndex& index)
{
    const int checked = m_itemModel->GetDetailCheckedCount();
    m_itemHeader->setChecked(ZODUD::TableHeaderView::StateFor(checked, m_itemModel->GetRowCount()));
    m_ui->btnDeleteItem->setEnabled(checked > 0);
    m_ui->btnRefresh->setEnabled(checked > 0);
}

// Actions of other views are dropped, as are indexes that lead to no group item, so the three
// handlers below can count on a non-null item.
void PageGroupManager::OnsigActionTriggered(QAbstractItemView* table, const QModelIndex& index, int action)
{
    if (table != m_ui->tableWidgetGroupItem)
        return;
    IVMSDataGRPItem* item = RowItem(index);
    if (!item)
        return;
    switch (action) {
    case kRowPreview:
        PreviewItem(item);
        break;
    case kRowEdit:
        EditItem(item);
        break;
    case kRowConfigure:
        ConfigureItemDevice(item);
        break;
    default:
        break;
    }
}

// Checks the preview right first, then the device. A device the server cannot deliver is reported
// with the same offline text as one that is not online. The preview itself is opened by whoever
// handles the application-wide request signal.
void PageGroupManager::PreviewItem(IVMSDataGRPItem* item)
{
    if (!GroupRights::HoldsOnItem(GroupRights::kRightPreview, item)) {
        NotifyFail("K2356_Fail", Tr("K4755_ErrNoPri"));
        return;
    }
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    // The fetched record is not read further; what counts is whether the lookup succeeded.
    if (JXCGetDev(GetServer(), item->GetDevId(), device.get()) != 0 || !IsDeviceOnline(item->GetDevId())) {
        NotifyFail("K4505_Fail", Tr("K1005_DevOffline"));
        return;
    }
    emit AppRequests::Instance().sigOpenDevicePreview(this, item);
}

// Refusals come in a fixed order: channel index 0, missing preview right, device offline. Then the
// item type decides the way: a video item is handed with its group to its own editor, while for
// the other type the alarm editor delivers just a name, which is saved here.
void PageGroupManager::EditItem(IVMSDataGRPItem* item)
{
    if (item->GetChnIndex() == 0) {
        NotifyFail("K2356_Fail", Tr("K7043_ZeroChannelNotModify"));
        return;
    }
    if (!GroupRights::HoldsOnItem(GroupRights::kRightPreview, item)) {
        NotifyFail("K2356_Fail", Tr("K4755_ErrNoPri"));
        return;
    }
    if (!IsDeviceOnline(item->GetDevId())) {
        NotifyFail("K4505_Fail", Tr("K1005_DevOffline"));
        return;
    }
    IVMSDataGRP* group = NodeGroup(m_ui->treeViewGroup->currentIndex());
    if (!group)
        return;
    if (item->GetObjectID() == VMS_OBJ_GRP_VIDEO_ITEM) {
        // Both editors are created on first use, as children of the page, and reused afterwards;
        // SetItem loads the item to edit before each run.
        if (!m_videoEditor) {
            m_videoEditor = new VideoItemEdit(this);
            m_videoEditor->SetServer(m_server);
        }
        m_videoEditor->SetItem(group, item);
        m_videoEditor->exec(ZODUD::ShowModalWindow);
        return;
    }
    if (!m_alarmEditor)
        m_alarmEditor = new AlarmInItemEdit(this);
    m_alarmEditor->SetItem(item);
    // A dialog result other than 1 ends the edit with nothing sent.
    if (m_alarmEditor->exec(ZODUD::ShowModalWindow) != 1)
        return;
    RefPtr<IVMSDataGRP> copy = GroupEdits::CopyOf(group);
    // The item is looked up again in the copy by type and id, because the pointer from the table
    // belongs to the record on display, which must stay unchanged until the server's notice
    // arrives.
    IVMSDataGRPItem* target = copy->GetItem(item->GetObjectID(), item->GetID());
    if (!target)
        return;
    target->SetName(m_alarmEditor->GetName());
    if (JXCModifyGroup(GetServer(), copy.get()) != 0)
        Notify("K2356_Fail", "K0645_SaveFailed", 1);
    else
        Notify("K2354_Success", "K0646_SaveSuccess", 0);
}

// Asks for the remote configuration right on the device, not for a right on the item, and does not
// look at the online state.
void PageGroupManager::ConfigureItemDevice(IVMSDataGRPItem* item)
{
    if (!GroupRights::HoldsOnDevice(GroupRights::kRightRemoteConfig, item->GetDevId())) {
        NotifyFail("K2356_Fail", Tr("K4755_ErrNoPri"));
        return;
    }
    emit AppRequests::Instance().sigOpenRemoteConfiguration(this, static_cast<int>(item->GetDevId()));
}

void PageGroupManager::on_btnDeleteItem_clicked()
{
    IVMSDataGRP* group = NodeGroup(m_ui->treeViewGroup->currentIndex());
    if (!group)
        return;
    if (ZODUD::MessageBox::Warning(this, Tr("K0653_DeleteGroupItem"), Tr("K0655_DeleteGroupItemInfo"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    std::vector<const IVMSDataGRPItem*> checked;
    // Walks the item model and not the filter model, so a checked row hidden by the filter or
    // lying on another page is deleted too.
    for (int row = 0; row < m_itemModel->GetRowCount(); ++row) {
        if (m_itemModel->IsRowChecked(row))
            checked.push_back(dynamic_cast<const IVMSDataGRPItem*>(m_itemModel->GetRowData(row)));
    }
    // DeleteItems returns the modified copy with its counts. With 5 rows checked and 2 refused,
    // the operator is told about the missing rights and the copy is still sent; with 5 refused the
    // method stops before sending.
    const GroupEdits::Deletion deletion = GroupEdits::DeleteItems(group, checked);
    // Refusals are counted against the checked rows: with every checked row refused nothing is sent.
    if (deletion.refused > 0 && deletion.refused == deletion.checked) {
        NotifyFail("K2356_Fail", Tr("K4755_ErrNoPri"));
        return;
    }
    if (deletion.refused > 0)
        NotifyFail("K2356_Fail", Tr("K0215_TheresChannelNoAuth"));
    if (deletion.copy)
        JXCModifyGroup(GetServer(), deletion.copy.get());
}

// ---- Import page
// --------------------------------------------------------------------------------------------

void PageGroupManager::on_btnImport_clicked()
{
    OpenImportPage();
}

void PageGroupManager::on_btnImportGroup_clicked()
{
    OpenImportPage();
}

// Switches the right side to the import page. The default group takes no imports and is refused
// here and again in on_btnImportSelect_clicked. The total label and the channel filter belong to
// the item list, so they are hidden until on_btnCloseImport_clicked shows them again.
void PageGroupManager::OpenImportPage()
{
    const QModelIndex current = m_ui->treeViewGroup->currentIndex();
    if (NodeKind(current) == GroupRules::kNodeNone)
        return;
    if (IsDefault(NodeGroup(current))) {
        NotifyFail("K2356_Fail", Tr("K6928_DefaultGroupNotSupport"));
        return;
    }
    m_ui->stackedWidgetGroup->setCurrentWidget(m_ui->pageImport);
    m_ui->labelTotal->hide();
    m_ui->lineEditFilterChn->hide();
}

void PageGroupManager::on_btnCloseImport_clicked()
{
    m_ui->stackedWidgetGroup->setCurrentWidget(m_ui->pageItemList);
    m_ui->labelTotal->show();
    m_ui->lineEditFilterChn->show();
}

// Fills both halves of the import page for a node: the list of items the group already has, and
// the tree of devices to choose from. A group node lists video and alarm items together but offers
// no tree, showing the entry widget instead; a child node lists its own kind and gets the tree.
void PageGroupManager::PrepareImportPage(const QModelIndex& index)
{
    const int kind = NodeKind(index);
    IVMSDataGRP* group = NodeGroup(index);
    auto* imported = new QStandardItemModel(m_ui->listViewImported);
    const auto add = [imported](IVMSDataGRPItem* item) {
        auto* row = new QStandardItem(
            GroupRules::ItemDisplayName(item->GetName(), item->GetChnIndex(), Tr("K6060_ChannelZero")));
        // The row keeps the item's address as a plain number, which does not hold the item alive.
        // The list is valid only as long as the group record it was built from and must be rebuilt
        // when that record is replaced.
        row->setData(QVariant::fromValue<qint64>(reinterpret_cast<qintptr>(item)), kListRecordRole);
        row->setEditable(false);
        imported->appendRow(row);
    };
    if (group && kind != GroupRules::kNodeAlarmIn) {
        for (int i = 0; i < group->GetVideoItemCount(); ++i)
            add(group->GetVideoItemByIndex(i));
    }
    if (group && kind != GroupRules::kNodeVideo) {
        for (int i = 0; i < group->GetAlarmInItemCount(); ++i)
            add(group->GetAlarmInItemByIndex(i));
    }
    // setModel() does not delete the model it replaces, so the old one is removed here; otherwise
    // one would pile up under the list view with each call. deleteLater() leaves it in place until
    // control returns to the event loop.
    QAbstractItemModel* old = m_ui->listViewImported->model();
    m_ui->listViewImported->setModel(imported);
    if (old && old != imported)
        old->deleteLater();
    m_ui->labelImported->setText(kind == GroupRules::kNodeGroup   ? Tr("K0618_ImportedResource")
                                 : kind == GroupRules::kNodeVideo ? Tr("K0619_ImportedEncodeChn")
                                                                  : Tr("K0620_ImportedAlarmInChn"));
    m_ui->widgetNoData->setVisible(imported->rowCount() == 0);
    m_ui->listViewImported->setVisible(imported->rowCount() > 0);

    const bool groupNode = kind == GroupRules::kNodeGroup;
    m_ui->lineEditSearchAvailable->setVisible(!groupNode);
    m_ui->toolButtonSearch2->setVisible(!groupNode);
    m_ui->btnImportSelect->setVisible(!groupNode);
    m_ui->btnCollapse->setVisible(!groupNode);
    m_ui->widgetAvailableEntry->setVisible(groupNode);
    m_ui->widgetAvailableNoData->setVisible(false);
    DeviceTreeView* available = m_ui->treeViewAvailable;
    available->setVisible(!groupNode);
    if (groupNode || kind == GroupRules::kNodeNone)
        return;
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    JXCBatchGetDev(GetServer(), devices.get());
    // Record and event servers are taken out, as is anything that is not a device. The loop runs
    // from the end because removing an entry shifts the ones behind it; going forward would skip
    // the entry after each removal.
    for (int i = devices->GetCount() - 1; i >= 0; --i) {
        const auto* device = dynamic_cast<const IVMSDataDEV*>(devices->At(i));
        if (!device || device->GetType() == VMS_DEV_RECORD_SERVER ||
            device->GetType() == VMS_DEV_EVENT_SERVER)
            devices->DelAt(i);
    }
    // With no device left the tree is emptied as well as hidden, so entries of an earlier node
    // cannot be picked up by on_btnImportSelect_clicked.
    if (devices->GetCount() == 0) {
        available->clearModel();
        available->hide();
        m_ui->widgetAvailableNoData->show();
        return;
    }
    available->setItemType(kind == GroupRules::kNodeVideo ? VMSTreeView::KindVideo
                                                          : VMSTreeView::KindAlarmIn);
    available->setDefaultCheckState(Qt::Unchecked);
    available->setCheckable(true);
    available->setServer(&ServerOf, this);
    // The tree is given the group itself so that its present items can be left out of the choice.
    available->setExcludeItem(group);
    available->create(devices.get());
    // The search box keeps its text from node to node, so the filter has to be applied again to
    // the new content.
    available->filterItem(m_ui->lineEditSearchAvailable->text().trimmed());
}

// Goes from the current node to a child of the same group: 0 is the video node, 1 the alarm input
// node. If a child node is current, the step up to its parent comes first, so the buttons also
// switch between the two siblings.
void PageGroupManager::ShowChildNode(int child)
{
    GroupTreeView* tree = m_ui->treeViewGroup;
    QModelIndex current = tree->currentIndex();
    if (current.parent().isValid())
        current = current.parent();
    const QModelIndex node = tree->getModel()->index(child, 0, current);
    if (!node.isValid())
        return;
    tree->expand(current);
    tree->setCurrentIndex(node);
    // Setting the current index in code emits no pressed or activated signal, so the node has to
    // be shown explicitly.
    ShowNode(node);
}

void PageGroupManager::on_btnEncodeChn_clicked()
{
    ShowChildNode(0);
}

void PageGroupManager::on_btnAlarmIn_clicked()
{
    ShowChildNode(1);
}

void PageGroupManager::on_lineEditSearchAvailable_textChanged(const QString& text)
{
    m_ui->treeViewAvailable->filterItem(text.trimmed());
}

void PageGroupManager::on_btnCollapse_clicked(bool checked)
{
    if (checked)
        m_ui->treeViewAvailable->expandAll();
    else
        m_ui->treeViewAvailable->collapseAll();
}

void PageGroupManager::OntreeAvailableCustomContextMenuRequested(const QPoint& pos)
{
    m_availableMenu->popup(m_ui->treeViewAvailable->viewport()->mapToGlobal(pos));
}

// The action is recognised by its translated text, so the menu entries must be built from the same
// two keys. Other texts, and a null action, change nothing.
void PageGroupManager::OnAvailableMenuTriggered(QAction* action)
{
    const QString text = action ? action->text() : QString();
    Qt::CheckState state;
    if (text == Tr("K3758_DrawAll"))
        state = Qt::Checked;
    else if (text == Tr("K0656_UnselectAll"))
        state = Qt::Unchecked;
    else
        return;
    QStandardItemModel* model = m_ui->treeViewAvailable->getModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem* device = model->item(row);
        m_ui->treeViewAvailable->setItemCheckState(device, state);
        // Devices and their direct children are set one by one; deeper levels are not visited by
        // this loop.
        for (int child = 0; child < device->rowCount(); ++child)
            m_ui->treeViewAvailable->setItemCheckState(device->child(child), state);
    }
}

// Collects the checked entries of the available tree, adds them to a copy of the group and sends
// that copy. The tree and table are left alone, as they follow the server's notice.
void PageGroupManager::on_btnImportSelect_clicked()
{
    const QModelIndex current = m_ui->treeViewGroup->currentIndex();
    IVMSDataGRP* group = NodeGroup(current);
    if (!group)
        return;
    if (IsDefault(group)) {
        NotifyFail("K4711_Fail", Tr("K6928_DefaultGroupNotSupport"));
        return;
    }
    RefPtr<IVMSDataGRP> copy = GroupEdits::CopyOf(group);
    DeviceTreeView* available = m_ui->treeViewAvailable;
    QStandardItemModel* model = available->getModel();
    bool anyDevice = false;
    std::vector<IVMSData*> inputs;
    // every fully checked child is taken, and the walk goes on into its own children
    const std::function<void(QStandardItem*)> walk = [&](QStandardItem* node) {
        for (int child = 0; child < node->rowCount(); ++child) {
            QStandardItem* item = node->child(child);
            // An unchecked or partly checked child is skipped together with everything below it.
            if (item->checkState() != Qt::Checked)
                continue;
            inputs.push_back(available->getItemData(item));
            walk(item);
        }
    };
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem* device = model->item(row);
        // A partly checked device must pass, since that is the state with some of its channels
        // chosen: with 2 of 3 checked, the walk adds those 2 to the inputs.
        if (device->checkState() == Qt::Unchecked)
            continue;
        anyDevice = true;
        walk(device);
    }
    if (!anyDevice) {
        const int kind = NodeKind(current);
        if (kind == GroupRules::kNodeVideo)
            NotifyFail("K4711_Fail", Tr("K0649_PleaseSelectChannels"));
        else if (kind == GroupRules::kNodeAlarmIn)
            NotifyFail("K4711_Fail", Tr("K0650_PleaseSelectOneAlarmin"));
        return;
    }
    GroupEdits::AddInputs(GetServer(), copy.get(), inputs);
    if (JXCModifyGroup(GetServer(), copy.get()) == 0)
        Notify("K2354_Success", "K0634_ModifyGroupSuccess", 0);
}

// ---- Groups made from devices
// -------------------------------------------------------------------------------

void PageGroupManager::on_btnCreateGroupByDev_clicked()
{
    CreateGroupByDeviceDlg dialog(this, m_server);
    if (dialog.exec(ZODUD::ShowModalWindow) != 1)
        return;
    const GroupEdits::FromDevices groups = GroupEdits::GroupsFromDevices(
        GetServer(), dialog.GetSelectedDevices(), m_groups.get(), JXCGetLoginUserID(GetServer()));
    // Both start at 0, so an empty list, for which no request is made, counts as success. If
    // adding returns 0 and modifying does not, the partial failure notice appears.
    int added = 0;
    int modified = 0;
    if (groups.added->GetCount() > 0)
        added = JXCAddGroupBatch(GetServer(), groups.added.get());
    if (groups.modified->GetCount() > 0)
        modified = JXCModifyGroupBatch(GetServer(), groups.modified.get());
    if (added != 0 || modified != 0)
        Notify("K4711_Fail", "K10976_Partial", 1);
    else
        Notify("K2354_Success", "K2354_Success", 0);
}

// ---- Names from the devices
// ---------------------------------------------------------------------------------

void PageGroupManager::on_btnRefresh_clicked()
{
    // The two kinds are combined as flags, so checked video and alarm input rows are both renamed;
    // false leaves unchecked rows out.
    RefreshChannelNames(ChannelNameRefresh::kVideo | ChannelNameRefresh::kAlarmIn, false);
}

// Reads item names from the devices for the chosen rows, or for the whole table when all is true,
// and stores them through a group copy. One run at a time is allowed, since a second would replace
// m_refreshCopy while the first is at work.
void PageGroupManager::RefreshChannelNames(int type, bool all)
{
    IVMSDataGRP* group = NodeGroup(m_ui->treeViewGroup->currentIndex());
    if (!group || ZODUD::BusyLoading::IsBusy(this))
        return;
    // What the run needs is taken here; the devices are asked off the GUI thread.
    m_refreshCopy = GroupEdits::CopyOf(group);
    // Rows are passed as type and id pairs, not as record pointers, so the task never touches the
    // item model, which belongs to the GUI thread.
    std::vector<ChannelNameRefresh::Row> rows;
    for (int row = 0; row < m_itemModel->GetRowCount(); ++row) {
        const IVMSData* item = m_itemModel->GetRowData(row);
        if (item && (all || m_itemModel->IsRowChecked(row)))
            rows.push_back({item->GetObjectID(), item->GetID()});
    }
    JXCServer* server = GetServer();
    RefPtr<IVMSDataGRP> copy = m_refreshCopy;
    ZODUD::BusyLoading::Start(
        this, this,
        [server, copy, rows, type]() {
            ChannelNameRefresh refresh(server);
            RefPtr<IVMSList> channels = refresh.Run(copy.get(), rows, type);
            JXCModifyGroup(server, copy.get());
            // Channel records are sent after the group, and just when the run returned some.
            if (channels->GetCount() > 0)
                JXCBatchUpdateChn(server, channels.get());
            return 0;
        },
        "RefreshChannelNamesTask");
}

// Releases the page's reference to the copy and redraws the name column. The result is not
// evaluated.
void PageGroupManager::RefreshChannelNamesTaskReturn(int result)
{
    m_refreshCopy.reset();
    m_itemModel->RefreshColume(GroupDataModel::ColName);
}
