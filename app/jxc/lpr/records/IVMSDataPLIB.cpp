#include "lpr/records/IVMSDataPLIB.h"

IVMSDataPLIB::~IVMSDataPLIB()
{
    for (const RefPtr<IVMSData>& child : m_children)
        static_cast<IVMSDataPLIB*>(child.get())->m_parent = nullptr;
}

IVMSDataPLIB* IVMSDataPLIB::AddChild(IVMSDataPLIB* child)
{
    if (!child)
        return nullptr;
    child->m_parent = this;
    m_children.push_back(RefPtr<IVMSData>::Share(child));
    return child;
}

IVMSData* IVMSDataPLIB::GetChild(int index) const
{
    return index >= 0 && index < GetChildCount() ? m_children[static_cast<size_t>(index)].get() : nullptr;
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
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->get() == child) {
            child->m_parent = nullptr;
            m_children.erase(it);
            return true;
        }
    }
    return false;
}
