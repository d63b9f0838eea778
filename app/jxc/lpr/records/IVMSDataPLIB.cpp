#include "lpr/records/IVMSDataPLIB.h"

IVMSDataPLIB* IVMSDataPLIB::AddChild(IVMSDataPLIB* child)
{
    if (!child)
        return nullptr;
    child->m_position = static_cast<int>(m_children.size());
    m_children.push_back(RefPtr<IVMSData>::Share(child));
    return child;
}

IVMSData* IVMSDataPLIB::GetChild(int index) const
{
    return index >= 0 && index < GetChildCount() ? m_children[static_cast<size_t>(index)].get() : nullptr;
}
