// The rights part of the user page: the rights grid and the device and group trees in which the resources
// of the pressed right are chosen.
#include "user/PageUserManage.h"

#include "ui_PageUserManage.h"

#include "user/AuthorityModel.h"
#include "user/UserPageRules.h"

#include "group/JXCGroupTreeView.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataAuthority.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/Customization.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSDelegate.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QStandardItem>
#include <QStandardItemModel>

#include <algorithm>

namespace {
constexpr int kRowHeight = 20;
constexpr int kCheckColumnWidth = 40;
constexpr int kNameColumnWidth = 150;
constexpr int kDeviceItemType = VMSTreeView::KindDevice;
constexpr int kGroupItemType = GroupTreeView::kShowVideo;
// Item kinds of the group tree's clicks, as the rights number them.
constexpr int kClickGroup = 0;
// Video and alarm input clicks are numbered one above the item kind used in a GroupItemId.
// slotGroupTreeClicked subtracts 1, so a video click of 1 gives kind 0 and an alarm input click of
// 2 gives kind 1.
constexpr int kClickVideo = 1;
constexpr int kClickAlarmIn = 2;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Both alarm kinds of the tree fold into one click type. For a row of another kind the result is
// -1, which slotGroupTreeClicked matches with no branch, so that click changes nothing.
int ClickType(int kind)
{
    switch (kind) {
    case VMSTreeView::KindGroup:
        return kClickGroup;
    case VMSTreeView::KindVideo:
        return kClickVideo;
    case VMSTreeView::KindAlarmIn:
    case VMSTreeView::KindAlarmItem:
        return kClickAlarmIn;
    default:
        return -1;
    }
}

// Asks about the logged-in user's permissions, not those of the account on show. The rules call it
// for a resource before they write it, which is how a user is kept from handing on what he does
// not hold.
UserPageRules::HoldsFn LoginHolds()
{
    return
        [](int right, const __AolAct& act) { return ZODUD::VMSPermWidget::VerifyUserPermission(right, act); };
}

std::vector<uint32_t> DeviceIds(JXCServer* server)
{
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    JXCBatchGetDev(server, devices.get());
    std::vector<uint32_t> ids;
    for (int i = 0; i < devices->GetCount(); ++i)
        ids.push_back(devices->At(i)->GetID());
    return ids;
}
} // namespace

