/*
 * Shows devices as rows under a root that is itself not drawn, with each device's channels below
 * it. The node creator decides which records become device nodes and which channels a device
 * takes; the model finds, places and removes nodes. The methods here check their input, ask the
 * creator and hand a node to the model. Updates come as a pair of records because the old one
 * finds the row and the new one fills it. Filtering hides rows in the view and leaves the model as
 * it is.
 */
#include "device/tools/JXCDeviceTreeView.h"

#include "device/tools/DevNodeCreator.h"
#include "device/tools/DeviceTreeModel.h"

#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/DevTreeDragMsg.h"

#include <QHeaderView>

namespace {
constexpr int kStatusOnline = 2;

// Compares the kind as well as the id, so device 7 and channel 7 count as two records. A null on
// either side gives false, which lets HasDevice pass a node's data without testing it.
bool SameRecord(const IVMSData* a, const IVMSData* b)
{
    return a && b && a->GetObjectID() == b->GetObjectID() && a->GetID() == b->GetID();
}
} // namespace

JXCDeviceTreeView::JXCDeviceTreeView(QWidget* parent)
    : DragableTreeView(parent), m_model(new DeviceTreeModel(this)),
      m_creator(std::make_unique<DevNodeCreator>())
{
    ApplyPanelLook();
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setVisible(false);
    setDragEnabled(true);
    // Rows can be dragged out of the tree, but nothing can be dropped into it.
    setDragDropMode(QAbstractItemView::DragOnly);

    RefPtr<IVMSDataDevNode> root(IVMSDataDevNode::NewDevNode());
    // The order matters: setModel resets the view's root index, and setRootIndex needs an index of
    // the model the view already has.
    const QModelIndex rootIndex = m_model->SetRootNode(root.get());
    setModel(m_model);
    setRootIndex(rootIndex);
}

JXCDeviceTreeView::~JXCDeviceTreeView() = default;

void JXCDeviceTreeView::LoadDevices(IVMSList* devices)
{
    if (!devices)
        return;
    for (int i = 0; i < devices->GetCount(); ++i) {
        IVMSData* record = devices->At(i);
        if (!record)
            continue;
        RefPtr<IVMSDataDevNode> node(m_creator->CreateNode(record));
        if (node)
            m_model->AppendNode(QModelIndex(), node.get());
    }
}

int JXCDeviceTreeView::AddDevice(IVMSData* device)
{
    if (!device || HasDevice(device))
        return -1;
    RefPtr<IVMSDataDevNode> node(m_creator->CreateNode(device));
    if (!node)
        return -1;
    m_model->AppendNode(QModelIndex(), node.get());
    return 0;
}

bool JXCDeviceTreeView::HasDevice(const IVMSData* record) const
{
    const IVMSDataDevNode* root = m_model->GetRootNode();
    if (!root || !record)
        return false;
    // Looks at the root's direct children alone, so a channel below a device is not found here.
    for (int i = 0; i < root->ChildCount(); ++i) {
        if (SameRecord(root->GetChild(i)->GetData(), record))
            return true;
    }
    return false;
}

int JXCDeviceTreeView::RemoveDevice(IVMSData* device)
{
    if (!device)
        return -1;
    m_model->RemoveRecord(device, QModelIndex());
    return 0;
}

int JXCDeviceTreeView::UpdateDevice(IVMSData* newRecord, IVMSData* oldRecord)
{
    if (!newRecord || !oldRecord)
        return -1;
    // The old record finds the row; if it leads to no node, the tree stays as it is and the result
    // is -1.
    IVMSDataDevNode* node = IndexToDevNode(m_model->FindIndex(oldRecord, QModelIndex()));
    if (!node)
        return -1;
    node->SetData(newRecord);
    return 0;
}

