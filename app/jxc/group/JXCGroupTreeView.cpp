/*
 * Keeps a tree with one top-level node per group and the group's permitted items below it. Adding,
 * updating and initial filling all build nodes through CreateGroupNode, hand them to the model and
 * then restore the configured order. ContainsGroup and the index lookups match by id and object
 * type, not by address, so a fresh record can stand for one already shown. For drags, the record
 * under the cursor is read back through the model and turned into a message that carries ids.
 */
#include "group/JXCGroupTreeView.h"

#include "base/GroupRights.h"

#include "group/GroupTreeModel.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataHIR.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/Customization.h"
#include "Plimsa/PreviewDragDropMSg.h"
#include "Plimsa/VMSTreeModel.h"

#include <QAbstractItemDelegate>
#include <QCoreApplication>
#include <QDebug>
#include <QLineEdit>

#include <algorithm>
#include <vector>

namespace {
const IVMSDataGRP* GroupOf(const IVMSDataHIR* node)
{
    const IVMSData* record = node ? node->GetData() : nullptr;
    return record && record->GetObjectID() == VMS_OBJ_GRP ? static_cast<const IVMSDataGRP*>(record) : nullptr;
}

// a before b: both groups, their names differ at the first differing byte (unsigned; the end of a name
// counts as 0) as the order asks.
bool NameBefore(const IVMSDataHIR* a, const IVMSDataHIR* b, bool descending)
{
    const IVMSDataGRP* left = GroupOf(a);
    const IVMSDataGRP* right = GroupOf(b);
    if (!left || !right)
        return false;
    const QByteArray x = left->GetName().toUtf8();
    const QByteArray y = right->GetName().toUtf8();
    // Comparing up to the longer length with 0 as filler puts "Cam" before "Cam1" in ascending
    // order: at position 3, 0 meets the byte of "1".
    const int n = std::max(x.size(), y.size());
    for (int i = 0; i < n; ++i) {
        // Without the unsigned cast, UTF-8 bytes from 0x80 up could count as negative and sort
        // before ASCII letters.
        const auto cx = static_cast<unsigned char>(i < x.size() ? x.at(i) : 0);
        const auto cy = static_cast<unsigned char>(i < y.size() ? y.at(i) : 0);
        if (cx != cy)
            return descending ? cx > cy : cx < cy;
    }
    // Of two equal names neither comes before the other, as std::stable_sort requires, so they
    // keep their order.
    return false;
}
} // namespace

JXCGroupTreeView::JXCGroupTreeView(QWidget* parent)
    : DragableTreeView(parent), m_model(new GroupTreeModel(this))
{
    m_model->SetRoot(nullptr, false);
    setModel(m_model);
    m_groupOrder = ZODUD::Customization().GetGroupTreeOrder();

    setMaximumSize(kMaxWidth, QWIDGETSIZE_MAX);
    ApplyPanelLook();
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHeaderHidden(true);
    setDragEnabled(true);
}

JXCGroupTreeView::~JXCGroupTreeView() = default;

QString JXCGroupTreeView::DefaultGroupName()
{
    return QCoreApplication::translate("QObject", "K6927_DefaultGroup");
}

void JXCGroupTreeView::ApplyDisplayName(IVMSData* group)
{
    // Writes into the record itself. AddGroup and UpdateGroup call it before sorting, so the
    // default group is placed by its translated name.
    if (group && group->GetObjectID() == VMS_OBJ_GRP && group->GetID() == IVMSDataGRP::kDefaultGroupId)
        static_cast<IVMSDataGRP*>(group)->SetName(DefaultGroupName());
}

IVMSData* JXCGroupTreeView::GetRecord(const QModelIndex& index) const
{
    return index.isValid() ? m_model->data(index) : nullptr;
}

uint32_t JXCGroupTreeView::GetItemType(const QModelIndex& index) const
{
    const IVMSData* record = GetRecord(index);
    return record ? record->GetObjectID() : 0;
}