void PageUserManage::SetupRightsTable()
{
    QTableView* table = m_ui->tableWidgetFunction;
    m_rights = new AuthorityModel(nullptr, this);
    table->setShowGrid(false);
    table->setSortingEnabled(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    // The vertical header is hidden, but its default section size still sets the height of the
    // rows.
    table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    table->setAlternatingRowColors(true);
    m_rightsHeader = new ZODUD::TableHeaderView(AuthorityModel::ColCheck, Qt::Horizontal, table);
    m_rightsHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_rightsHeader->setSortIndicatorShown(false);
    m_rightsHeader->setStretchLastSection(true);
    table->setHorizontalHeader(m_rightsHeader);
    table->setModel(m_rights);
    connect(m_rightsHeader, &ZODUD::TableHeaderView::checkStausChange, this,
            &PageUserManage::AuthorityHeaderCheckChange);
    connect(m_rights, &VMSDataModel::SignalItemCheckStateChange, this,
            &PageUserManage::OnsigItemCheckStateChange);
    m_rightsDelegate = new VMSTableDelegate(table, this);
    table->setItemDelegate(m_rightsDelegate);
    // Header sections exist only once the model is set, so the resize mode and the widths must
    // come after setModel.
    m_rightsHeader->setSectionResizeMode(AuthorityModel::ColCheck, QHeaderView::Fixed);
    table->setColumnWidth(AuthorityModel::ColCheck, kCheckColumnWidth);
    table->setColumnWidth(AuthorityModel::ColName, kNameColumnWidth);
    connect(table, &QTableView::pressed, this, &PageUserManage::on_tableWidgetFunction_itemPressed);
}

// Gives -1 while no row is current. The tree slots and ShowResourceTree test for that before they
// use the result.
int PageUserManage::CurrentRight() const
{
    const QModelIndex current = m_ui->tableWidgetFunction->currentIndex();
    return current.isValid() ? m_rights->RightOfRow(current.row()) : -1;
}

// Rebuilds the grid in the order RightRows gives. The name read from right.ini is itself a
// translation key, so it goes through translate before it is shown. Both callers hold m_filling
// during the call and then set the checks and grantable marks of the new rows themselves.
void PageUserManage::FillRightRows(int type)
{
    const ZODUD::Customization custom;
    const QString rightsFile = DAVIrovude::GetModuleFileInformations() + QStringLiteral("/right.ini");
    RefPtr<IVMSList> rows(IVMSList::CreateObject());
    for (int right : UserPageRules::RightRows(type, custom.GetShowPeopleCounting() != 0,
                                              custom.GetShowBroadcast() != 0)) {
        RefPtr<IVMSDataAuthority> row(IVMSDataAuthority::CreatObject());
        const QByteArray name = DAVIrovude::GetRightName(rightsFile, right).toUtf8();
        row->SetName(QCoreApplication::translate("QObject", name.constData()));
        row->SetAuthority(right);
        rows->Add(row.get());
    }
    m_rights->Clear();
    m_rights->SetupModelData(rows.get());
}

// Marks each row with whether the logged-in user's role covers that right. WriteRightsTo passes
// the mark on, and rows without it are left as they are in the saved account. New rows need new
// marks, so this follows each FillRightRows that goes on to show checks.
void PageUserManage::SetGrantable()
{
    for (int row = 0; row < m_rights->GetRowCount(); ++row) {
        m_rights->setData(m_rights->index(row, AuthorityModel::ColCheck),
                          VerifyUserRolePermission(m_rights->RightOfRow(row)), UserPageRules::kGrantableRole);
    }
}

void PageUserManage::UpdateHeaderState()
{
    m_rightsHeader->setChecked(
        ZODUD::TableHeaderView::StateFor(m_rights->GetDetailCheckedCount(), m_rights->GetRowCount()));
}

// Lifts read-only while the rows are built and checked, and puts the former state back on both
// ways out. The resource tree comes last, after m_filling has been restored.
void PageUserManage::FillRights(IVMSDataUSR* account)
{
    const bool readOnly = m_rights->IsReadOnly();
    m_rights->SetReadOnly(false);
    {
        // The view follows the model; only the page's own handling of the checks waits.
        const QScopedValueRollback<bool> filling(m_filling, true);
        FillRightRows(account->GetType());
        m_rightsHeader->setChecked(0);
        // Without the logged-in account there is nothing to measure the rights against, so the
        // rows stay without the account's checks. This return skips the code after the block,
        // hence read-only is restored here as well.
        if (!LoginAccount()) {
            m_rights->SetReadOnly(readOnly);
            // no resources of the account shown before stay on view
            ShowNoData();
            return;
        }
        for (int row = 0; row < m_rights->GetRowCount(); ++row) {
            if (account->HaveAuthority(m_rights->RightOfRow(row)))
                m_rights->SetRowChecked(row, true);
        }
        SetGrantable();
    }
    m_rights->SetReadOnly(readOnly);
    // OnsigItemCheckStateChange returns at once during the fill and leaves the header alone, so
    // its state is worked out here, once for all rows.
    UpdateHeaderState();
    ShowResourceTree(account);
}

// Covers only the rights in the grid. The resources chosen in the trees are not collected here,
// because each tree click has already written them to the working record.
void PageUserManage::WriteRightsTo(IVMSDataUSR* account) const
{
    std::vector<UserPageRules::RightRow> rows;
    for (int row = 0; row < m_rights->GetRowCount(); ++row)
        rows.push_back({m_rights->RightOfRow(row), m_rights->IsRowChecked(row), m_rights->IsGrantable(row)});
    UserPageRules::WriteRights(account, rows);
}

// Keeps the grid, its header and both trees in the same state. FillRights and OnTreeDataChanged
// lift part of this for a moment and restore what they found, so the choice made here outlasts
// them.
void PageUserManage::SetEditable(bool editable)
{
    m_rights->SetReadOnly(!editable);
    m_rightsHeader->SetCheckable(editable);
    // a read-only account's trees still open, so that the channels it holds can be looked at
    m_ui->treeViewDevice->SetCheckLocked(!editable);
    m_ui->treeViewGroup->SetCheckLocked(!editable);
}

void PageUserManage::on_comboBoxUserType_currentIndexChanged(int index)
{
    // A combo box reports -1 when it has no current entry. For an existing account a change of the
    // index must not replace the working record, so only new account mode goes on.
    if (index < 0 || !IsNewAccountMode())
        return;
    const int type = m_ui->comboBoxUserType->itemData(index).toInt();
    const bool admin = type == USER_TYPE_ADMIN;
    {
        // Without this guard the check of the current row would run through
        // OnsigItemCheckStateChange and write resources into the working record before the pending
        // one below has been built.
        const QScopedValueRollback<bool> filling(m_filling, true);
        FillRightRows(type);
        SetGrantable();
        m_rights->SetAllItemCheckState(admin);
    }
    // The edits go to a separate record that starts as a copy of the listed one, so trying out
    // types leaves the listed record alone. With nothing listed the pending record starts as a new
    // one.
    IVMSDataUSR* listed = CurrentRecord();
    m_pending.reset(IVMSDataUSR::CreateObject());
    if (listed)
        m_pending->Copy(listed, 1);
    // The type must be set first, since StripRankRights reads it from the record to decide which
    // rights to take away.
    m_pending->SetType(type);
    UserPageRules::StripRankRights(m_pending.get());
    if (!admin)
        UserPageRules::ClearResourceRights(m_pending.get());
    for (VMSTreeView* tree :
         {static_cast<VMSTreeView*>(m_ui->treeViewDevice), static_cast<VMSTreeView*>(m_ui->treeViewGroup)}) {
        // The ticks set here only show the state. Unblocked, the tree would report them as clicks
        // and the slots would write them into the pending record.
        const QSignalBlocker block(tree);
        tree->setCheckable(true);
        tree->SetAllItemCheckState(admin ? Qt::Checked : Qt::Unchecked);
    }
    SetEditable(true);
    m_rightsHeader->setChecked(admin ? 2 : 0);
}

void PageUserManage::ShowNoData()
{
    m_ui->widgetNoData->show();
    m_ui->treeViewDevice->hide();
    m_ui->treeViewGroup->hide();
}

void PageUserManage::ShowResourceTree(IVMSDataUSR* account)
{
    // Starts from the no-data panel, so each early return below leaves it on view and no tree of
    // an earlier right remains.
    ShowNoData();
    const int right = CurrentRight();
    // RightRows starts at 0, so a row can carry right 0, which has no tree. The -1 of a grid
    // without a current row ends here too.
    if (right < 1 || right > UA_Broadcast || !account)
        return;
    switch (UserPageRules::TreeOfRight(right)) {
    case UserPageRules::ResourceTree::Devices:
        return CheckDeviceTree(account, right);
    case UserPageRules::ResourceTree::Groups:
        return CheckGroupTree(account, right);
    case UserPageRules::ResourceTree::None:
        return;
    }
}

bool PageUserManage::ShowClearedTree(VMSTreeView* tree)
{
    if (tree->getModel()->rowCount() == 0) {
        ShowNoData();
        return false;
    }
    for (VMSTreeView* each :
         {static_cast<VMSTreeView*>(m_ui->treeViewDevice), static_cast<VMSTreeView*>(m_ui->treeViewGroup)})
        each->setVisible(each == tree);
    m_ui->widgetNoData->hide();
    // Clearing the ticks must not reach the click slots, or showing an account would take its
    // resources away. The block ends on return, which is why both callers set their own before
    // they tick items.
    const QSignalBlocker block(tree);
    tree->SetAllItemCheckState(Qt::Unchecked);
    return true;
}

void PageUserManage::CheckDeviceTree(IVMSDataUSR* account, int right)
{
    DeviceTreeView* tree = m_ui->treeViewDevice;
    if (!ShowClearedTree(tree))
        return;
    const QSignalBlocker block(tree);
    std::vector<uint32_t> devices;
    account->GetDevAuthority(right, devices);
    QStandardItemModel* model = tree->getModel();
    // Walks the top-level rows and ticks those whose device id the account holds. Ids the account
    // holds for devices not in the tree are passed over and stay in the record.
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem* item = model->item(row);
        const IVMSData* device = tree->getItemData(item);
        if (device && std::find(devices.begin(), devices.end(), device->GetID()) != devices.end())
            tree->setItemCheckState(item, Qt::Checked);
    }
}

