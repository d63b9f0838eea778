#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <cstdint>

// The 285-byte network-modify datagram of the LAN protocol (request and reply have the same layout) and
// where it goes. Built and read by plain functions; docs/device-protocol.md gives the layout.
namespace NetModifyPacket {
constexpr int kSize = 285;
constexpr char kMagic[] = "MIRZON.CFG.V3";
constexpr int kMagicSize = 13;
constexpr int kHeader1Offset = 13;
constexpr int kHeader2Offset = 14;
constexpr int kTypeOffset = 15;
constexpr int kHeader3Offset = 16;
constexpr int kMacOffset = 17;
constexpr int kMacSize = 6;
constexpr int kFunIdOffset = 25;
constexpr int kResultOffset = 29;
constexpr int kUserOffset = 49;
constexpr int kPasswordOffset = 145;
constexpr int kTextFieldSize = 96;
constexpr int kIpOffset = 241;
constexpr int kGatewayOffset = 245;
constexpr int kMaskOffset = 249;
constexpr int kDns1Offset = 253;
constexpr int kDns2Offset = 257;
constexpr int kDhcpOffset = 261;
constexpr uint8_t kHeader1 = 0x24;
constexpr uint8_t kHeader2 = 0xEC;
constexpr uint8_t kHeader3 = 0x01;
constexpr uint8_t kTypeRequest = 0;
constexpr uint8_t kTypeReply = 1;
constexpr uint32_t kFunModify = 0x80000001;
constexpr uint8_t kDhcpOn = 1;
constexpr uint8_t kDhcpOff = 2;
constexpr char kUser[] = "admin";

// Results of Build and Check.
constexpr int kOk = 0;
constexpr int kRefused = -1;     // the device refused, or its reply does not echo the request
constexpr int kNotTheReply = 1;  // another datagram: keep waiting
constexpr int kErrTooLong = -20; // user name or password longer than its field
constexpr int kErrBadMac = -21;  // the MAC text does not hold six bytes

struct Request
{
    QString mac; // "00:1A:2B:3C:4D:5E"
    QString user = QString::fromLatin1(kUser);
    QString password;
    QString ip;
    QString gateway;
    QString mask;
    QString dns1;
    QString dns2;
    bool dhcp = false;
};

// Where the packet goes and where the reply comes back. The field's values are the defaults; tests point
// everything at loopback.
struct Endpoints
{
    QHostAddress destination = QHostAddress(QHostAddress::Broadcast);
    quint16 destinationPort = 5000;
    quint16 sendPort = 5003;
    // 0: the reply comes back to the sending socket.
    quint16 replyPort = 5001;
    int replyTimeoutMs = 3000;
    int pollMs = 50;

    // From the application settings "NetModify/..." (Destination, DestinationPort, SendPort, ReplyPort).
    static Endpoints FromSettings();
};

// The six MAC bytes of "xx:xx:xx:xx:xx:xx": each pair at 3 x i read as hex, a pair that is not hex gives 0.
QByteArray MacBytes(const QString& mac);
// An IPv4 text as four bytes in written order; anything else gives FF FF FF FF.
QByteArray AddressBytes(const QString& address);
// The request; kErrTooLong for a user or password that does not fit (nothing is cut).
int Build(const Request& request, QByteArray& packet);
// Tests one received datagram against the request: kNotTheReply for a datagram of another length, magic
// (letter case ignored), type, MAC (all six bytes) or function; kRefused when the device refused (result 0)
// or changed any address field; kOk when it took the request as sent.
// Which test a datagram failed (failed, when given).
enum Field {
    FieldNone = 0,
    FieldLength,
    FieldMagic,
    FieldType,
    FieldMac,
    FieldFunId,
    FieldResult,
    FieldEcho
};
int Check(const QByteArray& datagram, const QByteArray& request, Field* failed = nullptr);
} // namespace NetModifyPacket
