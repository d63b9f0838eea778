/*
 * Builds the fixed-size datagram that asks a LAN device to take new network settings, and judges
 * whether a received datagram answers it. Build turns the texts of a Request into bytes at fixed
 * offsets, with MacBytes and AddressBytes doing the conversions. The caller keeps the built
 * packet, because Check compares each received datagram with it byte by byte. Nothing here opens a
 * socket or keeps state between calls; FromSettings only reads where the packet should go.
 */
#include "device/maintenance/NetModifyPacket.h"

#include <QSettings>
#include <QStringList>
#include <QtEndian>

#include <cstring>

namespace NetModifyPacket {
namespace {
constexpr int kAddressSize = 4;
constexpr int kHexBase = 16;
constexpr int kMaxOctet = 255;

// Does no bounds check: the caller must pass a packet already at full size, with offset plus the
// length of bytes inside it.
void Put(QByteArray& packet, int offset, const QByteArray& bytes)
{
    std::memcpy(packet.data() + offset, bytes.constData(), static_cast<size_t>(bytes.size()));
}

bool SameBytes(const QByteArray& first, const QByteArray& second, int offset, int size)
{
    return std::memcmp(first.constData() + offset, second.constData() + offset, static_cast<size_t>(size)) ==
           0;
}
} // namespace

Endpoints Endpoints::FromSettings()
{
    Endpoints endpoints;
    QSettings settings;
    // Without a stored destination the broadcast default stays. The timeout and poll interval are
    // not read here, so they keep their defaults too.
    const QString destination = settings.value(QStringLiteral("NetModify/Destination")).toString();
    if (!destination.isEmpty())
        endpoints.destination = QHostAddress(destination);
    endpoints.destinationPort = static_cast<quint16>(
        settings.value(QStringLiteral("NetModify/DestinationPort"), endpoints.destinationPort).toUInt());
    endpoints.sendPort = static_cast<quint16>(
        settings.value(QStringLiteral("NetModify/SendPort"), endpoints.sendPort).toUInt());
    endpoints.replyPort = static_cast<quint16>(
        settings.value(QStringLiteral("NetModify/ReplyPort"), endpoints.replyPort).toUInt());
    return endpoints;
}

QByteArray MacBytes(const QString& mac)
{
    QByteArray bytes(kMacSize, '\0');
    for (int i = 0; i < kMacSize; ++i) {
        bool ok = false;
        // For "00:1A:2B:3C:4D:5E", i = 1 reads "1A" at position 3 and gives 26. The separator is
        // skipped unread, so dashes work as well as colons.
        const int value = mac.mid(3 * i, 2).toInt(&ok, kHexBase);
        bytes[i] = static_cast<char>(ok ? value : 0);
    }
    return bytes;
}

QByteArray AddressBytes(const QString& address)
{
    const QStringList parts = address.trimmed().split(QLatin1Char('.'));
    QByteArray bytes(kAddressSize, static_cast<char>(0xFF));
    if (parts.size() != kAddressSize)
        return bytes;
    QByteArray octets(kAddressSize, '\0');
    for (int i = 0; i < kAddressSize; ++i) {
        bool ok = false;
        const int value = parts.at(i).toInt(&ok, 10);
        if (!ok || value < 0 || value > kMaxOctet || parts.at(i).isEmpty())
            return bytes;
        octets[i] = static_cast<char>(value);
    }
    return octets;
}

int Build(const Request& request, QByteArray& packet)
{
    const QByteArray user = request.user.toLatin1();
    const QByteArray password = request.password.toLatin1();
    // A text longer than its field is refused, never cut.
    if (user.size() > kTextFieldSize || password.size() > kTextFieldSize)
        return kErrTooLong;
    // Replaced only after the length test, so a refused request leaves the caller's packet
    // untouched. The zero fill also pads short texts and clears the bytes not written below.
    packet = QByteArray(kSize, '\0');
    Put(packet, 0, QByteArray(kMagic, kMagicSize));
    packet[kHeader1Offset] = static_cast<char>(kHeader1);
    packet[kHeader2Offset] = static_cast<char>(kHeader2);
    packet[kTypeOffset] = static_cast<char>(kTypeRequest);
    packet[kHeader3Offset] = static_cast<char>(kHeader3);
    Put(packet, kMacOffset, MacBytes(request.mac));
    // Lowest byte first, 01 00 00 80 on the wire, matching the little-endian read in Check.
    for (int i = 0; i < 4; ++i)
        packet[kFunIdOffset + i] = static_cast<char>((kFunModify >> (8 * i)) & 0xFF);
    Put(packet, kUserOffset, user);
    Put(packet, kPasswordOffset, password);
    Put(packet, kIpOffset, AddressBytes(request.ip));
    Put(packet, kGatewayOffset, AddressBytes(request.gateway));
    Put(packet, kMaskOffset, AddressBytes(request.mask));
    Put(packet, kDns1Offset, AddressBytes(request.dns1));
    Put(packet, kDns2Offset, AddressBytes(request.dns2));
    packet[kDhcpOffset] = static_cast<char>(request.dhcp ? kDhcpOn : kDhcpOff);
    return kOk;
}

int Check(const QByteArray& datagram, const QByteArray& request, Field* failed)
{
    Field unused = FieldNone;
    Field& field = failed ? *failed : unused;
    field = FieldNone;
    // Must come first: the later tests read at fixed offsets in both buffers without checking
    // bounds.
    if (datagram.size() != kSize || request.size() != kSize) {
        field = FieldLength;
        return kNotTheReply;
    }
    if (qstrnicmp(datagram.constData(), kMagic, kMagicSize) != 0) {
        field = FieldMagic;
        return kNotTheReply;
    }
    if (static_cast<uint8_t>(datagram.at(kTypeOffset)) != kTypeReply) {
        field = FieldType;
        return kNotTheReply;
    }
    // All six bytes: a MAC beginning with 00 must not match another device.
    if (!SameBytes(datagram, request, kMacOffset, kMacSize)) {
        field = FieldMac;
        return kNotTheReply;
    }
    if (qFromLittleEndian<quint32>(datagram.constData() + kFunIdOffset) != kFunModify) {
        field = FieldFunId;
        return kNotTheReply;
    }
    // Tested only once the datagram is known to be this device's reply, so another device's
    // refusal cannot end the wait.
    if (datagram.at(kResultOffset) == 0) {
        field = FieldResult;
        return kRefused;
    }
    // Covers 261 + 1 - 241 = 21 bytes: five addresses and the DHCP flag. User and password lie
    // before this range and are not compared.
    if (!SameBytes(datagram, request, kIpOffset, kDhcpOffset + 1 - kIpOffset)) {
        field = FieldEcho;
        return kRefused;
    }
    return kOk;
}
} // namespace NetModifyPacket
