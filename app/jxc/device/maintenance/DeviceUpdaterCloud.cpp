/*
 * Drives an upgrade that the device downloads itself. Start opens the device, asks for a new
 * version and, if there is one, tells the device to begin; QueryProgress then turns each answer
 * into state and percent. All requests share m_info.
 */
#include "device/maintenance/DeviceUpdaterCloud.h"

#include "Dovrel/IVMSDataDEV.h"

namespace {
constexpr int kFull = 100;
} // namespace

DeviceUpdaterCloud::DeviceUpdaterCloud(IVMSDataDEV* device) : IDeviceUpdater(device) {}

int DeviceUpdaterCloud::Start(const std::string& param)
{
    if (IDeviceUpdater::Start(param) < 0)
        return -1;
    // A failed query is a failure, never a version.
    if (JXDeviceIoControl(GetHandle(), JXDEV_IO_CLOUD_UPGRADE_QUERY, &m_info, nullptr, kIoTimeoutMs) != 0) {
        SetState(VMS_UPG_FAILED);
        return -1;
    }
    // Other results skip the start request but still end in the requested state.
    if (m_info.GetResult() == CJXCloudUpgradeInfo::kResultNewVersion &&
        JXDeviceIoControl(GetHandle(), JXDEV_IO_CLOUD_UPGRADE_START, &m_info, nullptr, kIoTimeoutMs) != 0) {
        SetState(VMS_UPG_FAILED);
        return -1;
    }
    SetState(VMS_UPG_CLOUD_REQUESTED);
    return 0;
}

int DeviceUpdaterCloud::QueryProgress()
{
    if (JXDeviceIoControl(GetHandle(), JXDEV_IO_CLOUD_UPGRADE_PROGRESS, nullptr, &m_info, kIoTimeoutMs) !=
        0) {
        SetState(VMS_UPG_FAILED);
        return 0;
    }
    const int result = m_info.GetResult();
    if (result == CJXCloudUpgradeInfo::kResultFailed ||
        result == CJXCloudUpgradeInfo::kResultFailedDownload) {
        SetState(VMS_UPG_FAILED);
    } else if (result == CJXCloudUpgradeInfo::kResultDone) {
        SetPercent(kFull);
        SetState(VMS_UPG_SUCCESS);
    } else {
        // The result is now a percent. The first 50 is only stored; a second 50 in a row means
        // downloaded.
        SetState(VMS_UPG_UPGRADING);
        if (result != GetPercent())
            SetPercent(result);
        else if (result == kDownloadedPercent)
            SetState(VMS_UPG_CLOUD_DOWNLOADED);
    }
    return 0;
}