void PageUserManage::CheckGroupTree(IVMSDataUSR* account, int right)
{
    GroupTreeView* tree = m_ui->treeViewGroup;
    if (!ShowClearedTree(tree))
        return;
    const QSignalBlocker block(tree);
    std::vector<GroupItemId> items;
    account->GetGroupAuthority(right, items);
    // Goes from the record to the tree, the other way round from the device tree. The account
    // keeps a right per group and item, so both ids are needed to find the row. Kind 0 is looked
    // up as a video item, another kind as an alarm input.
    for (const GroupItemId& item : items) {
        const uint32_t type = item.kind == 0 ? VMS_OBJ_GRP_VIDEO_ITEM : VMS_OBJ_GRP_ALARMIN_ITEM;
        tree->setItemCheckState(tree->getItemByObjId(item.groupId, item.itemId, type), Qt::Checked);
    }
}

// Qt makes the pressed row current before it emits the signal, so ShowResourceTree finds the right
// through CurrentRight and the index is not needed.
void PageUserManage::on_tableWidgetFunction_itemPressed(const QModelIndex& index)
{
    ShowResourceTree(WorkingRecord());
}

void PageUserManage::slotDeviceTreeClicked(int type, uint devId, uint chnId, int state)
{
    const int right = CurrentRight();
    // the hidden tree also takes a row's check; it holds no resource of this right
    if (right < 0 || type != VMSTreeView::KindDevice ||
        UserPageRules::TreeOfRight(right) != UserPageRules::ResourceTree::Devices)
        return;
    // A partly checked state counts as on, because only Unchecked clears the right. The result is
    // 0 or 1, which TellRefused adds to its count.
    TellRefused(
        UserPageRules::SetDeviceRight(WorkingRecord(), right, devId, state != Qt::Unchecked, LoginHolds()));
}

