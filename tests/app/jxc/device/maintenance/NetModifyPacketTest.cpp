/*
 * Pins down the byte layout of the network-modify packet and the rules by which a reply is judged.
 * SampleRequest supplies the settings, Build turns them into 285 bytes, and ReplyTo derives from
 * those the answer of a device that agrees. The reply tests then spoil one property at a time and
 * see whether Check still accepts the datagram, reports a refusal or takes it for someone else's.
 */
#include "device/maintenance/NetModifyPacket.h"

#include <gtest/gtest.h>

namespace {
NetModifyPacket::Request SampleRequest()
{
    NetModifyPacket::Request request;
    request.mac = QStringLiteral("00:1a:2b:3c:4d:5e");
    request.password = QStringLiteral("Pa55word");
    request.ip = QStringLiteral("192.168.1.20");
    request.gateway = QStringLiteral("192.168.1.1");
    request.mask = QStringLiteral("255.255.255.0");
    request.dns1 = QStringLiteral("8.8.4.4");
    // Left empty on purpose: an address that cannot be parsed is packed as FFFFFFFF, which the
    // layout test expects at offset 257.
    request.dns2 = QString();
    request.dhcp = false;
    return request;
}

// The device's acceptance of a request.
QByteArray ReplyTo(const QByteArray& request, char result = 1)
{
    QByteArray reply = request;
    reply[NetModifyPacket::kTypeOffset] = 1;
    reply[NetModifyPacket::kResultOffset] = result;
    // The password is blanked at equal length, so later offsets stay put. Check therefore has to
    // accept a reply that does not repeat the password.
    reply.replace(NetModifyPacket::kPasswordOffset, NetModifyPacket::kTextFieldSize,
                  QByteArray(NetModifyPacket::kTextFieldSize, '\0'));
    return reply;
}
} // namespace

TEST(NetModifyPacketTest, RequestBytesFieldByField)
{
    QByteArray packet;
    ASSERT_EQ(NetModifyPacket::Build(SampleRequest(), packet), NetModifyPacket::kOk);
    ASSERT_EQ(packet.size(), 285);
    struct Field
    {
        int offset;
        QByteArray bytes;
    };
    const Field fields[] = {
        {0, QByteArray("MIRZON.CFG.V3")},
        {13, QByteArray::fromHex("24EC0001")},
        {17, QByteArray::fromHex("001A2B3C4D5E")},
        {23, QByteArray(2, '\0')},
        {25, QByteArray::fromHex("01000080")},
        {29, QByteArray(20, '\0')},
        {49, QByteArray("admin") + QByteArray(91, '\0')},
        {145, QByteArray("Pa55word") + QByteArray(88, '\0')},
        {241, QByteArray::fromHex("C0A80114")},
        {245, QByteArray::fromHex("C0A80101")},
        {249, QByteArray::fromHex("FFFFFF00")},
        {253, QByteArray::fromHex("08080404")},
        {257, QByteArray::fromHex("FFFFFFFF")},
        {261, QByteArray::fromHex("02")},
        {262, QByteArray(23, '\0')},
    };
    // End of the previous field. Each offset must equal it, which rules out gaps and overlaps in
    // the table: the password starts at 145, is 96 long, and the address follows at 241.
    int covered = 0;
    for (const Field& field : fields) {
        EXPECT_EQ(packet.mid(field.offset, field.bytes.size()).toHex(), field.bytes.toHex())
            << "offset " << field.offset;
        EXPECT_EQ(field.offset, covered) << "gap before " << field.offset;
        covered = field.offset + field.bytes.size();
    }
    EXPECT_EQ(covered, 285);

    NetModifyPacket::Request dhcp = SampleRequest();
    dhcp.dhcp = true;
    ASSERT_EQ(NetModifyPacket::Build(dhcp, packet), NetModifyPacket::kOk);
    // The flag is 1 for on and 2 for off, so zero is not the opposite of on.
    EXPECT_EQ(packet.at(261), 1);
}

