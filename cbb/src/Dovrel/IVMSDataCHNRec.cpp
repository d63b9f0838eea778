/*
 * Keeps the recording setup of a channel: ids, login, addresses, and a stream number and schedule
 * per record kind. The schedules are created with the record and live as long as it does; Exchange
 * and Clear refill them in place. Fixed arrays are exchanged as JSON lists, and the related ids
 * can be looked up by index or by object type.
 */
#include "Dovrel/IVMSDataCHNRec.h"

#include "Dovrel/VMSJsonIO.h"

#include <QJsonArray>

IVMSDataCHNRec::IVMSDataCHNRec() : IVMSData(VMS_OBJ_CHN_REC)
{
    // Each slot is filled up front because IsScheduleEmpty, Clear and Exchange dereference the
    // schedules without a null check.
    for (auto& schedule : m_schedules)
        schedule.reset(IVMSDataSCH::CreateObject());
}

void IVMSDataCHNRec::SetURL(int index, const QString& url)
{
    if (index >= 0 && index < kUrlCount)
        m_urls[index] = url;
}

void IVMSDataCHNRec::SetRecSTM(int kind, int stream)
{
    if (kind >= 0 && kind < kRecordKinds)
        m_recStream[kind] = stream;
}

IVMSDataSCH* IVMSDataCHNRec::GetSchedule(int kind) const
{
    // The record keeps ownership of the returned schedule; an unknown kind gives nullptr.
    return kind >= 0 && kind < kRecordKinds ? m_schedules[kind].get() : nullptr;
}

bool IVMSDataCHNRec::IsScheduleEmpty() const
{
    for (const auto& schedule : m_schedules) {
        if (!schedule->IsEmpty())
            return false;
    }
    return true;
}

void IVMSDataCHNRec::Clear()
{
    IVMSData::Clear();
    for (auto& schedule : m_schedules)
        schedule->Clear();
}

uint32_t IVMSDataCHNRec::GetRelateObjectID(int index) const
{
    switch (index) {
    case 0:
        return VMS_OBJ_CHN;
    case 1:
    case 2:
        return VMS_OBJ_DEV;
    default:
        return 0;
    }
}

// A lookup by type can return the channel or device id but not m_recId, as index 2 shares the type
// VMS_OBJ_DEV with index 1. Use GetRelateDataIDAt(2) to get m_recId.
uint32_t IVMSDataCHNRec::GetRelateDataID(uint32_t objectType) const
{
    return objectType == VMS_OBJ_CHN ? m_chnId : objectType == VMS_OBJ_DEV ? m_devId : 0;
}

uint32_t IVMSDataCHNRec::GetRelateDataIDAt(int index) const
{
    switch (index) {
    case 0:
        return m_chnId;
    case 1:
        return m_devId;
    case 2:
        return m_recId;
    default:
        return 0;
    }
}

bool IVMSDataCHNRec::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    QStringList urls;
    for (const QString& url : m_urls)
        urls.append(url);
    std::vector<int> streams(std::begin(m_recStream), std::end(m_recStream));
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("rec_id"), m_recId)
        .Field(QStringLiteral("chn_id"), m_chnId)
        .Field(QStringLiteral("dev_id"), m_devId)
        .Field(QStringLiteral("user"), m_user)
        .Field(QStringLiteral("password"), m_pwd)
        .Field(QStringLiteral("name"), m_name)
        .Field(QStringLiteral("cuid"), m_cuid)
        .Field(QStringLiteral("accesskey"), m_key)
        .Field(QStringLiteral("urls"), urls)
        .Field(QStringLiteral("rec_stm"), streams);
    // Each kind has its own key, "schedule0", "schedule1" and so on, so changing the order of
    // kinds changes what stored data means.
    for (int kind = 0; kind < kRecordKinds; ++kind)
        io.Object(QStringLiteral("schedule%1").arg(kind), *m_schedules[kind]);
    if (save || !io.Ok())
        return io.Ok();
    // Lists longer than the arrays are refused before either array is touched.
    if (urls.size() > kUrlCount || streams.size() > static_cast<size_t>(kRecordKinds))
        return false;
    for (int i = 0; i < kUrlCount; ++i)
        m_urls[i] = urls.value(i);
    // A short list is filled up with 0: with one entry, kind 0 takes it and the other kinds are
    // set to stream 0.
    for (int kind = 0; kind < kRecordKinds; ++kind)
        m_recStream[kind] = kind < static_cast<int>(streams.size()) ? streams[static_cast<size_t>(kind)] : 0;
    return true;
}
