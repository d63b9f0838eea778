#pragma once

#include "device/tools/DeviceTunnel.h"

#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"
#include "JXConfig/CJXHDDCfg.h"
#include "JXConfig/CJXOnlineUserCfg.h"
#include "ZOZizIRI/JXCGIConfig.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What is read of one device. Each part is present only when its call answered 0. A reading handed to
// the GUI thread is never changed again.
struct DevicesStatusReading
{
    std::optional<std::vector<int>> recordStates; // by channel position
    std::optional<JXCGIIOTDeviceStatus> iotStatus;
    std::optional<CJXOnlineUserCfg> onlineUsers;
    std::optional<CJXHDDCfg> disks;
};

// Reads a device's online users and disks through device control and its record states or IoT status
// through the CGI; a device behind a cloud tunnel is read through the tunnel. Made on the GUI thread (it
// takes a private copy of the device and its CGI address), then run on one worker.
class DevicesStatusReader
{
public:
    static constexpr int kIoTimeoutMs = 5000;
    static constexpr int kTunnelTimeoutMs = 8000;
    // Codes of the detail reading.
    static constexpr int kErrNoDevice = -1;
    static constexpr int kErrControl = -3;

    explicit DevicesStatusReader(const IVMSDataDEV* device);

    uint32_t DeviceId() const { return m_deviceId; }

    // The detail dialog's reading: 0, kErrNoDevice (no device, open failed, no CGI address) or kErrControl
    // (a device control call failed).
    int ReadDetail(DevicesStatusReading& reading);

    // The status dialog's reading: after each part that arrives, a fresh copy of everything read so far
    // goes to deliver.
    using Deliver = std::function<void(std::shared_ptr<const DevicesStatusReading>)>;
    void ReadStatus(const Deliver& deliver);

private:
    bool IsServer() const;
    // Device control is used for the private protocol and for cloud-tunnel devices.
    bool UsesDeviceControl() const;
    int ReadRecordStates(JXCGIHANDLE cgi, DevicesStatusReading& reading);
    // The tunnel's CGI address with the device's credentials; empty while the tunnel is down.
    QString TunnelCgiUrl(const DeviceTunnel& tunnel) const;

    RefPtr<IVMSDataDEV> m_device; // private copy: the worker opens it
    uint32_t m_deviceId = 0;
    QString m_cgiUrl;
    CloudTunnelTarget m_tunnel; // set for a device behind a cloud tunnel
};
