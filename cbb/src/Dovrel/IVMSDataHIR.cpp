/*
 * A tree node that wraps a shared record and adds status values for display. The child list holds
 * the nodes, while m_parent is a plain pointer back, so each path that detaches a child must also
 * reset it. A node can have one parent at a time.
 */
#include "Dovrel/IVMSDataHIR.h"

#include "Dovrel/VMSJsonIO.h"

IVMSDataHIR::~IVMSDataHIR()
{
    // Children may outlive this node when someone else holds them.
    for (int pos = 0; pos < m_children->GetCount(); ++pos)
        static_cast<IVMSDataHIR*>(m_children->At(pos))->m_parent = nullptr;
}

// Adds a reference on behalf of the caller, who must release it. Returns null when the node has no
// record.
IVMSData* IVMSDataHIR::GetSafeData() const
{
    if (m_data)
        m_data->AddRef();
    return m_data.get();
}

bool IVMSDataHIR::AppendChild(IVMSDataHIR* node, bool front)
{
    if (!node || node == this || node->m_parent)
        return false;
    if (!m_children->Add(node, false, front))
        return false;
    // Set only after the list has accepted the node, so a refused node stays free to be added
    // elsewhere.
    node->m_parent = this;
    return true;
}

bool IVMSDataHIR::RemoveChild(IVMSDataHIR* node)
{
    for (int pos = 0; node && pos < m_children->GetCount(); ++pos) {
        if (m_children->At(pos) == node) {
            // Must come before DelAt, which may drop the last reference to the node.
            node->m_parent = nullptr;
            return m_children->DelAt(pos);
        }
    }
    return false;
}

// Matches by object type and id, so another copy of the record will do. A deep search goes down
// into each child before moving to the next sibling, so a match below the first child wins over
// the second child itself.
IVMSDataHIR* IVMSDataHIR::Child(const IVMSData* record, bool deep, int flags) const
{
    if (!record)
        return nullptr;
    for (int pos = 0; pos < m_children->GetCount(); ++pos) {
        auto* child = static_cast<IVMSDataHIR*>(m_children->At(pos));
        const IVMSData* data = child->GetData();
        if (data && data->GetObjectID() == record->GetObjectID() && data->GetID() == record->GetID())
            return child;
        if (deep) {
            if (IVMSDataHIR* found = child->Child(record, true, flags))
                return found;
        }
    }
    return nullptr;
}

IVMSDataHIR* IVMSDataHIR::Child(int pos) const
{
    return static_cast<IVMSDataHIR*>(m_children->At(pos));
}

bool IVMSDataHIR::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("chn_status"), m_chnStatus)
        .Field(QStringLiteral("play_status"), m_playStatus)
        .Field(QStringLiteral("view_status"), m_viewStatus);
    // The record is written for output only; loading leaves m_data as it is.
    if (save && m_data) {
        QJsonObject data;
        m_data->Exchange(data, true);
        node.insert(QStringLiteral("data"), data);
    }
    return io.Ok();
}

IVMSData* IVMSDataHIR::Clone() const
{
    // A copy of the node alone: same record (shared), states, no parent and no children.
    IVMSDataHIR* copy = CreateObject();
    copy->SetID(GetID());
    copy->m_data = m_data;
    copy->m_chnStatus = m_chnStatus;
    copy->m_playStatus = m_playStatus;
    copy->m_viewStatus = m_viewStatus;
    return copy;
}

void IVMSDataHIR::Clear()
{
    // The back pointers are reset while the list still gives access to the children; after
    // RemoveAll those held elsewhere would point to a parent they no longer belong to.
    for (int pos = 0; pos < m_children->GetCount(); ++pos)
        static_cast<IVMSDataHIR*>(m_children->At(pos))->m_parent = nullptr;
    m_children->RemoveAll();
    m_data.reset();
    m_chnStatus = m_playStatus = m_viewStatus = 0;
}
