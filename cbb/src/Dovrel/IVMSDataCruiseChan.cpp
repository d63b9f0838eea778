/*
 * Describes one channel entry of a cruise: which channel, in which grid window, with which stream
 * and interval. Exchange covers the stored fields, while Copy works member by member so that the
 * address, which is not stored, reaches the copy too.
 */
#include "Dovrel/IVMSDataCruiseChan.h"

#include "Dovrel/VMSJsonIO.h"

bool IVMSDataCruiseChan::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("seq"), m_seq)
        .Field(QStringLiteral("chn_id"), m_chnId)
        .Field(QStringLiteral("chn_index"), m_chnIndex)
        .Field(QStringLiteral("dev_id"), m_devId)
        .Field(QStringLiteral("group_id"), m_groupId)
        .Field(QStringLiteral("grid"), m_grid)
        .Field(QStringLiteral("name"), m_name)
        .Field(QStringLiteral("stream_type"), m_streamType)
        .Field(QStringLiteral("interval"), m_interval);
    return io.Ok();
}

// Does not use the JSON route of the base class, so a new field has to be added here as well as in
// Exchange. A null source or one of another class gives false and leaves this object unchanged;
// copying onto itself succeeds without doing anything.
bool IVMSDataCruiseChan::Copy(const IVMSData* source, int mode)
{
    const auto* other = dynamic_cast<const IVMSDataCruiseChan*>(source);
    if (!other)
        return false;
    if (other != this) {
        SetID(other->GetID());
        SetFlags(other->GetFlags());
        m_seq = other->m_seq;
        m_chnId = other->m_chnId;
        m_chnIndex = other->m_chnIndex;
        m_devId = other->m_devId;
        m_groupId = other->m_groupId;
        m_grid = other->m_grid;
        m_name = other->m_name;
        m_streamType = other->m_streamType;
        m_interval = other->m_interval;
        m_url = other->m_url;
    }
    return true;
}

IVMSData* IVMSDataCruiseChan::Clone() const
{
    IVMSDataCruiseChan* copy = CreateObject();
    copy->Copy(this, 1);
    return copy;
}
