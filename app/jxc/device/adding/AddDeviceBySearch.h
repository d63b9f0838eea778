#pragma once

#include "device/adding/AddDeviceByIP.h"

// The form of devices found by the LAN search: shows them one after the other and takes each one out of
// the handed-in array once it has been collected.
class AddDeviceBySearch : public AddDeviceByIP
{
    Q_OBJECT
public:
    explicit AddDeviceBySearch(QWidget* parent = nullptr) : AddDeviceByIP(parent) {}

    void Init(int mode, IVMSData* data, int reloginForm) override;
    int CollectNewDevices(IVMSArray* out) override;
    int NextDevice() override;
    int ShowFirstDevice();

    int GetRemainingCount() const;
    bool IsBatchChecked() const;

private:
    int ShowDevice(bool withTls);
    IVMSArray* m_devices = nullptr;
};
