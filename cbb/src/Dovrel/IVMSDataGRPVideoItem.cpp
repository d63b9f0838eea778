/*
 * A group item for a video channel, holding one address per stream. SetURL strips the login before
 * storing and GetURL puts in the one the caller gives, so the login can change without touching
 * the addresses.
 */
#include "Dovrel/IVMSDataGRPVideoItem.h"

#include "Dovrel/VMSJsonIO.h"
#include "Dovrel/VMSUrlText.h"

// Maps a stream number to an array position: 0, negative numbers and 1 all give slot 0, 2 gives
// slot 1, and numbers above kStreamCount give -1, which callers must test before indexing.
int IVMSDataGRPVideoItem::StreamSlot(int stream)
{
    if (stream <= 0)
        return 0;
    return stream > kStreamCount ? -1 : stream - 1;
}

QString IVMSDataGRPVideoItem::GetRawURL(int stream) const
{
    const int slot = StreamSlot(stream);
    return slot < 0 ? QString() : m_urls[slot];
}

QString IVMSDataGRPVideoItem::GetURL(int stream, const QString& user, const QString& pwd) const
{
    const QString raw = GetRawURL(stream);
    // An unset address stays empty instead of becoming one with only a login in it.
    if (raw.isEmpty())
        return raw;
    return VMSUrlText::WithUser(raw, user, pwd, true);
}

void IVMSDataGRPVideoItem::SetURL(int stream, const QString& url)
{
    const int slot = StreamSlot(stream);
    if (slot >= 0)
        m_urls[slot] = VMSUrlText::WithoutUser(url);
}

bool IVMSDataGRPVideoItem::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSDataGRPItem::Exchange(node, save))
        return false;
    QStringList urls;
    for (const QString& url : m_urls)
        urls.append(url);
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("stream_type"), m_streamType)
        .Field(QStringLiteral("urls"), urls)
        .Field(QStringLiteral("protocol"), m_protocol)
        .Field(QStringLiteral("protocol_type"), m_protocolType)
        .Field(QStringLiteral("trans_protocol"), m_transProtocol)
        .Field(QStringLiteral("media_svr_id"), m_mediaSvrId);
    if (!save && io.Ok()) {
        // Too many addresses fail the load before m_urls is touched. Too few are accepted, and
        // value(i) returns an empty string for the missing ones, which clears old addresses.
        if (urls.size() > kStreamCount)
            return false;
        for (int i = 0; i < kStreamCount; ++i)
            m_urls[i] = urls.value(i);
    }
    return io.Ok();
}

uint32_t IVMSDataGRPVideoItem::GetRelateObjectID(int index) const
{
    return index == 2 ? static_cast<uint32_t>(VMS_OBJ_CHN) : IVMSDataGRPItem::GetRelateObjectID(index);
}

uint32_t IVMSDataGRPVideoItem::GetRelateDataID(uint32_t objectType) const
{
    // The item's id doubles as the channel's id, as InsertItem in the group sets it.
    return objectType == VMS_OBJ_CHN ? GetID() : IVMSDataGRPItem::GetRelateDataID(objectType);
}
