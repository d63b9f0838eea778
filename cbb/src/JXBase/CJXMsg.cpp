/*
 * Holds one reference to its object; SetObject takes the new one before dropping the old, so
 * setting the same object again cannot destroy it.
 */
#include "JXBase/CJXMsg.h"

CJXMsg::~CJXMsg()
{
    if (m_object)
        m_object->Release();
}

void CJXMsg::SetObject(IJXRef* object)
{
    if (object)
        object->AddRef();
    if (m_object)
        m_object->Release();
    m_object = object;
}
