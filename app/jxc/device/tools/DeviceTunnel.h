#pragma once

#include <QString>

#include <cstdint>

class IVMSDataDEV;

// Where a device reached through a cloud tunnel is found: its cloud endpoint and cloud ID. Taken on the GUI
// thread from the device record; empty for any other device.
struct CloudTunnelTarget
{
    QString host;
    int port = 0;
    QString cloudId;
    bool secure = false; // the device's web port speaks TLS

    bool IsSet() const { return !host.isEmpty() && port > 0 && !cloudId.isEmpty(); }
    static CloudTunnelTarget Of(const IVMSDataDEV* device);
};

// A lease of the cloud library's tunnel to a device, held while the object lives: the device's web port then
// answers on loopback. Blocks while the tunnel is made: never on the GUI thread.
class DeviceTunnel
{
public:
    explicit DeviceTunnel(const CloudTunnelTarget& target, int timeoutMs);
    ~DeviceTunnel();
    DeviceTunnel(const DeviceTunnel&) = delete;
    DeviceTunnel& operator=(const DeviceTunnel&) = delete;

    bool IsUp() const { return m_localPort > 0; }
    // The device's CGI through the tunnel ("http(s)://127.0.0.1:port/wmkcgi/"); empty while it is down.
    QString CgiUrl() const;
    // The device's address for device control through the tunnel, without user information; empty while
    // it is down.
    QString DeviceUrl() const;

private:
    bool m_secure = false;
    int64_t m_lease = 0;
    int m_localPort = 0;
};
