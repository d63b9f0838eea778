/*
 * Implements a tree node that holds its record and children by reference and its parent by a plain
 * pointer. Because that pointer is not counted, each path that drops a child clears the child's
 * parent link first. Facts such as name, index and status are worked out on request from the
 * record's dynamic type, so one node class serves all record kinds.
 */
#include "device/tools/IVMSDataDevNode.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataIPSCHN.h"
#include "Dovrel/IVMSDataPORT.h"
#include "Plimsa/VMSRecordText.h"

#include <algorithm>

namespace {
constexpr int kDeviceOnline = 1;
constexpr int kStatusOnline = 2;
constexpr int kStatusOffline = 1;
constexpr int kCameraType = 0;
constexpr int kIpsType = 4;
} // namespace

IVMSDataDevNode::~IVMSDataDevNode()
{
    // The qualified call states that this class's own version runs; m_children still exists at
    // this point.
    IVMSDataDevNode::Clear();
}

IVMSDataDevNode* IVMSDataDevNode::NewDevNode()
{
    return new IVMSDataDevNode();
}

void IVMSDataDevNode::AddChild(IVMSDataDevNode* child)
{
    InsertChild(ChildCount(), child);
}

void IVMSDataDevNode::InsertChild(int position, IVMSDataDevNode* child)
{
    if (!child)
        return;
    position = std::clamp(position, 0, ChildCount());
    child->SetParent(this);
    // the array appends only: the nodes from the position on move one place up, each held by its slot
    const int count = ChildCount();
    m_children->Set(count, child);
    // Moving from the top down copies each node before its slot is overwritten. Inserting X at 0
    // into A, B goes A, B, X, then A, B, B, then A, A, B, and the last Set gives X, A, B.
    for (int i = count; i > position; --i)
        m_children->Set(i, m_children->Get(i - 1));
    m_children->Set(position, child);
}

bool IVMSDataDevNode::RemoveChild(IVMSDataDevNode* child)
{
    const int position = child ? child->RowInParent() : -1;
    // The row is found through the child's own parent, so a child of another node has a row there;
    // the comparison rejects it.
    if (position < 0 || GetChild(position) != child)
        return false;
    // The node may still be held elsewhere: it must not point here any more.
    child->SetParent(nullptr);
    // Comes after the parent link is cleared, since dropping this reference may destroy the child.
    m_children->DelAt(position);
    return true;
}

IVMSDataDevNode* IVMSDataDevNode::GetChild(int position) const
{
    return static_cast<IVMSDataDevNode*>(m_children->Get(position));
}

int IVMSDataDevNode::RowInParent() const
{
    if (!m_parent)
        return -1;
    for (int i = 0; i < m_parent->ChildCount(); ++i) {
        if (m_parent->GetChild(i) == this)
            return i;
    }
    return -1;
}

int IVMSDataDevNode::InsertPosition(const IVMSDataDevNode* child) const
{
    const int index = child ? child->GetIndex() : 0;
    for (int i = 0; i < ChildCount(); ++i) {
        const int sibling = GetChild(i)->GetIndex();
        // Siblings without a positive index are passed over. Among 1, 2, 4 a child with index 3
        // goes to position 2; one with an equal index goes after its equal, and one with index 0
        // goes before the first positive sibling.
        if (sibling > 0 && sibling > index)
            return i;
    }
    return ChildCount();
}

uint32_t IVMSDataDevNode::GetDeviceID() const
{
    const IVMSData* record = m_record.get();
    if (!record)
        return 0;
    if (record->GetObjectID() == VMS_OBJ_DEV)
        return record->GetID();
    return record->GetRelateDataID(VMS_OBJ_DEV);
}

int IVMSDataDevNode::GetIndex() const
{
    const IVMSData* record = m_record.get();
    if (auto* channel = dynamic_cast<const IVMSDataCHN*>(record))
        return channel->GetChnIndex();
    if (auto* port = dynamic_cast<const IVMSDataPORT*>(record))
        return port->GetPortIndex();
    if (auto* ips = dynamic_cast<const IVMSDataIPSCHN*>(record))
        return ips->GetChnIndex();
    return 0;
}

QString IVMSDataDevNode::GetName() const
{
    // the tree's own kinds only: another record (or none) has no name here
    const IVMSData* record = m_record.get();
    const bool named = dynamic_cast<const IVMSDataDEV*>(record) || dynamic_cast<const IVMSDataCHN*>(record) ||
                       dynamic_cast<const IVMSDataPORT*>(record) ||
                       dynamic_cast<const IVMSDataIPSCHN*>(record);
    return named ? VMSRecordText(record) : QString();
}

int IVMSDataDevNode::GetStatus() const
{
    const IVMSData* record = m_record.get();
    if (auto* device = dynamic_cast<const IVMSDataDEV*>(record))
        return device->IsOnline() == kDeviceOnline ? kStatusOnline : kStatusOffline;
    if (auto* channel = dynamic_cast<const IVMSDataCHN*>(record))
        return channel->GetStatus();
    if (auto* ips = dynamic_cast<const IVMSDataIPSCHN*>(record))
        return ips->GetStatus();
    // Alarm inputs and a null record end here, as no status is read for them.
    return 0;
}

int IVMSDataDevNode::GetDevObjectType() const
{
    const IVMSData* record = m_record.get();
    if (!record)
        return 0;
    // Devices answer their own type code, so the fixed codes below apply only to records that are
    // not devices.
    if (auto* device = dynamic_cast<const IVMSDataDEV*>(record))
        return device->GetType();
    switch (record->GetObjectID()) {
    case VMS_OBJ_CHN:
        return kCameraType;
    case VMS_OBJ_IPS_CHN:
        return kIpsType;
    default:
        return -1;
    }
}

void IVMSDataDevNode::Clear()
{
    // Children may outlive this node through other references, so their links are cleared while
    // the array can still reach them.
    for (int i = 0; i < ChildCount(); ++i)
        GetChild(i)->SetParent(nullptr);
    m_children->RemoveAll();
    m_parent = nullptr;
    m_record.reset();
    IVMSData::Clear();
}
