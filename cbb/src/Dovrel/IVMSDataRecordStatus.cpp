/*
 * Loads or saves the recording state of one channel as JSON, after the base fields, and returns
 * false if either step fails.
 */
#include "Dovrel/IVMSDataRecordStatus.h"

#include "Dovrel/VMSJsonIO.h"

bool IVMSDataRecordStatus::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("number"), m_number)
        .Field(QStringLiteral("chn_name"), m_chnName)
        .Field(QStringLiteral("chn_state"), m_chnState)
        .Field(QStringLiteral("record_state"), m_recordState);
    return io.Ok();
}
