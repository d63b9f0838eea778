// The group page's operations on whole groups: add, rename in the tree, delete one, delete all.
#include "group/PageGroupManager.h"

#include "ui_PageGroupManager.h"

#include "base/GroupRights.h"
#include "group/GroupEdits.h"
#include "group/GroupRules.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>
#include <QStandardItem>
#include <QStandardItemModel>

#include <vector>

namespace {
// Looks the key up in the "QObject" translation context. A key with no entry there comes back
// unchanged, so the operator would see the key itself.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Null gives false, so a caller that goes on to use the record still needs its own null check.
bool IsDefault(const IVMSData* group)
{
    return group && group->GetID() == IVMSDataGRP::kDefaultGroupId;
}
} // namespace

// The title comes as a key and is translated here, while the text must arrive already translated,
// since callers often build it with names and error codes. Level 1 marks a failure; RenameGroup
// passes 0 for its success notice.
void PageGroupManager::NotifyFail(const char* titleKey, const QString& text) const
{
    ZODUD::NotifierManager::instance().notify(Tr(titleKey), text, 1, "#");
}

void PageGroupManager::on_btnAddGroup_clicked()
{
    AddGroup();
}

void PageGroupManager::on_btnDeleteGroup_clicked()
{
    DeleteGroup();
}

void PageGroupManager::AddGroup()
{
    // The names already in the group list are handed to NewGroupName, which picks the new group's
    // name with them in view.
    QStringList names;
    for (int i = 0; i < m_groups->GetCount(); ++i) {
        if (const auto* group = dynamic_cast<const IVMSDataGRP*>(m_groups->At(i)))
            names.append(group->GetName());
    }
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    group->SetName(GroupRules::NewGroupName(Tr("K0627_NewGroup"), names));
    group->SetOwner(JXCGetLoginUserID(GetServer()));
    const int result = JXCAddGroup(GetServer(), group.get());
    if (result != 0)
        NotifyFail("K2356_Fail", GroupRules::FailureText(group->GetName(), Tr("K0632_CreateGroupFailed"),
                                                         QString(), Tr("K0074_ErrorCode"), result));
    // The tree follows the server's add notice.
}

// Opens the name editor on a group node; child nodes and the default group are refused. The old
// text kept in m_pendingRename also marks a rename as running, because CommitRename does nothing
// while it is empty.
void PageGroupManager::StartRename(const QModelIndex& index)
{
    GroupTreeView* tree = m_ui->treeViewGroup;
    const IVMSDataGRP* group = NodeGroup(index);
    if (!group || NodeKind(index) != GroupRules::kNodeGroup)
        return;
    if (IsDefault(group)) {
        NotifyFail("K2356_Fail", Tr("K6928_DefaultGroupNotSupport"));
        return;
    }
    QStandardItem* row = tree->getModel()->itemFromIndex(index);
    m_pendingRename = row->text();
    // Qt opens no editor on an item that is not editable, so the flag must be set before edit().
    // CommitRename clears it again, which keeps the row read-only outside a rename.
    row->setEditable(true);
    // CommitRename and RenameGroup find their row through the current index, not through an
    // argument.
    tree->setCurrentIndex(index);
    m_editorOpen = true;
    tree->edit(index);
}

// Ends the rename begun by StartRename. The result is true just when the typed name was empty and
// the old one was put back: "Gate" changed to blanks trims to "", the row shows "Gate" again and
// true is returned. "Gate" changed to "Hall" goes to RenameGroup and returns false, whether it was
// accepted or not.
bool PageGroupManager::CommitRename()
{
    GroupTreeView* tree = m_ui->treeViewGroup;
    const QModelIndex current = tree->currentIndex();
    if (m_committing || m_pendingRename.isEmpty() || NodeKind(current) != GroupRules::kNodeGroup)
        return false;
    // Held while the row text changes and the server is asked, so a nested call returns at once
    // instead of committing the same name twice.
    m_committing = true;
    QStandardItem* row = tree->getModel()->itemFromIndex(current);
    const QString name = row->text().trimmed();
    bool consumed = false;
    if (name.isEmpty()) {
        row->setText(m_pendingRename);
        consumed = true;
    } else if (name != m_pendingRename && RenameGroup(name) != 0) {
        row->setText(m_pendingRename);
    }
    row->setEditable(false);
    m_pendingRename.clear();
    m_committing = false;
    return consumed;
}

