// The simulator's smart metadata stream, talk sessions and channel control state, spoken to directly.
#include "support/DevsimLauncher.h"
#include "support/DevsimSuite.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

namespace {
constexpr int kWaitMs = 5000;

// Connects and sends one GET with extra headers; the socket stays open for the body.
bool Request(QTcpSocket& socket, int port, const QByteArray& target, const QByteArray& credentials,
             const QByteArray& headers = QByteArray())
{
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    if (!socket.waitForConnected(kWaitMs))
        return false;
    // credentials is the plain user:password pair, encoded here. Extra headers must bring their
    // own line ends, as the blank line that closes the head follows them directly.
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic " +
                 credentials.toBase64() + "\r\n" + headers + "\r\n");
    // The request may still sit in the socket's buffer; the caller's next wait on the socket sends
    // it.
    return true;
}

// Reads until the buffer holds the header and at least want body bytes; the status line's code.
int ReadAnswer(QTcpSocket& socket, QByteArray* body, int want)
{
    QByteArray data;
    QDeadlineTimer deadline(kWaitMs);
    while (!deadline.hasExpired()) {
        const int end = data.indexOf("\r\n\r\n");
        // The 4 is the length of the blank line's bytes. With end at 100 and want 400 the loop
        // goes on until 504 bytes are in; a want of 0 stops at the complete head.
        if (end >= 0 && data.size() - end - 4 >= want)
            break;
        // A timeout or a closed connection ends the reading, and what has come so far is judged
        // below.
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        data += socket.readAll();
    }
    // A complete head with too short a body still yields its status, so a caller that needs the
    // bytes checks the size of body itself.
    const int end = data.indexOf("\r\n\r\n");
    // 0 stands for no complete answer; body then keeps what the caller had in it.
    if (end < 0)
        return 0;
    *body = data.mid(end + 4);
    // "HTTP/1.1 200 OK" split at the spaces has the code at index 1.
    return data.split(' ').value(1).toInt();
}

// The JSON documents of complete smart frames in a piece of the stream.
std::vector<QJsonObject> Frames(const QByteArray& stream)
{
    std::vector<QJsonObject> frames;
    int at = 0;
    // A frame is a text line with two byte counts, then the JSON, then as many further bytes as
    // the second count says. For "WSMF 120 30" at 0 the line ends at 11, the JSON fills 13 to 132
    // and the next frame starts at 163.
    for (;;) {
        const int lineEnd = stream.indexOf("\r\n", at);
        if (lineEnd < 0)
            break;
        const QList<QByteArray> head = stream.mid(at, lineEnd - at).split(' ');
        const int json = head.value(1).toInt();
        // Another tag or a JSON part that is not all there yet ends the parse. The bytes after the
        // JSON may still be missing: at then lies past the end and the next search finds nothing.
        if (head.value(0) != "WSMF" || lineEnd + 2 + json > stream.size())
            break;
        frames.push_back(QJsonDocument::fromJson(stream.mid(lineEnd + 2, json)).object());
        at = lineEnd + 2 + json + head.value(2).toInt();
    }
    return frames;
}
} // namespace

class DevsimMediaTest : public DevsimSuite<DevsimMediaTest>
{
public:
    static QStringList DevsimArguments()
    {
        // Channel 2 is left out of the smart list on purpose of the tests: it exists, yet its
        // smart stream must be refused.
        return {QStringLiteral("--channels"),      QStringLiteral("3"),
                QStringLiteral("--smart"),         QStringLiteral("1,3"),
                QStringLiteral("--alarm-outputs"), QStringLiteral("2")};
    }

protected:
    static QByteArray Credentials()
    {
        return (s_devsim->user() + QLatin1Char(':') + s_devsim->password()).toUtf8();
    }
};

