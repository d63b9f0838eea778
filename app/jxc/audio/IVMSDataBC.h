#pragma once

#include "Dovrel/IVMSData.h"

#include <QString>

#include <cstdint>

// Status of a broadcast row.
enum BroadcastStatus {
    BC_STATUS_NONE = 0,
    BC_STATUS_PENDING = 1,
    BC_STATUS_IN_USE = 2,
    BC_STATUS_FAILED = 3
};

// One row of the broadcast list: a channel (video channel or IP-speaker channel, one reference held),
// its status, the result code the last matching notification gave it and its device's address.
class IVMSDataBC : public IVMSData
{
public:
    static constexpr uint32_t kObjectType = 0xFFFFFFFF;

    static IVMSDataBC* CreateObject() { return new IVMSDataBC(); }

    int GetStatus() const { return m_status; }
    void SetStatus(int status) { m_status = status; }
    int GetResultCode() const { return m_resultCode; }
    void SetResultCode(int code) { m_resultCode = code; }
    const QString& GetDeviceAddress() const { return m_deviceAddress; }
    void SetDeviceAddress(const QString& address) { m_deviceAddress = address; }
    // Keeps a reference to record and releases the previous one.
    void SetRecord(IVMSData* record);
    IVMSData* GetRecord() const { return m_record; }

    // Releases the channel record.
    void Clear() override;

protected:
    IVMSDataBC() : IVMSData(kObjectType) {}
    ~IVMSDataBC() override;

private:
    int m_status = BC_STATUS_NONE;
    int m_resultCode = 0;
    QString m_deviceAddress; // "host:port"
    IVMSData* m_record = nullptr;
};
