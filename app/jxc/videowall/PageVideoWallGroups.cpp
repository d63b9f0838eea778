// The video wall page's group tree: loaded without decoder outputs, kept current from change notices,
// filtered by the page's edit.
#include "videowall/PageVideoWall.h"

#include "group/JXCGroupTreeView.h"
#include "base/VMSAppEvent.h"
#include "ui_PageVideoWall.h"
#include "videowall/VideoWallRules.h"
#include "videowall/WallServices.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/IVMSDataHIR.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSTreeModel.h"

#include <utility>
#include <vector>

namespace {
// Compared with what the event's GetOperation() returns, so the numbers must stay as they are.
enum Operation { kAdded = 0, kDeleted = 1, kModified = 2 };

bool IsDefaultGroup(const IVMSDataGRP* group)
{
    return group->GetID() == IVMSDataGRP::kDefaultGroupId;
}
} // namespace

void PageVideoWall::LoadGroupTree()
{
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    // Without a server the list stays empty, and the tree is then loaded with no groups.
    if (JXCServer* server = WallServices::Server())
        JXCGetGroupList(server, groups.get(), 0);
    // Filtering comes before InitData, so decoder outputs and groups left empty do not get into
    // the tree.
    FilterGroupList(groups.get());
    JXCGroupTreeView* tree = m_ui->grpTreeView;
    // a later load starts from an empty tree rather than doubling its groups
    ClearGroupTree();
    tree->SetItemMask(JXCGroupTreeView::kMaskVideo);
    for (int i = 0; i < groups->GetCount(); ++i)
        JXCGroupTreeView::ApplyDisplayName(groups->At(i));
    tree->InitData(groups.get());
    auto* delegate = new VMSDelegate(tree, tree, false);
    tree->setItemDelegate(delegate);
    // The old delegate is deleted only after the new one is set. A Qt view does not own its
    // delegate, so the reverse order would leave the tree pointing at a freed object for a moment.
    delete m_delegate;
    m_delegate = delegate;
    // Taken after the tree is filled, because RefreshChannelStates returns at once without a model
    // and its root.
    m_model = tree->GetModel();
    for (int i = 0; i < groups->GetCount(); ++i) {
        // The states are set in a second pass, since SetChannelState looks up nodes that exist
        // only once InitData has built them.
        if (auto* group = dynamic_cast<IVMSDataGRP*>(groups->At(i)))
            RefreshChannelStates(group);
    }
}

void PageVideoWall::ClearGroupTree()
{
    JXCGroupTreeView* tree = m_ui->grpTreeView;
    const IVMSDataHIR* root = tree->GetModel() ? tree->GetModel()->GetRoot() : nullptr;
    if (!root)
        return;
    std::vector<RefPtr<IVMSData>> shown;
    // The groups are gathered before any is removed, as removal changes the children this loop
    // counts through. The references keep the records usable while their nodes go away.
    for (int i = 0; i < root->ChildCount(); ++i)
        shown.push_back(RefPtr<IVMSData>::Share(root->Child(i)->GetData()));
    for (const RefPtr<IVMSData>& group : shown)
        tree->RemoveGroup(group.get());
}

void PageVideoWall::FilterGroupList(IVMSList* groups)
{
    // Walks from the end so that DelAt does not shift entries still to be visited. If group 2 of 0
    // to 3 is deleted, the old 3 moves to 2, but it has already been handled and the loop goes on
    // with 1.
    for (int i = groups->GetCount() - 1; i >= 0; --i) {
        auto* group = dynamic_cast<IVMSDataGRP*>(groups->At(i));
        if (!group)
            continue;
        StripDecoderChannels(group);
        // The check follows the stripping, so a group that held nothing but decoder outputs goes
        // too. The default group stays even when it is empty.
        if (!IsDefaultGroup(group) && group->GetVideoItemCount() == 0)
            groups->DelAt(i);
    }
}

void PageVideoWall::StripDecoderChannels(IVMSDataGRP* group)
{
    JXCServer* server = WallServices::Server();
    std::vector<std::pair<uint32_t, uint32_t>> hidden;
    for (int i = 0; i < group->GetVideoItemCount(); ++i) {
        const IVMSDataGRPItem* item = group->GetVideoItemByIndex(i);
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        // A channel whose device cannot be looked up, for want of a server or after an error,
        // stays in the group.
        if (server && JXCGetDev(server, item->GetDevId(), device.get()) == 0 &&
            VideoWallRules::IsHiddenDevice(device.get()))
            hidden.emplace_back(item->GetObjectID(), item->GetID());
    }
    // The ids are collected first and deleted here, because deleting inside the loop above would
    // shift the items and skip the one after each deletion.
    for (const auto& item : hidden)
        group->DeleteItem(item.first, item.second);
}

void PageVideoWall::RefreshChannelStates(IVMSDataGRP* group)
{
    if (!m_model || !m_model->GetRoot())
        return;
    for (int i = 0; i < group->GetVideoItemCount(); ++i)
        SetChannelState(group->GetVideoItemByIndex(i));
}

