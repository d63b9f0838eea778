#pragma once

#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSObjectType.h"

#include <QString>

#include <cstdint>

// Channel status byte.
enum VMSChannelStatus : uint8_t {
    VMS_CHN_OFFLINE = 1,
    VMS_CHN_ONLINE = 2,
};

// A video channel of a device.
class IVMSDataCHN : public IVMSData
{
public:
    static constexpr int kStreamCount = 4;
    // Channel ability bits.
    static constexpr uint32_t kAbilityBroadcast = 1u << 1;

    // The channel's data block: version 1 and status 2 for new rows; stream addresses without user info,
    // index 0 main, 1 sub, 2 third.
    struct tag_DATACHN
    {
        uint16_t version = 1;
        uint32_t deviceId = 0;
        uint32_t chnIndex = 0;
        uint8_t status = VMS_CHN_ONLINE;
        QString streamUrl[kStreamCount];
    };

    static IVMSDataCHN* CreateObject() { return new IVMSDataCHN(); }

    tag_DATACHN& GetData() { return m_data; }
    const tag_DATACHN& GetData() const { return m_data; }
    uint32_t GetDeviceId() const { return m_data.deviceId; }
    void SetDeviceId(uint32_t id) { m_data.deviceId = id; }
    int GetChnIndex() const { return static_cast<int>(m_data.chnIndex); }
    void SetChnIndex(int index) { m_data.chnIndex = static_cast<uint32_t>(index); }
    const QString& GetChnName() const { return m_name; }
    void SetChnName(const QString& name) { m_name = name; }
    uint8_t GetStatus() const { return m_data.status; }
    void SetStatus(uint8_t status) { m_data.status = status; }
    // Address of a stream (0 main); empty for an unknown stream.
    QString GetStreamURL(int stream) const;
    void SetStreamURL(int stream, const QString& url);
    uint32_t GetAbility() const { return m_ability; }
    void SetAbility(uint32_t ability) { m_ability = ability; }
    bool IsBroadcastSupported() const { return (m_ability & kAbilityBroadcast) != 0; }
    // A decoder's output channel: the id the decoder gives the output (0 for camera channels).
    int GetOutputId() const { return m_outputId; }
    void SetOutputId(int id) { m_outputId = id; }

    bool Exchange(QJsonObject& node, bool save) override;
    int GetRelateObjectNum() const override { return 1; }
    uint32_t GetRelateObjectID(int index) const override
    {
        return index == 0 ? static_cast<uint32_t>(VMS_OBJ_DEV) : 0u;
    }
    uint32_t GetRelateDataID(uint32_t objectType) const override
    {
        return objectType == VMS_OBJ_DEV ? m_data.deviceId : 0;
    }

protected:
    IVMSDataCHN() : IVMSData(VMS_OBJ_CHN) {}
    ~IVMSDataCHN() override = default;

private:
    tag_DATACHN m_data;
    QString m_name;
    uint32_t m_ability = 0;
    int m_outputId = 0;
};
