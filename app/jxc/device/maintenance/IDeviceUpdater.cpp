/*
 * Holds what both kinds of upgrade share: a reference on the device record, the open handle, and
 * an atomic state and percent that another thread may write. Create picks the subclass and Start
 * opens the device.
 */
#include "device/maintenance/IDeviceUpdater.h"

#include "device/maintenance/DeviceUpdaterCloud.h"
#include "device/maintenance/DeviceUpdaterLocal.h"

#include "Dovrel/IVMSDataDEV.h"
#include "VAZavu/VAZavuError.h"

namespace {
constexpr int kNoQuery = -1;
constexpr int kNoStop = -1;
constexpr int kNoHandle = -1;
} // namespace

IDeviceUpdater* IDeviceUpdater::Create(IVMSDataDEV* device, int kind)
{
    IDeviceUpdater* updater = nullptr;
    if (kind == KindLocal)
        updater = new DeviceUpdaterLocal(device);
    else if (kind == KindCloud)
        updater = new DeviceUpdaterCloud(device);
    if (updater)
        updater->SetKind(kind);
    return updater;
}

IDeviceUpdater::IDeviceUpdater(IVMSDataDEV* device) : m_state(VMS_UPG_IDLE)
{
    SetDevice(device);
}

// Closing needs the device record, so the handle goes before the reference.
IDeviceUpdater::~IDeviceUpdater()
{
    Close();
    if (m_device)
        m_device->Release();
}

void IDeviceUpdater::SetDevice(IVMSDataDEV* device)
{
    if (!device)
        return;
    // The new reference is taken before the old one is released, so setting the same device again
    // cannot destroy it.
    device->AddRef();
    if (m_device)
        m_device->Release();
    m_device = device;
}

bool IDeviceUpdater::IsFinalState(int state)
{
    return (state >= -10 && state <= -7) || state == VMS_UPG_FAILED || state == VMS_UPG_SUCCESS;
}

int IDeviceUpdater::QueryProgress()
{
    return kNoQuery;
}

int IDeviceUpdater::CheckParam(const std::string& param)
{
    return 0;
}

int IDeviceUpdater::Start(const std::string& param)
{
    return OpenDevice();
}

int IDeviceUpdater::OpenDevice()
{
    if (!m_device)
        return kNoDevice;
    Close();
    m_handle = m_device->Open(nullptr, nullptr);
    if (!m_handle) {
        // Callers test for a negative value, so a missing handle without a negative code becomes a
        // general failure.
        const int code = m_device->GetLastOpenError();
        return code < 0 ? code : VAZAVU_ERR_FAILED;
    }
    return 0;
}

int IDeviceUpdater::SendControl120()
{
    return JXDeviceIoControl(m_handle, JXDEV_IO_COMMIT, nullptr, nullptr, kIoTimeoutMs);
}

int IDeviceUpdater::Stop()
{
    return kNoStop;
}

int IDeviceUpdater::Close()
{
    // The handle is cleared below, so a second call returns -1 and does nothing.
    if (!m_device || !m_handle)
        return kNoHandle;
    m_device->Close(m_handle);
    m_handle = nullptr;
    return 0;
}
