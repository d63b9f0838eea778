/*
 * Runs the device simulator through DevsimLauncher and talks to it over loopback as a client
 * would, with hand-built UDP configuration datagrams and raw HTTP requests. The fixture starts the
 * simulator and binds one UDP socket before a test body runs, and keeps a device's MAC as raw
 * bytes for the packet builders. Header lays out the 29 bytes that the probe and modify requests
 * share, ModifyPacket fills the rest, and Exchange sends a packet and returns one answer. HTTP
 * checks go through Get, except that the drop test holds its own socket open to see the stream
 * end.
 */
#include "support/DevsimLauncher.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {
constexpr int kWaitMs = 5000;
constexpr int kPacketSize = 285;
const QByteArray kMagic("MIRZON.CFG.V3");

// The magic takes bytes 0 to 12, the MAC 17 to 22 and the function code 25 to 28. Bytes 23 and 24
// keep the zero fill. The MAC must be six raw bytes, since a longer one would run into what
// follows.
QByteArray Header(quint32 fun, const QByteArray& mac)
{
    QByteArray packet(29, '\0');
    packet.replace(0, kMagic.size(), kMagic);
    packet[13] = '\x24';
    packet[14] = '\xEC';
    // Zero here marks a request: the tests expect 1 at this offset in what the simulator sends
    // back.
    packet[15] = 0;
    packet[16] = 1;
    packet.replace(17, 6, mac);
    char word[4];
    // Little-endian, unlike the addresses: 0x80000001 goes out as 01 00 00 80.
    qToLittleEndian<quint32>(fun, word);
    packet.replace(25, 4, QByteArray(word, 4));
    return packet;
}

void PutAddress(QByteArray& packet, int offset, const char* address)
{
    char word[4];
    qToBigEndian<quint32>(QHostAddress(QString::fromLatin1(address)).toIPv4Address(), word);
    packet.replace(offset, 4, QByteArray(word, 4));
}

QByteArray ModifyPacket(const QByteArray& mac, const QByteArray& password)
{
    QByteArray packet = Header(0x80000001, mac);
    packet.append(QByteArray(kPacketSize - packet.size(), '\0'));
    packet.replace(49, 5, "admin");
    // Replaces as many bytes as the password has, which keeps the packet at 285 bytes. The field
    // ends at 240, so a password over 96 bytes would spill into the addresses.
    packet.replace(145, password.size(), password);
    PutAddress(packet, 241, "127.0.0.9");
    PutAddress(packet, 245, "127.0.0.1");
    PutAddress(packet, 249, "255.0.0.0");
    PutAddress(packet, 253, "127.0.0.53");
    packet.replace(257, 4, QByteArray(4, '\xFF'));
    packet[261] = 2;
    return packet;
}

// A timeout gives an empty array, so callers check the size before they index into the answer.
QByteArray Exchange(QUdpSocket& socket, const QByteArray& request, int port)
{
    socket.writeDatagram(request, QHostAddress::LocalHost, static_cast<quint16>(port));
    if (!socket.waitForReadyRead(kWaitMs))
        return QByteArray();
    return socket.receiveDatagram().data();
}

// Sends one GET and answers the status line and as many body bytes as arrive within the wait.
QByteArray Get(int port, const QByteArray& target, const QByteArray& credentials, int wantBytes,
               QByteArray* body)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    if (!socket.waitForConnected(kWaitMs))
        return QByteArray();
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic " +
                 credentials.toBase64() + "\r\n\r\n");
    QByteArray data;
    // One deadline covers the whole answer, so a server that trickles bytes can't extend the wait
    // with each read.
    QDeadlineTimer deadline(kWaitMs);
    // Reads until the blank line is in and wantBytes of body follow it. With wantBytes 0 the
    // headers alone end the loop, and body gets whatever came along with them.
    while (!deadline.hasExpired() &&
           (data.indexOf("\r\n\r\n") < 0 || data.size() - data.indexOf("\r\n\r\n") - 4 < wantBytes)) {
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        data += socket.readAll();
    }
    const int end = data.indexOf("\r\n\r\n");
    if (body && end >= 0)
        *body = data.mid(end + 4);
    return data.left(data.indexOf("\r\n"));
}
} // namespace

class DevsimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test talks to a simulator
        // that didn't start.
        ASSERT_TRUE(m_devsim.Start()) << m_devsim.Error().toStdString();
        ASSERT_TRUE(m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0));
        m_mac = QByteArray::fromHex(m_devsim.mac().toLatin1().replace(':', ""));
    }

    // gtest builds a new fixture for each test, so each one gets its own simulator, here with two
    // channels and two devices.
    DevsimLauncher m_devsim{
        {QStringLiteral("--channels"), QStringLiteral("2"), QStringLiteral("--count"), QStringLiteral("2")}};
    QUdpSocket m_socket;
    QByteArray m_mac;
};

TEST_F(DevsimTest, EachDeviceAnswersTheProbe)
{
    m_socket.writeDatagram(Header(0x80000002, QByteArray(6, '\0')), QHostAddress::LocalHost,
                           static_cast<quint16>(m_devsim.udpPort()));
    QStringList macs;
    QDeadlineTimer deadline(kWaitMs);
    while (macs.size() < 2 && m_socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
        // Drains the socket before waiting again, because one readyRead can stand for several
        // datagrams and both answers may arrive together.
        while (m_socket.hasPendingDatagrams()) {
            const QByteArray answer = m_socket.receiveDatagram().data();
            ASSERT_GT(answer.size(), 29);
            EXPECT_TRUE(answer.startsWith(kMagic));
            EXPECT_EQ(answer.at(15), 1);
            const QJsonObject json = QJsonDocument::fromJson(answer.mid(29)).object();
            EXPECT_EQ(json.value(QStringLiteral("protocol")).toString(), QStringLiteral("tovi"));
            EXPECT_EQ(
                QByteArray::fromHex(json.value(QStringLiteral("mac")).toString().toLatin1().replace(':', "")),
                answer.mid(17, 6));
            macs << json.value(QStringLiteral("mac")).toString();
        }
    }
    // The devices may answer in either order, so both lists are sorted before they are compared.
    macs.sort();
    QStringList expected = {m_devsim.mac(0), m_devsim.mac(1)};
    expected.sort();
    EXPECT_EQ(macs, expected);
}

TEST_F(DevsimTest, ModifyPacketNeedsThePasswordAndEchoesTheAddresses)
{
    const QByteArray wrong = Exchange(m_socket, ModifyPacket(m_mac, "bad"), m_devsim.udpPort());
    ASSERT_EQ(wrong.size(), kPacketSize);
    EXPECT_EQ(wrong.at(15), 1);
    // A wrong password is still answered at full length; byte 29 tells refusal (0) from success
    // (not 0).
    EXPECT_EQ(wrong.at(29), 0);

    const QByteArray request = ModifyPacket(m_mac, m_devsim.password().toLatin1());
    const QByteArray reply = Exchange(m_socket, request, m_devsim.udpPort());
    ASSERT_EQ(reply.size(), kPacketSize);
    EXPECT_NE(reply.at(29), 0);
    EXPECT_EQ(reply.mid(17, 6), m_mac);
    // These 21 bytes, 241 to 261, span the four addresses, the four FF bytes and the byte set to
    // 2.
    EXPECT_EQ(reply.mid(241, 21), request.mid(241, 21));
    // The password field comes back blank, so the reply doesn't carry the password over the
    // network.
    EXPECT_EQ(reply.mid(145, 96), QByteArray(96, '\0'));

    // Another device's MAC gets no answer from this one.
    QByteArray other = m_mac;
    // XOR with a non-zero value can't give the same byte, so this MAC surely differs from m_mac.
    other[5] = static_cast<char>(other.at(5) ^ 0x7F);
    m_socket.writeDatagram(ModifyPacket(other, m_devsim.password().toLatin1()), QHostAddress::LocalHost,
                           static_cast<quint16>(m_devsim.udpPort()));
    // Silence is the expected result, so a passing run sits out the full 300 ms.
    EXPECT_FALSE(m_socket.waitForReadyRead(300));
}