TEST_F(DevsimMediaTest, SmartStreamSendsMovingPeopleAndVehiclesOfItsChannel)
{
    QTcpSocket socket;
    ASSERT_TRUE(Request(socket, s_devsim->httpPort(), "/wmkmedia/smart?idc=3", Credentials()));
    QByteArray body;
    ASSERT_EQ(ReadAnswer(socket, &body, 0), 200);
    QDeadlineTimer deadline(kWaitMs);
    std::vector<QJsonObject> frames;
    // Each pass parses the whole body again from its start, so a frame cut off at the end of one
    // read is found whole after a later one.
    while (frames.size() < 6 && !deadline.hasExpired()) {
        if (socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            body += socket.readAll();
        frames = Frames(body);
    }
    ASSERT_GE(frames.size(), 6u);
    const QJsonObject first = frames.front();
    const QJsonObject last = frames.back();
    EXPECT_EQ(first.value(QStringLiteral("channel")).toInt(), 3);
    // The time must follow from the tick exactly, 40 ms each: tick 25 gives 1000.
    EXPECT_EQ(first.value(QStringLiteral("ms")).toDouble(),
              first.value(QStringLiteral("tick")).toDouble() * 40);
    const QJsonArray objects = first.value(QStringLiteral("objects")).toArray();
    ASSERT_EQ(objects.size(), 2);
    EXPECT_EQ(objects.at(0).toObject().value(QStringLiteral("kind")).toInt(), 2) << "a person";
    EXPECT_EQ(objects.at(1).toObject().value(QStringLiteral("kind")).toInt(), 3) << "a vehicle";
    const QJsonArray box = objects.at(0).toObject().value(QStringLiteral("box")).toArray();
    ASSERT_EQ(box.size(), 4);
    // The box holds left, top, right, bottom on a grid whose highest coordinate is 8191.
    EXPECT_LT(box.at(0).toInt(), box.at(2).toInt());
    EXPECT_LE(box.at(2).toInt(), 8191);
    EXPECT_EQ(box.at(1).toInt(), 8192 / 2) << "the person walks along the middle";
    EXPECT_GT(last.value(QStringLiteral("tick")).toDouble(), first.value(QStringLiteral("tick")).toDouble());
    const int moved = last.value(QStringLiteral("objects"))
                          .toArray()
                          .at(0)
                          .toObject()
                          .value(QStringLiteral("box"))
                          .toArray()
                          .at(0)
                          .toInt() -
                      box.at(0).toInt();
    // Left edge in the last frame minus that in the first; a move either way passes.
    EXPECT_NE(moved, 0) << "boxes move with the pattern";

    QTcpSocket none;
    ASSERT_TRUE(Request(none, s_devsim->httpPort(), "/wmkmedia/smart?idc=2", Credentials()));
    EXPECT_EQ(ReadAnswer(none, &body, 0), 404) << "channel 2 has no smart stream";
    QTcpSocket wrong;
    // Channel 1 does have a smart stream, so only the password can cause the refusal.
    ASSERT_TRUE(Request(wrong, s_devsim->httpPort(), "/wmkmedia/smart?idc=1", "admin:wrong"));
    EXPECT_EQ(ReadAnswer(wrong, &body, 0), 401);
}

TEST_F(DevsimMediaTest, TalkSessionCountsWhatItHearsAndAnswersWithATone)
{
    const QByteArray upgrade = "Upgrade: wmk-talk\r\nConnection: Upgrade\r\n";
    QTcpSocket talk;
    ASSERT_TRUE(Request(talk, s_devsim->httpPort(), "/wmkmedia/talk?idc=2", Credentials(), upgrade));
    QByteArray body;
    // The 400 bytes are awaited before any sound is sent, so the tone does not depend on the
    // client talking first.
    ASSERT_EQ(ReadAnswer(talk, &body, 400), 101);
    EXPECT_GE(body.size(), 400) << "the device's tone comes back";
    talk.write(QByteArray(1600, '\x7f'));
    ASSERT_TRUE(talk.waitForBytesWritten(kWaitMs));
    QDeadlineTimer deadline(kWaitMs);
    // Bytes written have only left this socket; the device counts them in its own time, hence the
    // polling. On a timeout the check below shows the count reached.
    while (s_devsim->ChannelValue(2, QStringLiteral("received")) < 1600 && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(s_devsim->ChannelValue(2, QStringLiteral("received")), 1600);
    EXPECT_EQ(s_devsim->ChannelValue(2, QStringLiteral("talking")), 1);

    QTcpSocket second;
    // The first talk socket is still open here, which is what makes this request a conflict.
    ASSERT_TRUE(Request(second, s_devsim->httpPort(), "/wmkmedia/talk?idc=2", Credentials(), upgrade));
    EXPECT_EQ(ReadAnswer(second, &body, 0), 409) << "one talk per channel";
    QTcpSocket device;
    ASSERT_TRUE(Request(device, s_devsim->httpPort(), "/wmkmedia/talk?idc=0", Credentials(), upgrade));
    EXPECT_EQ(ReadAnswer(device, &body, 0), 101) << "the device's own talk is separate";
    device.abort();

    talk.disconnectFromHost();
    // The earlier polling may have used the deadline up, so it starts afresh for the hang-up.
    deadline.setRemainingTime(kWaitMs);
    while (s_devsim->ChannelValue(2, QStringLiteral("talking")) != 0 && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(s_devsim->ChannelValue(2, QStringLiteral("talking")), 0) << "the channel is free again";
    // Neither the refused request nor the device's own talk on 0 may raise this channel's count.
    EXPECT_EQ(s_devsim->ChannelValue(2, QStringLiteral("sessions")), 1);
}
