/*
 * Manages the single reference a row holds on its channel record.
 */
#include "audio/IVMSDataBC.h"

IVMSDataBC::~IVMSDataBC()
{
    Clear();
}

void IVMSDataBC::SetRecord(IVMSData* record)
{
    // The new reference is taken first, so setting the same record again cannot destroy it.
    if (record)
        record->AddRef();
    if (m_record)
        m_record->Release();
    m_record = record;
}

void IVMSDataBC::Clear()
{
    if (m_record)
        m_record->Release();
    m_record = nullptr;
}
