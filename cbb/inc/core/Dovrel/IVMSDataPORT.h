#pragma once

#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSObjectType.h"

#include <QString>

#include <cstdint>

// An alarm input of a device.
class IVMSDataPORT : public IVMSData
{
public:
    static IVMSDataPORT* CreateObject() { return new IVMSDataPORT(); }

    uint32_t GetDeviceId() const { return m_deviceId; }
    void SetDeviceId(uint32_t id) { m_deviceId = id; }
    int GetPortIndex() const { return m_index; }
    void SetPortIndex(int index) { m_index = index; }
    const QString& GetPortName() const { return m_name; }
    void SetPortName(const QString& name) { m_name = name; }
    uint8_t GetStatus() const { return m_status; }
    void SetStatus(uint8_t status) { m_status = status; }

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
    IVMSDataPORT() : IVMSData(VMS_OBJ_ALARMIN) {}
    ~IVMSDataPORT() override = default;

private:
    uint32_t m_deviceId = 0;
    int m_index = 0;
    QString m_name;
    uint8_t m_status = 0;
};
