#pragma once

#include "device/adding/AddDeviceByIP.h"

// The form of an event server of the suite: name, address and port.
class AddEventServer : public AddDeviceByIP
{
    Q_OBJECT
public:
    static constexpr int kEventServerTypeIndex = 5;

    explicit AddEventServer(QWidget* parent = nullptr) : AddDeviceByIP(parent) {}

    void Init(int mode, IVMSData* data, int reloginForm) override;
    int CollectNewDevices(IVMSArray* out) override;
};
