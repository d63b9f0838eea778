/*
 * Describes one speaker channel by index, name, status and a mask of abilities, on top of what the
 * device-owned base class keeps. Callers test abilities through the two query methods, which read
 * single bits of the mask.
 */
#pragma once

#include "Dovrel/IVMSDataOfDevice.h"
#include "Dovrel/VMSObjectType.h"

#include <QString>

#include <cstdint>

// An IP-speaker channel of a device.
class IVMSDataIPSCHN : public IVMSDataOfDevice
{
public:
    // IP-speaker ability bits.
    static constexpr uint32_t kAbilityTalk = 1u << 0;
    // Each ability has its own bit so they combine: a mask of 3 means talk and broadcast, 2 means
    // broadcast only.
    static constexpr uint32_t kAbilityBroadcast = 1u << 1;

    static IVMSDataIPSCHN* CreateObject() { return new IVMSDataIPSCHN(); }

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

protected:
    IVMSDataIPSCHN() : IVMSDataOfDevice(VMS_OBJ_IPS_CHN) {}
    ~IVMSDataIPSCHN() override = default;

private:
    int m_index = 0;
    QString m_name;
    // Starts at 0, which is neither offline nor online, until a status is set.
    uint8_t m_status = 0;
    uint32_t m_ability = 0;
};