// Returns -1 when the name or the rights refuse the change before anything is sent, and
// CommitRename then restores the old text. Once the request has gone out the result is 0, because
// a server failure is reported and the row restored right here.
int PageGroupManager::RenameGroup(const QString& name)
{
    GroupTreeView* tree = m_ui->treeViewGroup;
    const IVMSDataGRP* group = NodeGroup(tree->currentIndex());
    if (name.isEmpty() || !group)
        return -1;
    QStandardItem* row = tree->getModel()->itemFromIndex(tree->currentIndex());
    RefPtr<IVMSDataGRP> copy = GroupEdits::CopyOf(group);
    copy->SetName(name);
    switch (GroupRules::CheckRename(name, m_groups.get(), group->GetID())) {
    case GroupRules::kRenameTooLong:
        NotifyFail("K2356_Fail", Tr("K8688_NameLength").arg(GroupRules::kGroupNameMax));
        return -1;
    case GroupRules::kRenameTaken:
        row->setText(group->GetName());
        // No server result exists for a clash found locally, so a fixed code 1 goes into the
        // message.
        NotifyFail("K2356_Fail",
                   GroupRules::FailureText(name, Tr("K0635_ModifyGroupFailed"), Tr("K0613_GroupNameExist"),
                                           Tr("K0074_ErrorCode"), 1));
        return -1;
    default:
        break;
    }
    // Holding the right on part of the group is refused as well as holding none; the two cases
    // differ in their message.
    switch (GroupRights::RenameCoverage(group)) {
    case GroupRights::kCoverNone:
        NotifyFail("K2356_Fail", Tr("K4755_ErrNoPri"));
        return -1;
    case GroupRights::kCoverSome:
        NotifyFail("K2356_Fail", Tr("K0215_TheresChannelNoAuth"));
        return -1;
    default:
        break;
    }
    const int result = JXCModifyGroup(GetServer(), copy.get());
    if (result != 0) {
        row->setText(group->GetName());
        NotifyFail("K2356_Fail", GroupRules::FailureText(group->GetName(), Tr("K0635_ModifyGroupFailed"),
                                                         QString(), Tr("K0074_ErrorCode"), result));
    } else {
        ZODUD::NotifierManager::instance().notify(Tr("K4712_Success"), Tr("K0634_ModifyGroupSuccess"), 0,
                                                  "#");
    }
    return 0;
}

// NodeGroup also answers for a child node, so with a video or alarm input node selected this
// deletes the group it belongs to.
void PageGroupManager::DeleteGroup()
{
    const IVMSDataGRP* group = NodeGroup(m_ui->treeViewGroup->currentIndex());
    if (!group)
        return;
    if (IsDefault(group)) {
        NotifyFail("K2356_Fail", Tr("K6928_DefaultGroupNotSupport"));
        return;
    }
    // Rights are judged on the record fetched now, as the one in the tree may be older.
    RefPtr<IVMSData> stored(JXCGetVMSObject(GetServer(), VMS_OBJ_GRP, group->GetID()));
    // A group another client removed meanwhile is taken as it is shown.
    const auto* current = stored ? dynamic_cast<const IVMSDataGRP*>(stored.get()) : group;
    if (!GroupRights::IsDeletable(current)) {
        NotifyFail("K2356_Fail", Tr("K4755_ErrNoPri"));
        return;
    }
    if (ZODUD::MessageBox::Warning(this, Tr("K0602_DeleteGroup"), Tr("K0609_DeleteDevGroup"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const int result = JXCDeleteGroup(GetServer(), group->GetID());
    if (result < 0)
        NotifyFail("K2356_Fail", GroupRules::FailureText(group->GetName(), Tr("K0633_DeleteGroupFailed"),
                                                         QString(), Tr("K0074_ErrorCode"), result));
}

void PageGroupManager::DeleteAllGroups()
{
    if (ZODUD::MessageBox::Warning(this, Tr("K0602_DeleteGroup"), Tr("K0652_DelAllGroupInfo"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    GroupTreeView* tree = m_ui->treeViewGroup;
    QStandardItemModel* model = tree->getModel();
    // Ids are gathered first and sent as one batch, so the loop does not walk the tree while rows
    // are being removed from it.
    std::vector<uint32_t> ids;
    for (int row = 0; row < model->rowCount(); ++row) {
        const IVMSData* record = tree->getItemData(model->item(row));
        if (!record || IsDefault(record))
            continue;
        RefPtr<IVMSData> stored(JXCGetVMSObject(GetServer(), VMS_OBJ_GRP, record->GetID()));
        const auto* group = dynamic_cast<const IVMSDataGRP*>(stored ? stored.get() : record);
        if (GroupRights::IsDeletable(group))
            ids.push_back(record->GetID());
    }
    // One row is allowed for the default group. With 5 rows, the default included, 4 deletable ids
    // give no notice (4 < 4 is false), while 3 give it and those 3 are still sent.
    if (static_cast<int>(ids.size()) < model->rowCount() - 1)
        NotifyFail("K2356_Fail", Tr("K0216_TheresGroupNoAuth"));
    JXCDeleteDataBatch(GetServer(), VMS_CAT_GROUP, VMS_OBJ_GRP, ids);
}