TEST(NetModifyPacketTest, MacAndAddressTexts)
{
    EXPECT_EQ(NetModifyPacket::MacBytes(QStringLiteral("00:1A:2B:3C:4D:5E")).toHex(),
              QByteArray("001a2b3c4d5e"));
    // A group that is not hexadecimal becomes 00 and the other five keep their places.
    EXPECT_EQ(NetModifyPacket::MacBytes(QStringLiteral("zz:1A:2B:3C:4D:5E")).toHex(),
              QByteArray("001a2b3c4d5e"));
    EXPECT_EQ(NetModifyPacket::AddressBytes(QStringLiteral("10.0.0.1")).toHex(), QByteArray("0a000001"));
    // Too few parts, a part above 255, letters and an empty part all give the same four FF bytes
    // instead of an error.
    for (const char* bad : {"", "10.0.0", "10.0.0.256", "a.b.c.d", "10..0.1"})
        EXPECT_EQ(NetModifyPacket::AddressBytes(QLatin1String(bad)).toHex(), QByteArray("ffffffff")) << bad;
}

TEST(NetModifyPacketTest, PasswordLongerThanItsFieldIsRefused)
{
    NetModifyPacket::Request request = SampleRequest();
    QByteArray packet;
    request.password = QString(96, QLatin1Char('p'));
    ASSERT_EQ(NetModifyPacket::Build(request, packet), NetModifyPacket::kOk);
    EXPECT_EQ(packet.mid(145, 96), QByteArray(96, 'p'));
    // 96 characters fill the field with no terminating zero; the next byte must still be the 192
    // that begins the address.
    EXPECT_EQ(packet.at(241), static_cast<char>(192));
    request.password = QString(97, QLatin1Char('p'));
    // Emptied first, so that the last check proves a refused Build leaves no bytes behind.
    packet.clear();
    EXPECT_EQ(NetModifyPacket::Build(request, packet), NetModifyPacket::kErrTooLong);
    EXPECT_TRUE(packet.isEmpty());
}

TEST(NetModifyPacketTest, RepliesAreCheckedBeforeTheyCount)
{
    QByteArray request;
    ASSERT_EQ(NetModifyPacket::Build(SampleRequest(), request), NetModifyPacket::kOk);
    const QByteArray good = ReplyTo(request);

    struct Case
    {
        const char* what;
        QByteArray datagram;
        int expected;
    };
    QByteArray lowerMagic = good;
    lowerMagic.replace(0, 13, "mirzon.cfg.v3");
    QByteArray requestType = good;
    // Byte 15 is 0 in a request, so a request that comes back unchanged does not count as an
    // answer.
    requestType[15] = 0;
    QByteArray otherFun = good;
    otherFun[25] = 2;
    QByteArray otherMask = good;
    otherMask[252] = static_cast<char>(0x80);
    QByteArray otherDhcp = good;
    otherDhcp[261] = 1;
    // The same first byte (00) and nothing else in common: another device.
    QByteArray otherMac = good;
    otherMac.replace(17, 6, QByteArray::fromHex("009988776655"));
    QByteArray lastMacByte = good;
    lastMacByte[22] = 0x5F;
    // kRefused is for datagrams recognised as this device's answer whose result is 0 or whose
    // settings differ from those sent. A wrong size, type, function or MAC gives kNotTheReply.
    const Case cases[] = {
        {"accepted", good, NetModifyPacket::kOk},
        {"magic in lower case", lowerMagic, NetModifyPacket::kOk},
        {"refused by the device", ReplyTo(request, 0), NetModifyPacket::kRefused},
        {"mask not echoed", otherMask, NetModifyPacket::kRefused},
        {"dhcp not echoed", otherDhcp, NetModifyPacket::kRefused},
        {"shorter", good.left(284), NetModifyPacket::kNotTheReply},
        {"longer", good + '\0', NetModifyPacket::kNotTheReply},
        {"packet type 0", requestType, NetModifyPacket::kNotTheReply},
        {"probe function", otherFun, NetModifyPacket::kNotTheReply},
        {"other device with a MAC starting with 00", otherMac, NetModifyPacket::kNotTheReply},
        {"last MAC byte differs", lastMacByte, NetModifyPacket::kNotTheReply},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetModifyPacket::Check(c.datagram, request), c.expected) << c.what;
}
