#pragma once

#include "device/maintenance/IDeviceUpdater.h"

#include "JXConfig/CJXCloudUpgradeInfo.h"

// Upgrade the device fetches from the cloud by itself; progress comes from asking the device.
class DeviceUpdaterCloud : public IDeviceUpdater
{
public:
    // The device keeps reporting this percent once it has downloaded the firmware.
    static constexpr int kDownloadedPercent = 50;

    explicit DeviceUpdaterCloud(IVMSDataDEV* device);

    int QueryProgress() override;
    int Start(const std::string& param) override;
    int Stop() override { return 0; }

private:
    CJXCloudUpgradeInfo m_info;
};
