/*
 * Keeps both directions of the tree in step: the child array holds the references, and each change
 * to it here also sets or clears the child's plain parent pointer.
 */
#include "lpr/records/IVMSDataPLIB.h"

IVMSDataPLIB::~IVMSDataPLIB()
{
    // A child may outlive this node through a reference held elsewhere, and must not keep a
    // dangling parent.
    for (IVMSData* child : m_children->GetTable())
        static_cast<IVMSDataPLIB*>(child)->m_parent = nullptr;
}

IVMSDataPLIB* IVMSDataPLIB::AddChild(IVMSDataPLIB* child)
{
    if (!child)
        return nullptr;
    child->m_parent = this;
    m_children->Add(child);
    return child;
}

IVMSData* IVMSDataPLIB::GetChild(int index) const
{
    return m_children->Get(index);
}

int IVMSDataPLIB::GetPosition() const
{
    if (!m_parent)
        return -1;
    for (int i = 0; i < m_parent->GetChildCount(); ++i)
        if (m_parent->GetChild(i) == this)
            return i;
    return -1;
}

bool IVMSDataPLIB::RemoveChild(IVMSDataPLIB* child)
{
    for (int i = 0; child && i < m_children->GetCount(); ++i) {
        if (m_children->Get(i) == child) {
            // Cleared before DelAt, which may drop the last reference to the child.
            child->m_parent = nullptr;
            m_children->DelAt(i);
            return true;
        }
    }
    return false;
}
