#pragma once

#include "Dovrel/IVMSDataGRPItem.h"

#include <QString>

#include <cstdint>

// Protocol of a video item's streams (GetProtocolType).
enum VMSStreamProtocol : int {
    VMS_STREAM_PRIVATE = 1,
    VMS_STREAM_ONVIF = 2,
    VMS_STREAM_RTSP = 3,
};

// A video channel in a group.
class IVMSDataGRPVideoItem : public IVMSDataGRPItem
{
public:
    static constexpr int kStreamCount = 3;

    static IVMSDataGRPVideoItem* CreateObject() { return new IVMSDataGRPVideoItem(); }

    // 0 auto, 1 main, 2 sub, 3 third.
    int GetStreamType() const { return m_streamType; }
    void SetStreamType(int type) { m_streamType = type; }
    // Address of stream 1..3 (0 taken as main) with user and password put in, percent-encoded.
    QString GetURL(int stream, const QString& user, const QString& pwd) const;
    // Address of stream 1..3 as stored, without user info.
    QString GetRawURL(int stream) const;
    void SetURL(int stream, const QString& url);
    const QString& GetProtocol() const { return m_protocol; }
    void SetProtocol(const QString& protocol) { m_protocol = protocol; }
    int GetProtocolType() const { return m_protocolType; }
    void SetProtocolType(int type) { m_protocolType = type; }
    int GetTransProtocol() const { return m_transProtocol; }
    void SetTransProtocol(int protocol) { m_transProtocol = protocol; }
    uint32_t GetMediaSvrId() const { return m_mediaSvrId; }
    void SetMediaSvrId(uint32_t id) { m_mediaSvrId = id; }

    bool Exchange(QJsonObject& node, bool save) override;
    int GetRelateObjectNum() const override { return 3; }
    uint32_t GetRelateObjectID(int index) const override;
    uint32_t GetRelateDataID(uint32_t objectType) const override;

protected:
    IVMSDataGRPVideoItem() : IVMSDataGRPItem(VMS_OBJ_GRP_VIDEO_ITEM) {}
    ~IVMSDataGRPVideoItem() override = default;

private:
    static int StreamSlot(int stream);

    int m_streamType = 0;
    QString m_urls[kStreamCount];
    QString m_protocol;
    int m_protocolType = VMS_STREAM_PRIVATE;
    int m_transProtocol = 0;
    uint32_t m_mediaSvrId = 0;
};
