/*
 * Sends a firmware file to the device through the media library. Start opens the device and hands
 * over the path with a callback; from then on the library reports progress to UpgradeCallback,
 * which updates the state and percent that the manager polls. QueryProgress is not overridden, as
 * there is nothing to ask.
 */
#include "device/maintenance/DeviceUpdaterLocal.h"

#include "Dovrel/IVMSDataDEV.h"
#include "JXConfig/CJXSystemMaintain.h"

#include <QDebug>

#include <fstream>

namespace {
constexpr int kHalf = 50;
constexpr int kFull = 100;
} // namespace

DeviceUpdaterLocal::DeviceUpdaterLocal(IVMSDataDEV* device) : IDeviceUpdater(device) {}

DeviceUpdaterLocal::~DeviceUpdaterLocal()
{
    // The media library's upload worker ends with the handle; only then may the record go.
    Close();
}

int DeviceUpdaterLocal::CheckParam(const std::string& param)
{
    if (param.empty())
        return kStartFailed;
    // Only makes sure that a non-empty file exists; the media library reads it.
    std::ifstream file(param, std::ios::binary | std::ios::ate);
    // Opened at the end, so tellg gives the size; its -1 on failure is also below 1.
    if (!file.is_open())
        return kStartFailed;
    const std::streamoff size = file.tellg();
    return size < 1 ? kStartFailed : 0;
}

int DeviceUpdaterLocal::Start(const std::string& param)
{
    if (IDeviceUpdater::Start(param) < 0)
        return -1;
    const int check = CheckParam(param);
    if (check != 0)
        return check;
    // Kept as a member because the progress callback and Stop need the record after Start has
    // returned. The base Start has closed any earlier handle before the old record is replaced.
    m_maintain = std::make_unique<CJXSystemMaintain>();
    m_maintain->SetUpgradeFile(param.c_str(), 0);
    m_maintain->m_pfnProgress = &DeviceUpdaterLocal::UpgradeCallback;
    m_maintain->SetUserData(this);
    const int result = JXDeviceIoControl(GetHandle(), JXDEV_IO_LOCAL_UPGRADE, m_maintain.get(),
                                         m_maintain.get(), kIoTimeoutMs);
    qDebug() << "DeviceUpdaterLocal::Start ,ret=> " << result;
    return result;
}

int DeviceUpdaterLocal::Stop()
{
    return JXDeviceIoControl(GetHandle(), JXDEV_IO_LOCAL_UPGRADE_STOP, m_maintain.get(), m_maintain.get(),
                             kIoTimeoutMs);
}

// The library passes total before current; OnUpgradeProgress takes them the other way round.
void DeviceUpdaterLocal::UpgradeCallback(CJXSystemMaintain* record, int reserved, int32_t total,
                                         int32_t current, void* user)
{
    if (user)
        static_cast<DeviceUpdaterLocal*>(user)->OnUpgradeProgress(current, total);
}

// Maps both phases onto one scale. In the transfer, 100 of 200 gives 100 * 100 / 200 / 2 = 25;
// while installing, current 40 gives 40 / 2 + 50 = 70.
void DeviceUpdaterLocal::OnUpgradeProgress(int32_t current, int32_t total)
{
    SetState(VMS_UPG_UPGRADING);
    int percent = 0;
    int state = VMS_UPG_UPGRADING;
    if (total == CJXSystemMaintain::kTotalInstalling) {
        percent = current / 2 + kHalf;
        qDebug() << "updatelocal percent[1] =>" << percent;
    } else if (total == 0 && current == CJXSystemMaintain::kCurrentFinished) {
        percent = kFull;
        state = VMS_UPG_SUCCESS;
        qDebug() << "updatelocal percent[2] =>" << percent;
    } else if (total == 0) {
        state = VMS_UPG_FAILED;
        qDebug() << "updatelocal percent[3] =>" << percent;
    } else {
        // Computed in 64 bits, as current * 100 overflows 32 bits above about 21 million.
        percent = static_cast<int>(static_cast<int64_t>(current) * kFull / total / 2);
        qDebug() << "updatelocal percent[4] =>" << percent;
    }
    // The percent goes first: the manager's thread ends the upgrade as soon as it sees a final state.
    SetPercent(percent);
    SetState(state);
}