void PageVideoWall::SetChannelState(IVMSDataGRPItem* item)
{
    IVMSDataHIR* root = m_model ? m_model->GetRoot() : nullptr;
    if (!root || !item)
        return;
    // a channel sits in several groups (every one in the default group too): the item's node is the one
    // under the item's own group
    IVMSDataHIR* node = nullptr;
    for (int i = 0; !node && i < root->ChildCount(); ++i) {
        IVMSDataHIR* group = root->Child(i);
        const IVMSData* record = group ? group->GetData() : nullptr;
        // The object type is checked along with the id, so a record of another type with the same
        // number is not taken for the group.
        if (record && record->GetObjectID() == VMS_OBJ_GRP && record->GetID() == item->GetGroupId())
            node = group->Child(item, false, 1);
    }
    // A channel that has no node in the tree, such as a stripped decoder output, ends here without
    // effect.
    if (!node)
        return;
    // The node's status is one less than the item's state: state 1 becomes status 0, state 2
    // becomes 1.
    node->SetChnStatus(item->GetState() - 1);
    m_ui->grpTreeView->viewport()->update();
}

int PageVideoWall::OnGroupChanged(VMSAppEvent* event)
{
    const auto* record = dynamic_cast<const IVMSDataGRP*>(event->GetData());
    if (!record)
        return -1;
    // the notice's record is shared with every page: the tree gets its own copy
    RefPtr<IVMSDataGRP> group(static_cast<IVMSDataGRP*>(record->Clone()));
    if (!group)
        return -1;
    // Works on the page's own copy, so the record that other pages receive keeps its channels.
    group->FilterZeroChannel(true);
    JXCGroupTreeView* tree = m_ui->grpTreeView;
    switch (event->GetOperation()) {
    case kAdded:
        StripDecoderChannels(group.get());
        // The same rule as in FilterGroupList, so a group left out on loading is also left out
        // when it arrives by notice.
        if (!IsDefaultGroup(group.get()) && group->GetVideoItemCount() == 0)
            return -1;
        tree->AddGroupNode(group.get());
        RefreshChannelStates(group.get());
        return 0;
    case kDeleted:
        // A group that the filter kept out has no node to remove, and its deletion still counts as
        // handled.
        if (tree->HasGroup(group.get()))
            tree->RemoveGroupNode(group.get());
        return 0;
    case kModified: {
        StripDecoderChannels(group.get());
        // The event's object is the record from before the change. It is what the tree uses to
        // find the node to replace, so without it the change is refused.
        auto* previous = dynamic_cast<IVMSData*>(event->GetObject());
        if (!previous)
            return -1;
        tree->ReplaceGroupNode(previous, group.get(), 1);
        // The replaced node needs its channel states set again, as after a load.
        RefreshChannelStates(group.get());
        return 0;
    }
    default:
        return 0;
    }
}

int PageVideoWall::OnChannelChanged(VMSAppEvent* event)
{
    if (event->GetOperation() != kModified)
        return 0;
    const IVMSData* channel = event->GetData();
    if (!channel || !dynamic_cast<IVMSData*>(event->GetObject()))
        return -1;
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    // The groups are read again for their items, because the channel record does not say which
    // groups the channel sits in.
    if (JXCServer* server = WallServices::Server())
        JXCGetGroupList2(server, groups.get(), 0);
    for (int i = 0; i < groups->GetCount(); ++i) {
        const auto* group = dynamic_cast<const IVMSDataGRP*>(groups->At(i));
        for (int k = 0; group && k < group->GetVideoItemCount(); ++k) {
            IVMSDataGRPItem* item = group->GetVideoItemByIndex(k);
            // The search goes on after a match, since the same channel can be in several groups
            // and each has its own node to update.
            if (item->GetID() == channel->GetID())
                SetChannelState(item);
        }
    }
    return 0;
}

void PageVideoWall::OnSearchTextChanged(QString text)
{
    JXCGroupTreeView* tree = m_ui->grpTreeView;
    QAbstractItemModel* model = tree->model();
    if (!model)
        return;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex group = model->index(row, 0);
        QStringList names;
        for (int k = 0; k < model->rowCount(group); ++k) {
            const auto* item =
                dynamic_cast<const IVMSDataGRPItem*>(tree->GetRecord(model->index(k, 0, group)));
            // A row without a channel record still adds an empty name, so that position k in names
            // remains row k of the group.
            names << (item ? item->GetName() : QString());
        }
        const VideoWallRules::FilterResult shown =
            VideoWallRules::Filter(group.data(Qt::DisplayRole).toString(), names, text);
        // Both outcomes are written for each row, so a row hidden by an earlier text comes back
        // when the new text matches it.
        tree->setRowHidden(row, QModelIndex(), !shown.groupShown);
        for (int k = 0; k < names.size(); ++k)
            tree->setRowHidden(k, group, !shown.channelShown.at(k));
    }
}
