#pragma once

#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSObjectType.h"

#include <QString>

#include <cstdint>

// An IP-speaker channel of a device.
class IVMSDataIPSCHN : public IVMSData
{
public:
    // IP-speaker ability bits.
    static constexpr uint32_t kAbilityTalk = 1u << 0;
    static constexpr uint32_t kAbilityBroadcast = 1u << 1;

    static IVMSDataIPSCHN* CreateObject() { return new IVMSDataIPSCHN(); }

    uint32_t GetDeviceId() const { return m_deviceId; }
    void SetDeviceId(uint32_t id) { m_deviceId = id; }
    int GetChnIndex() const { return m_index; }
    void SetChnIndex(int index) { m_index = index; }
    const QString& GetChnName() const { return m_name; }
    void SetChnName(const QString& name) { m_name = name; }
    // 1 offline, 2 online.
    uint8_t GetStatus() const { return m_status; }
    void SetStatus(uint8_t status) { m_status = status; }
    uint32_t GetAbility() const { return m_ability; }
    void SetAbility(uint32_t ability) { m_ability = ability; }
    bool IsTalkSupported() const { return (m_ability & kAbilityTalk) != 0; }
    bool IsBroadcastSupported() const { return (m_ability & kAbilityBroadcast) != 0; }

    bool Exchange(QJsonObject& node, bool save) override;
    int GetRelateObjectNum() const override { return 1; }
    uint32_t GetRelateObjectID(int index) const override
    {
        return index == 0 ? static_cast<uint32_t>(VMS_OBJ_DEV) : 0u;
    }
    uint32_t GetRelateDataID(uint32_t objectType) const override
    {
        return objectType == VMS_OBJ_DEV ? m_deviceId : 0;
    }

protected:
    IVMSDataIPSCHN() : IVMSData(VMS_OBJ_IPS_CHN) {}
    ~IVMSDataIPSCHN() override = default;

private:
    uint32_t m_deviceId = 0;
    int m_index = 0;
    QString m_name;
    uint8_t m_status = 0;
    uint32_t m_ability = 0;
};
