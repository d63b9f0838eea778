#pragma once

#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSObjectType.h"

#include <cstdint>

// A record that belongs to one device (an alarm input, an IP-speaker channel): the device is its one
// related record.
class IVMSDataOfDevice : public IVMSData
{
public:
    uint32_t GetDeviceId() const { return m_deviceId; }
    void SetDeviceId(uint32_t id) { m_deviceId = id; }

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
    explicit IVMSDataOfDevice(uint32_t objectType) : IVMSData(objectType) {}
    ~IVMSDataOfDevice() override = default;

    uint32_t m_deviceId = 0;
};