TEST_F(DevsimTest, LiveEndpointChecksCredentialsChannelAndStream)
{
    const QByteArray good = (m_devsim.user() + QLatin1Char(':') + m_devsim.password()).toUtf8();
    const struct
    {
        QByteArray target;
        QByteArray credentials;
        QByteArray status;
    } cases[] = {
        {"/wmkmedia/live?idc=1&ids=1", "admin:bad", "HTTP/1.1 401 Unauthorized"},
        {"/wmkmedia/live?idc=3&ids=1", good, "HTTP/1.1 404 Not Found"},
        {"/wmkmedia/live?idc=1&ids=3", good, "HTTP/1.1 404 Not Found"},
        {"/wmkmedia/live?idc=0&ids=1", good, "HTTP/1.1 404 Not Found"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(Get(m_devsim.httpPort(), testCase.target, testCase.credentials, 0, nullptr),
                  testCase.status)
            << testCase.target.constData();

    QByteArray body;
    EXPECT_EQ(Get(m_devsim.httpPort(), "/wmkmedia/live?idc=2&ids=2", good, 188 * 20, &body),
              "HTTP/1.1 200 OK");
    // Has to be fatal: the loop below reads up to offset 19 * 188 = 3572.
    ASSERT_GE(body.size(), 188 * 20);
    // MPEG transport stream packets are 188 bytes long and start with the sync byte 0x47.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(body.at(i * 188), '\x47') << "transport stream packet " << i;
}

TEST_F(DevsimTest, WebPageFilesCarryTheEmbedFlag)
{
    QByteArray body;
    EXPECT_EQ(Get(m_devsim.httpPort(), "/js/Common.js", QByteArray(), 0, &body), "HTTP/1.1 200 OK");
    EXPECT_TRUE(body.contains("isEmbed: true"));
    EXPECT_EQ(Get(m_devsim.httpPort(), "/autologin.html", QByteArray(), 0, &body), "HTTP/1.1 200 OK");
    EXPECT_TRUE(body.contains("<html>"));
}

// Dropping off the network ends the live streams at once; the device answers nothing until it is back.
TEST_F(DevsimTest, ADropEndsTheLiveStreamsAndTheDeviceComesBack)
{
    const QByteArray good = (m_devsim.user() + QLatin1Char(':') + m_devsim.password()).toUtf8();
    QTcpSocket stream;
    stream.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_devsim.httpPort()));
    ASSERT_TRUE(stream.waitForConnected(kWaitMs));
    stream.write("GET /wmkmedia/live?idc=1&ids=2 HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic " +
                 good.toBase64() + "\r\n\r\n");
    QByteArray received;
    QDeadlineTimer started(kWaitMs);
    while (received.size() < 188 * 20 && !started.hasExpired() &&
           stream.waitForReadyRead(static_cast<int>(started.remainingTime())))
        received += stream.readAll();
    ASSERT_TRUE(received.startsWith("HTTP/1.1 200 OK"));

    ASSERT_TRUE(m_devsim.DropOff(1500));
    QDeadlineTimer ended(kWaitMs);
    // No event loop runs here, so the socket notices the close only inside waitForReadyRead. The
    // data read is thrown away.
    while (stream.state() == QAbstractSocket::ConnectedState && !ended.hasExpired()) {
        stream.waitForReadyRead(100);
        stream.readAll();
    }
    EXPECT_NE(stream.state(), QAbstractSocket::ConnectedState) << "the stream goes on";
    // Must come before WaitOnline, after which the device is back and the status no longer shows
    // the drop.
    EXPECT_TRUE(m_devsim.Status().startsWith(QStringLiteral("online=0")));
    EXPECT_TRUE(m_devsim.WaitOnline(kWaitMs));
    EXPECT_EQ(Get(m_devsim.httpPort(), "/wmkmedia/live?idc=1&ids=2", good, 188, nullptr), "HTTP/1.1 200 OK");
}
