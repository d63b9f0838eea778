#pragma once

#include "device/maintenance/IDeviceUpdater.h"

#include <cstdint>
#include <memory>
#include <string>

class CJXSystemMaintain;

// Upgrade from a firmware file on this computer: the media library sends the file and reports the
// transfer (0 to 50 percent) and the device's installation (50 to 100 percent).
class DeviceUpdaterLocal : public IDeviceUpdater
{
public:
    static constexpr int kStartFailed = -10;

    explicit DeviceUpdaterLocal(IVMSDataDEV* device);
    ~DeviceUpdaterLocal() override;

    // -10 for an empty path or a file that is missing, unreadable or empty.
    int CheckParam(const std::string& param) override;
    int Start(const std::string& param) override;
    int Stop() override;

    // The media library's progress callback; user is the updater.
    static void UpgradeCallback(CJXSystemMaintain* record, int reserved, int32_t total, int32_t current,
                                void* user);
    void OnUpgradeProgress(int32_t current, int32_t total);

private:
    std::unique_ptr<CJXSystemMaintain> m_maintain;
};
