#pragma once

#include "VAZavu/JXDevice.h"

#include <atomic>
#include <string>

class IVMSDataDEV;

// One firmware upgrade of one device: a local file sent to the device (kind 0) or a version the device
// fetches from the cloud (kind 1). State and percent follow the upgrade states of the device record.
//
// Threads: CheckParam on the GUI thread (no device traffic); Start, QueryProgress, Stop, SendControl120
// and Close on the upgrade manager's thread. The media library's thread may write state and percent.
class IDeviceUpdater
{
public:
    enum Kind { KindLocal = 0, KindCloud = 1 };
    // Returned by the base start and by the manager when there is no device; never stored.
    static constexpr int kNoDevice = -9;
    static constexpr int kIoTimeoutMs = 5000;

    // A DeviceUpdaterLocal for kind 0, a DeviceUpdaterCloud for kind 1, null for any other kind.
    static IDeviceUpdater* Create(IVMSDataDEV* device, int kind);
    virtual ~IDeviceUpdater();
    IDeviceUpdater(const IDeviceUpdater&) = delete;
    IDeviceUpdater& operator=(const IDeviceUpdater&) = delete;

    virtual void SetDevice(IVMSDataDEV* device);
    // Updates state and percent by asking the device; -1 when the kind has nothing to ask.
    virtual int QueryProgress();
    // Begins the upgrade on the device; 0 on success.
    virtual int Start(const std::string& param);
    virtual int SendControl120();
    // Ends the upgrade on the device.
    virtual int Stop();
    virtual std::string GetText() { return std::string(); }
    virtual std::string GetExtraText() { return std::string(); }
    // Checks what the start needs without asking the device; 0, or -10 (nothing to start with). After the
    // described operations, so that their order stays.
    virtual int CheckParam(const std::string& param);

    // Closes the device handle the start opened; 0, or -1 when none is open.
    int Close();
    JXDEVICE GetHandle() const { return m_handle; }
    IVMSDataDEV* GetDevice() const { return m_device; }
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    int GetState() const { return m_state.load(); }
    void SetState(int state) { m_state.store(state); }
    int GetPercent() const { return m_percent.load(); }
    void SetPercent(int percent) { m_percent.store(percent); }
    // -10, -9, -8, -7, -5 and 0 end an upgrade.
    bool IsFinished() const { return IsFinalState(GetState()); }
    static bool IsFinalState(int state);

protected:
    explicit IDeviceUpdater(IVMSDataDEV* device);
    // Opens the device (a handle left from an earlier start is closed first); 0, or -9 without a device,
    // or the log-in code.
    int OpenDevice();

private:
    IVMSDataDEV* m_device = nullptr;
    JXDEVICE m_handle = nullptr;
    int m_kind = KindLocal;
    std::atomic<int> m_state;
    std::atomic<int> m_percent{0};
};
