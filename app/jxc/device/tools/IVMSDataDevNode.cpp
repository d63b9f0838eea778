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
    m_children.insert(m_children.begin() + position, RefPtr<IVMSDataDevNode>::Share(child));
}

bool IVMSDataDevNode::RemoveChild(IVMSDataDevNode* child)
{
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [child](const RefPtr<IVMSDataDevNode>& node) { return node.get() == child; });
    if (it == m_children.end())
        return false;
    // The node may still be held elsewhere: it must not point here any more.
    (*it)->SetParent(nullptr);
    m_children.erase(it);
    return true;
}

IVMSDataDevNode* IVMSDataDevNode::GetChild(int position) const
{
    return position >= 0 && position < ChildCount() ? m_children[size_t(position)].get() : nullptr;
}

int IVMSDataDevNode::RowInParent() const
{
    if (!m_parent)
        return -1;
    const auto& siblings = m_parent->m_children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this)
            return int(i);
    }
    return -1;
}

int IVMSDataDevNode::InsertPosition(const IVMSDataDevNode* child) const
{
    const int index = child ? child->GetIndex() : 0;
    for (int i = 0; i < ChildCount(); ++i) {
        const int sibling = m_children[size_t(i)]->GetIndex();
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
    return 0;
}

int IVMSDataDevNode::GetDevObjectType() const
{
    const IVMSData* record = m_record.get();
    if (!record)
        return 0;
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
    for (RefPtr<IVMSDataDevNode>& child : m_children)
        child->SetParent(nullptr);
    m_children.clear();
    m_parent = nullptr;
    m_record.reset();
    IVMSData::Clear();
}
