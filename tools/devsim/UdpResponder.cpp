#include "UdpResponder.h"

#include "SimDevice.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QtEndian>

#include <cstring>

namespace {
const QByteArray kMagic("MIRZON.CFG.V3");
constexpr int kTypeOffset = 15;
constexpr int kMacOffset = 17;
constexpr int kFunOffset = 25;
constexpr int kResultOffset = 29;
constexpr int kUserOffset = 49;
constexpr int kPasswordOffset = 145;
constexpr int kTextField = 96;
constexpr int kIpOffset = 241;
constexpr int kGatewayOffset = 245;
constexpr int kMaskOffset = 249;
constexpr int kDns1Offset = 253;
constexpr int kDns2Offset = 257;
constexpr int kDhcpOffset = 261;

QByteArray Field(const QByteArray& packet, int offset)
{
    const QByteArray field = packet.mid(offset, kTextField);
    const int zero = field.indexOf('\0');
    return zero < 0 ? field : field.left(zero);
}

QByteArray Address(const QByteArray& packet, int offset)
{
    const auto* bytes = reinterpret_cast<const uchar*>(packet.constData() + offset);
    return QHostAddress(qFromBigEndian<quint32>(bytes)).toString().toLatin1();
}
} // namespace

UdpResponder::UdpResponder(std::vector<SimDevice*> devices, int replyPort, QObject* parent)
    : QObject(parent), m_devices(std::move(devices)), m_replyPort(replyPort)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &UdpResponder::OnReadyRead);
}

bool UdpResponder::Bind(const QString& address, int port)
{
    return m_socket.bind(QHostAddress(address), static_cast<quint16>(port));
}

QByteArray UdpResponder::Answer(SimDevice& device, const QByteArray& datagram)
{
    if (datagram.size() < kHeaderSize || !datagram.startsWith(kMagic) || datagram.at(kTypeOffset) != 0)
        return QByteArray();
    const quint32 fun = qFromLittleEndian<quint32>(datagram.constData() + kFunOffset);
    if (fun == kFunProbe) {
        QByteArray answer = datagram.left(kHeaderSize);
        answer[kTypeOffset] = 1;
        answer.replace(kMacOffset, 6, device.GetMacBytes());
        return answer + device.ProbeAnswer();
    }
    if (fun != kFunModify || datagram.size() != kPacketSize ||
        datagram.mid(kMacOffset, 6) != device.GetMacBytes())
        return QByteArray();
    QByteArray reply = datagram;
    reply[kTypeOffset] = 1;
    // A device without a password yet takes no changes.
    const bool accepted = device.IsActive() && Field(datagram, kUserOffset) == device.GetUser().toLatin1() &&
                          Field(datagram, kPasswordOffset) == device.GetPassword().toLatin1();
    reply[kResultOffset] = accepted ? 1 : 0;
    // The password is not sent back.
    reply.replace(kPasswordOffset, kTextField, QByteArray(kTextField, '\0'));
    if (accepted) {
        CJXNetCfg& net = device.GetNetCfg();
        CJXNetAdapterCfg* adapter = net.GetDefaultAdapter();
        const QByteArray ip = Address(datagram, kIpOffset);
        const QByteArray gateway = Address(datagram, kGatewayOffset);
        const QByteArray mask = Address(datagram, kMaskOffset);
        const QByteArray dns1 = Address(datagram, kDns1Offset);
        const QByteArray dns2 = Address(datagram, kDns2Offset);
        adapter->SetHostIP(ip.constData(), ip.size());
        adapter->SetGateway(gateway.constData(), gateway.size());
        adapter->SetSubMask(mask.constData(), mask.size());
        adapter->SetDHCPEnable(datagram.at(kDhcpOffset) == 1 ? 1 : 0);
        net.SetPrimaryDNS(dns1.constData(), dns1.size());
        net.SetSecondaryDNS(dns2.constData(), dns2.size());
    }
    return reply;
}

void UdpResponder::OnReadyRead()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram(4096);
        for (SimDevice* device : m_devices) {
            if (!device->IsOnline())
                continue;
            const QByteArray answer = Answer(*device, datagram.data());
            if (answer.isEmpty())
                continue;
            const bool modify = qFromLittleEndian<quint32>(answer.constData() + kFunOffset) == kFunModify;
            const int port = modify && m_replyPort > 0 ? m_replyPort : datagram.senderPort();
            m_socket.writeDatagram(answer, datagram.senderAddress(), static_cast<quint16>(port));
        }
    }
}