// Adds a child node per item that the current item right lets the user see, videos before alarm
// inputs; a record that is no group gets none.
void JXCGroupTreeView::AppendItems(IVMSDataHIR* node, IVMSData* record, bool video, bool alarmIns) const
{
    auto* group = dynamic_cast<IVMSDataGRP*>(record);
    if (!group)
        return;
    for (int i = 0; video && i < group->GetVideoItemCount(); ++i) {
        IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
        if (!GroupRights::MayShow(m_itemRight, item))
            continue;
        RefPtr<IVMSDataHIR> child(IVMSDataHIR::CreateObject());
        child->SetData(item);
        // State 2 becomes status 1, the value GroupTreeModel draws as online.
        child->SetChnStatus(item->GetState() - 1);
        node->AppendChild(child.get(), false);
    }
    for (int i = 0; alarmIns && i < group->GetAlarmInItemCount(); ++i) {
        IVMSDataGRPAlarmInItem* item = group->GetAlarmInItemByIndex(i);
        if (!GroupRights::MayShow(m_itemRight, item))
            continue;
        RefPtr<IVMSDataHIR> child(IVMSDataHIR::CreateObject());
        child->SetData(item);
        node->AppendChild(child.get(), false);
    }
}

IVMSDataHIR* JXCGroupTreeView::CreateGroupNode(IVMSData* group)
{
    if (!group)
        return nullptr;
    // The caller must take over the reference to this new node; the callers here do so with a
    // RefPtr.
    IVMSDataHIR* node = IVMSDataHIR::CreateObject();
    node->SetData(group);
    AppendItems(node, group, (m_itemMask & kMaskVideo) != 0, (m_itemMask & kMaskAlarmIn) != 0);
    return node;
}

int JXCGroupTreeView::InitData(IVMSList* groups)
{
    qDebug() << "JXCGroupTreeView::InitData"
             << "grpdatacount=" << (groups ? groups->GetCount() : 0);
    for (int i = 0; groups && i < groups->GetCount(); ++i) {
        RefPtr<IVMSDataHIR> node(CreateGroupNode(groups->At(i)));
        if (node)
            m_model->AppendNode(QModelIndex(), node.get());
    }
    SortIfOrdered();
    return 0;
}

bool JXCGroupTreeView::ContainsGroup(IVMSData* group) const
{
    const IVMSDataHIR* root = m_model->GetRoot();
    if (!group || !root)
        return false;
    for (int i = 0; i < root->ChildCount(); ++i) {
        const IVMSData* shown = root->Child(i)->GetData();
        if (shown && shown->GetID() == group->GetID() && shown->GetObjectID() == group->GetObjectID())
            return true;
    }
    return false;
}

int JXCGroupTreeView::AddGroup(IVMSData* group)
{
    // A group already shown is refused, so a repeated notice adds no second node.
    if (!group || ContainsGroup(group))
        return -1;
    ApplyDisplayName(group);
    RefPtr<IVMSDataHIR> node(CreateGroupNode(group));
    if (!node)
        return -1;
    m_model->AppendNode(QModelIndex(), node.get());
    SortIfOrdered();
    return 0;
}

int JXCGroupTreeView::UpdateGroup(IVMSData* oldGroup, IVMSData* group, bool flag)
{
    if (!oldGroup || !group)
        return -1;
    ApplyDisplayName(group);
    IVMSDataHIR* shown = m_model->GetRoot()->Child(oldGroup, false, flag ? 1 : 0);
    // The whole node is built anew, so changed items show up as well; when the old group is not in
    // the tree, nothing is replaced and the answer is still 0.
    RefPtr<IVMSDataHIR> node(CreateGroupNode(group));
    if (shown && node)
        m_model->ReplaceNode(shown, node.get(), QModelIndex());
    SortIfOrdered();
    return 0;
}

int JXCGroupTreeView::RemoveGroup(IVMSData* group)
{
    if (!group)
        return -1;
    m_model->RemoveNode(group, QModelIndex());
    return 0;
}

// Any other setting leaves the groups in the order they came.
void JXCGroupTreeView::SortIfOrdered()
{
    if (m_groupOrder == kOrderAscending)
        SortGroups(0);
    else if (m_groupOrder == kOrderDescending)
        SortGroups(1);
}