void PageUserManage::slotGroupTreeClicked(int type, uint groupId, uint chnId, int state)
{
    const int right = CurrentRight();
    if (right < 0 || UserPageRules::TreeOfRight(right) != UserPageRules::ResourceTree::Groups)
        return;
    const bool on = state != Qt::Unchecked;
    const int click = ClickType(type);
    if (click == kClickVideo || click == kClickAlarmIn) {
        TellRefused(UserPageRules::SetGroupRight(WorkingRecord(), right, {{groupId, chnId, click - 1}}, on,
                                                 LoginHolds()));
    } else if (click == kClickGroup) {
        // Rights are kept per item, not per group, so a click on a group is spread over its
        // contents. A group with three videos and one alarm input gives four items, each checked
        // against the logged-in user. The contents come from the server at the time of the click,
        // and if that call fails no right is written.
        RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
        if (JXCGetGroup(GetServer(), groupId, group.get()) == 0)
            TellRefused(UserPageRules::SetGroupRight(
                WorkingRecord(), right, UserPageRules::ItemsOfGroup(group.get()), on, LoginHolds()));
    }
}

// Adds up refusals and reports them at once, or only counts while m_settingAllResources is on. If
// a row's check brings three refusals, three calls raise m_refused to 3 in silence, and the
// closing TellRefused(0) gives one notice.
void PageUserManage::TellRefused(int refused)
{
    m_refused += refused;
    if (m_settingAllResources || m_refused == 0)
        return;
    m_refused = 0;
    ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr("K4755_ErrNoPri"), 1, "#");
    // the ticks the tree shows are those the account will be saved with
    ShowResourceTree(WorkingRecord());
}

void PageUserManage::OnsigItemCheckStateChange(const QModelIndex& index)
{
    if (m_filling)
        return;
    UpdateHeaderState();
    // The trees show the resources of the current row only, and their slots write to that row's
    // right. A check on another row must therefore not touch them.
    if (!index.isValid() || index.row() != m_ui->tableWidgetFunction->currentIndex().row())
        return;
    const bool checked = m_rights->IsRowChecked(index.row());
    const bool operatorType = m_ui->comboBoxUserType->currentData().toInt() == USER_TYPE_OPERATOR;
    // Ticking a right for an operator grants no resources; they are picked in the tree one by one.
    // Unticking goes on and clears them.
    if (operatorType && checked)
        return;
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    {
        // every item the trees report counts; one notice says what was refused
        const QScopedValueRollback<bool> all(m_settingAllResources, true);
        m_refused = 0;
        // Signals are left unblocked on purpose here: the items' reports reach the click slots,
        // which write the working record. Both trees are set, and the slot of the tree that does
        // not belong to the right drops its reports.
        m_ui->treeViewDevice->SetAllItemCheckState(state);
        m_ui->treeViewGroup->SetAllItemCheckState(state);
    }
    // Must come after the block above. While m_settingAllResources is still on, TellRefused would
    // return without a notice.
    TellRefused(0);
}