// Asks the creator about the old and the new record against the same device and acts on the
// difference. Refused before and accepted now adds a node, accepted before and refused now removes
// the row, accepted twice replaces the data in place, and refused twice does nothing.
void JXCDeviceTreeView::UpdateChannel(IVMSData* newRecord, IVMSData* oldRecord)
{
    if (!newRecord || !oldRecord)
        return;
    IVMSDataDevNode* deviceNode = m_model->FindDeviceNode(newRecord->GetRelateDataID(VMS_OBJ_DEV));
    if (!deviceNode)
        return;
    const bool acceptedNow = m_creator->AcceptsChild(deviceNode->GetData(), newRecord);
    const bool acceptedBefore = m_creator->AcceptsChild(deviceNode->GetData(), oldRecord);
    if (acceptedNow && !acceptedBefore) {
        const QModelIndex deviceIndex = m_model->FindDeviceIndex(deviceNode->GetDeviceID());
        if (!deviceIndex.isValid())
            return;
        RefPtr<IVMSDataDevNode> node(IVMSDataDevNode::NewDevNode());
        node->SetData(newRecord);
        m_model->InsertNodeSorted(deviceIndex, node.get());
    } else if (!acceptedNow && acceptedBefore) {
        const QModelIndex found = m_model->FindIndex(oldRecord, QModelIndex());
        if (found.isValid())
            m_model->RemoveNode(found);
    } else if (acceptedNow && acceptedBefore) {
        const QModelIndex found = m_model->FindIndex(oldRecord, QModelIndex());
        if (found.isValid())
            m_model->ReplaceNodeData(found, newRecord);
    }
}

void JXCDeviceTreeView::AddChannel(IVMSData* record)
{
    if (!record)
        return;
    IVMSDataDevNode* deviceNode = m_model->FindDeviceNode(record->GetRelateDataID(VMS_OBJ_DEV));
    if (!deviceNode || !m_creator->AcceptChild(deviceNode->GetData(), record) ||
        m_model->FindIndex(record, QModelIndex()).isValid())
        return;
    const QModelIndex deviceIndex = m_model->FindDeviceIndex(deviceNode->GetDeviceID());
    if (!deviceIndex.isValid())
        return;
    RefPtr<IVMSDataDevNode> node(IVMSDataDevNode::NewDevNode());
    node->SetData(record);
    m_model->InsertNodeSorted(deviceIndex, node.get());
}

void JXCDeviceTreeView::RemoveChannel(IVMSData* record)
{
    const QModelIndex found = record ? m_model->FindIndex(record, QModelIndex()) : QModelIndex();
    if (found.isValid() && found.parent().isValid())
        m_model->RemoveNode(found);
}

void JXCDeviceTreeView::SetFilterText(const QString& text)
{
    // Blank text leaves an empty needle, which every string contains, so clearing the field shows
    // all rows again.
    const QString needle = text.trimmed();
    const QModelIndex root = rootIndex();
    for (int row = 0; row < m_model->rowCount(root); ++row) {
        const QModelIndex device = m_model->index(row, 0, root);
        const bool deviceMatches =
            device.data(Qt::DisplayRole).toString().contains(needle, Qt::CaseInsensitive);
        bool childMatched = false;
        for (int sub = 0; sub < m_model->rowCount(device); ++sub) {
            const QModelIndex child = m_model->index(sub, 0, device);
            const bool matches = child.data(Qt::DisplayRole).toString().contains(needle, Qt::CaseSensitive);
            setRowHidden(sub, device, !matches);
            childMatched = childMatched || matches;
        }
        // One matching channel keeps its device's row: device "Gate" with a channel "Yard cam"
        // stays for "Yard", while its other channels are hidden.
        setRowHidden(row, root, !deviceMatches && !childMatched);
    }
}

void JXCDeviceTreeView::Clear()
{
    m_model->Clear();
}

void JXCDeviceTreeView::SetNodeCreator(DevNodeCreator* creator)
{
    // A null keeps the present creator, so m_creator is never null and the other methods use it
    // unchecked.
    if (creator)
        m_creator.reset(creator);
}

void JXCDeviceTreeView::SetCreatorFlags(int flags)
{
    // The flags go to the creator in place, so they are set after SetNodeCreator, not before it.
    m_creator->SetFlags(flags);
}

JXCDragDropMessage* JXCDeviceTreeView::GenerateDragMessage(const QModelIndex& index)
{
    if (!index.isValid() || !model())
        return nullptr;
    IVMSDataDevNode* node = IndexToDevNode(index);
    if (!node || !node->GetData())
        return nullptr;
    int source = -1;
    switch (node->GetData()->GetObjectID()) {
    case VMS_OBJ_DEV:
        source = DevTreeDragMsg::Device;
        break;
    case VMS_OBJ_CHN:
        source = DevTreeDragMsg::VideoChannel;
        break;
    case VMS_OBJ_IPS_CHN:
        source = DevTreeDragMsg::IpsChannel;
        break;
    default:
        return nullptr;
    }
    if (node->GetStatus() != kStatusOnline)
        return nullptr;
    // Created after the last check that can return null, so no early return has a message to
    // release.
    auto* message = new DevTreeDragMsg(node->GetDeviceID(), node->GetIndex());
    message->SetSourceType(source);
    message->SetChnName(node->GetName());
    return message;
}
