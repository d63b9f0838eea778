#pragma once

#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSObjectType.h"

#include <cstdint>

// Kinds of device status records.
enum VMSDeviceStatusType : int {
    VMS_EVT_ONLINE = 28,
    VMS_EVT_OFFLINE = 29,
    VMS_EVT_UPGRADE = 30,
    VMS_EVT_CLOUD_LOGIN = 33,
};

// A device status record that the server sends with its status notices; never stored.
class IVMSDataEVT : public IVMSData
{
public:
    static IVMSDataEVT* CreateObject() { return new IVMSDataEVT(); }

    uint32_t GetDevice() const { return m_device; }
    void SetDevice(uint32_t id) { m_device = id; }
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    // Log-in error code (29), upgrade state (30) or cloud log-in code (33).
    int GetCode() const { return m_code; }
    void SetCode(int code) { m_code = code; }
    // Answer to a status query rather than a change.
    bool IsForInit() const { return m_forInit; }
    void SetForInit(bool forInit) { m_forInit = forInit; }

    bool Exchange(QJsonObject& node, bool save) override;
    int GetRelateObjectNum() const override { return 1; }
    uint32_t GetRelateObjectID(int index) const override
    {
        return index == 0 ? static_cast<uint32_t>(VMS_OBJ_DEV) : 0u;
    }
    uint32_t GetRelateDataID(uint32_t objectType) const override
    {
        return objectType == VMS_OBJ_DEV ? m_device : 0;
    }

protected:
    IVMSDataEVT() : IVMSData(VMS_OBJ_DEV_STATUS) {}
    ~IVMSDataEVT() override = default;

private:
    uint32_t m_device = 0;
    int m_type = 0;
    int m_code = 0;
    bool m_forInit = false;
};
