/*
 * Copies the eight common members of a smart result between records; a null source leaves the
 * record as it was.
 */
#include "smart/records/ISmartInfo.h"

void ISmartInfo::CopyFrom(const ISmartInfo* source)
{
    if (!source)
        return;
    m_kind = source->m_kind;
    m_textA = source->m_textA;
    m_textB = source->m_textB;
    m_chnName = source->m_chnName;
    m_devId = source->m_devId;
    m_chnIndex = source->m_chnIndex;
    m_fromRecorder = source->m_fromRecorder;
    m_serial = source->m_serial;
}
