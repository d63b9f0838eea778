#pragma once

#include <QByteArray>
#include <QObject>
#include <QUdpSocket>

#include <vector>

class SimDevice;

// The devices' UDP port: LAN probe answers and the network-modify packet.
class UdpResponder : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPacketSize = 285;
    static constexpr int kHeaderSize = 29;
    static constexpr quint32 kFunModify = 0x80000001;
    static constexpr quint32 kFunProbe = 0x80000002;

    UdpResponder(std::vector<SimDevice*> devices, int replyPort, QObject* parent = nullptr);
    bool Bind(const QString& address, int port);
    int Port() const { return m_socket.localPort(); }

    // The reply to one datagram for one device, or empty when it does not concern that device.
    static QByteArray Answer(SimDevice& device, const QByteArray& datagram);

private:
    void OnReadyRead();

    std::vector<SimDevice*> m_devices;
    int m_replyPort;
    QUdpSocket m_socket;
};
