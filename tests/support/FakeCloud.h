#pragma once

#include <QMap>
#include <QMutex>
#include <QString>
#include <QThread>

class QTcpServer;

// A loopback stand-in for the cloud service: on its own thread it answers the cloud library's line
// protocol and opens real TCP relays from tunnels to simulated devices on 127.0.0.1.
class FakeCloud
{
public:
    FakeCloud();
    ~FakeCloud();
    FakeCloud(const FakeCloud&) = delete;
    FakeCloud& operator=(const FakeCloud&) = delete;

    // Listens on a free port of 127.0.0.1; false when it cannot.
    bool Start();
    int port() const { return m_port; }
    // "wmks://127.0.0.1:<port>/": the access address of a cloud device behind this endpoint.
    QString AccessUrl() const;

    // A device the cloud knows: kind 3 tunnels reach httpPort, kind 2 httpsPort.
    void AddDevice(const QString& cloudId, int httpPort, int httpsPort);
    void SetDeviceOnline(const QString& cloudId, bool online);
    // Ends every control connection of that cloud ID (the tunnel is lost).
    void DropTunnels(const QString& cloudId);
    // Number of tunnel requests seen for that cloud ID.
    int TunnelRequests(const QString& cloudId) const;
    // Tunnels whose control connection is still open, of every cloud ID.
    int OpenTunnels();

private:
    struct Device
    {
        int httpPort = 0;
        int httpsPort = 0;
        bool online = true;
        int requests = 0;
    };
    void OnConnection();
    bool Lookup(const QString& cloudId, Device& device) const;

    QThread m_thread;
    QTcpServer* m_server = nullptr;
    int m_port = 0;
    mutable QMutex m_mutex;
    QMap<QString, Device> m_devices;
};