void JXCGroupTreeView::SortGroups(int descending)
{
    IVMSDataHIR* root = m_model->GetRoot();
    std::vector<RefPtr<IVMSDataHIR>> sorted;
    // The shared references keep the nodes alive while replacing takes them out of the tree and
    // until their own turn comes.
    for (int i = 0; i < root->ChildCount(); ++i)
        sorted.push_back(RefPtr<IVMSDataHIR>::Share(root->Child(i)));
    std::stable_sort(sorted.begin(), sorted.end(), [descending](const auto& a, const auto& b) {
        return NameBefore(a.get(), b.get(), descending != 0);
    });
    // Each step swaps the sorted node into its place, so the view hears of every move.
    for (int pos = 0; pos < static_cast<int>(sorted.size()); ++pos) {
        IVMSDataHIR* shown = root->Child(pos);
        // A node already in its place is left alone, so a sorted tree causes no replacement.
        if (shown && shown != sorted[static_cast<size_t>(pos)].get())
            m_model->ReplaceNode(shown, sorted[static_cast<size_t>(pos)].get(), QModelIndex());
    }
}

void JXCGroupTreeView::CommitAndCloseEditor(QWidget* editor)
{
    // The text has to reach the model before closing discards the editor.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
}

QModelIndex JXCGroupTreeView::IndexOfGroup(uint32_t groupId) const
{
    const IVMSDataHIR* root = m_model->GetRoot();
    for (int i = 0; i < root->ChildCount(); ++i) {
        const IVMSData* shown = root->Child(i)->GetData();
        if (shown && shown->GetObjectID() == VMS_OBJ_GRP && shown->GetID() == groupId)
            return m_model->index(i, 0);
    }
    return QModelIndex();
}

QModelIndex JXCGroupTreeView::IndexOfItem(uint32_t groupId, uint32_t objectType, uint32_t itemId) const
{
    const QModelIndex group = IndexOfGroup(groupId);
    // An unknown group gives an invalid index; the validity test keeps the loop from running over
    // the top-level rows instead.
    for (int row = 0; group.isValid() && row < m_model->rowCount(group); ++row) {
        const QModelIndex child = m_model->index(row, 0, group);
        const IVMSData* record = GetRecord(child);
        if (record && record->GetObjectID() == objectType && record->GetID() == itemId)
            return child;
    }
    return QModelIndex();
}

const IVMSData* JXCGroupTreeView::RecordAt(const QModelIndex& index) const
{
    if (!index.isValid()) {
        qDebug() << "cursor index is invalid====>No item under cursor!";
        return nullptr;
    }
    if (!model())
        return nullptr;
    // The model passes the record's address as an integer; a missing value converts to 0. The
    // pointer is borrowed and must not be used after the tree has let go of the record.
    const auto address = index.data(VMSTreeModel::kRecordRole).value<qint64>();
    if (address == 0)
        return nullptr;
    return reinterpret_cast<const IVMSData*>(address);
}

JXCDragDropMessage* JXCGroupTreeView::GenerateDragMessage(const QModelIndex& index)
{
    const IVMSData* record = RecordAt(index);
    return record ? MessageFor(record) : nullptr;
}

PreviewDragDropMSg* JXCGroupTreeView::MessageFor(const IVMSData* record)
{
    // A message is created in every case; for null or other record types it goes back with no
    // source type or ids set.
    auto* message = new PreviewDragDropMSg();
    if (!record)
        return message;
    switch (record->GetObjectID()) {
    case VMS_OBJ_GRP:
        message->SetSourceType(PreviewDragDropMSg::Group);
        message->SetGroupId(record->GetID());
        break;
    case VMS_OBJ_GRP_VIDEO_ITEM:
        message->SetSourceType(PreviewDragDropMSg::VideoItems);
        // The message needs the owning group too, since its id list holds just the item's own id.
        message->SetGroupId(static_cast<const IVMSDataGRPItem*>(record)->GetGroupId());
        break;
    case VMS_OBJ_PANEL_VIEW:
        message->SetSourceType(PreviewDragDropMSg::SavedView);
        break;
    default:
        return message;
    }
    message->SetIDs({record->GetID()});
    return message;
}

void JXCGroupTreeView::CloseItemEditor()
{
    QAbstractItemDelegate* delegate = itemDelegate();
    if (!delegate)
        return;
    // Open editors are children of the viewport. The delegate's signals reach the view through the
    // connections made when the delegate was set, and committing comes before closing so the typed
    // text is kept.
    for (QLineEdit* editor : viewport()->findChildren<QLineEdit*>()) {
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}