void PageUserManage::AuthorityHeaderCheckChange(bool checkstate)
{
    if (m_rights->IsReadOnly())
        return;
    {
        // Keeps the row handler out of the bulk change. It would otherwise push the current row's
        // check through the trees, while the resources are handled below for all rights together.
        const QScopedValueRollback<bool> filling(m_filling, true);
        m_rights->SetAllItemCheckState(checkstate);
    }
    UpdateHeaderState();
    const bool operatorType = m_ui->comboBoxUserType->currentData().toInt() == USER_TYPE_OPERATOR;
    // Follows the same rule as a single row: checking all rights of an operator leaves his
    // resources as they are, unchecking them clears the resources too.
    if (!(operatorType && checkstate))
        GrantAllResources(checkstate);
}

void PageUserManage::GrantAllResources(bool on)
{
    GrantAllResourcesTo(WorkingRecord(), on);
}

void PageUserManage::GrantAllResourcesTo(IVMSDataUSR* account, bool on)
{
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    JXCGetGroupList(GetServer(), groups.get(), 0);
    // The list holds plain pointers to records owned by groups, so groups has to live until the
    // rules call has returned.
    std::vector<const IVMSDataGRP*> list;
    for (int i = 0; i < groups->GetCount(); ++i)
        list.push_back(static_cast<const IVMSDataGRP*>(groups->At(i)));
    UserPageRules::GrantAllResources(account, on, DeviceIds(GetServer()), list, LoginHolds());
}

void PageUserManage::LoadDeviceTree()
{
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    JXCBatchGetDev(GetServer(), devices.get());
    DeviceTreeView* tree = m_ui->treeViewDevice;
    tree->setItemType(kDeviceItemType);
    tree->create(devices.get());
    tree->setCheckable(true);
    // Stays hidden until a right that is chosen by device is current; ShowClearedTree then makes
    // it visible.
    tree->hide();
}

void PageUserManage::LoadGroupTree()
{
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    JXCGetGroupList(GetServer(), groups.get(), 0);
    // The display names are set before the tree is built, so that its rows are created with them.
    for (int i = 0; i < groups->GetCount(); ++i)
        JXCGroupTreeView::ApplyDisplayName(groups->At(i));
    GroupTreeView* tree = m_ui->treeViewGroup;
    tree->setItemType(kGroupItemType);
    tree->create(groups.get());
    tree->setCheckable(true);
    tree->hide();
}

void PageUserManage::OnTreeDataChanged(int operation, IVMSData* record, IVMSData* previous)
{
    if (!record)
        return;
    VMSTreeView* tree = nullptr;
    if (record->GetObjectID() == VMS_OBJ_GRP) {
        JXCGroupTreeView::ApplyDisplayName(record);
        if (previous)
            JXCGroupTreeView::ApplyDisplayName(previous);
        tree = m_ui->treeViewGroup;
    } else if (record->GetObjectID() == VMS_OBJ_DEV) {
        tree = m_ui->treeViewDevice;
    } else {
        // Changes to other kinds of objects do not concern either tree.
        return;
    }
    // Covers the whole update, so rows removed, added or ticked are not taken for clicks. The
    // blockers inside ShowResourceTree nest within it, since QSignalBlocker restores the former
    // state instead of simply unblocking.
    const QSignalBlocker block(tree);
    // the update works on checkable items; the tree is then returned to its former state
    const bool locked = tree->IsCheckLocked();
    tree->SetCheckLocked(false);
    switch (operation) {
    case VMS_NOTIFY_ADD:
        tree->addItem(record);
        break;
    case VMS_NOTIFY_DELETE:
        tree->deleteItem(record);
        break;
    case VMS_NOTIFY_MODIFY:
        if (previous) {
            // the row is built anew from the changed record (a group's items may have changed) and keeps
            // its place
            QStandardItem* held = tree->getItem(previous);
            // The row is read before deleteItem, after which the old item must not be used. An
            // item below a parent gives -1 and is not moved.
            const int row = held && !held->parent() ? held->row() : -1;
            tree->deleteItem(previous);
            QStandardItem* fresh = tree->addItem(record);
            QStandardItemModel* model = tree->getModel();
            // With five rows and a change to row 1, the deletion leaves four, the new row is added
            // as row 4, and it is then taken out and put in at row 1.
            if (fresh && row >= 0 && fresh->row() != row)
                model->insertRow(row, model->takeRow(fresh->row()));
        }
        break;
    default:
        break;
    }
    tree->setCheckable(true);
    tree->SetCheckLocked(locked);
    // A row built anew does not carry the account's tick, so the ticks are drawn again from the
    // working record.
    ShowResourceTree(WorkingRecord());
}
