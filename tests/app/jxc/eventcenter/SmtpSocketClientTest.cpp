/*
 * Drives the mail client over a real socket against a test server on the loopback address, after a
 * first test that needs no server. An attachment goes from a file through the client's base64
 * lines into the message the server keeps, where it is cut out, decoded and compared with the
 * original bytes. The last test turns the server hostile and measures how much of an endless reply
 * it could write before the client gave up.
 */
#include "eventcenter/linkage/SmtpSocketClient.h"
#include "support/SmtpServer.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {
// Finds the part by a piece of its header, skips the blank line (4 characters) and reads up to the
// next boundary. Base64 has no hyphen, so "\r\n--" cannot occur inside the data.
QByteArray Decoded(const QByteArray& message, const QByteArray& after)
{
    const int start = message.indexOf("\r\n\r\n", message.indexOf(after)) + 4;
    QByteArray encoded = message.mid(start, message.indexOf("\r\n--", start) - start);
    encoded.replace("\r\n", "");
    return QByteArray::fromBase64(encoded);
}
} // namespace

TEST(SmtpSocketClientTest, NamesReceiversAndAttachmentRecords)
{
    EXPECT_EQ(SmtpSocketClient::LoginName("guard"), QByteArray("guard"));
    EXPECT_EQ(SmtpSocketClient::LoginName("guard@example.org"), QByteArray("guard"));
    EXPECT_EQ(SmtpSocketClient::NameOf(QStringLiteral("C:\\snaps\\a.jpg")), QStringLiteral("a.jpg"));
    EXPECT_EQ(SmtpSocketClient::NameOf(QStringLiteral("a.jpg")), QStringLiteral("a.jpg"));
    SmtpSocketClient client;
    // With no receiver added there is nothing to send, and the answer is -1.
    EXPECT_EQ(client.SendToAll(), -1);
    EXPECT_FALSE(client.AddAttachment(QString(300, QLatin1Char('x'))));
    EXPECT_TRUE(client.AddAttachment(QStringLiteral("/tmp/a.jpg")));
    EXPECT_TRUE(client.AddAttachment(QStringLiteral("/tmp/b.jpg")));
    // Removal takes the full path, while AttachmentNames gives bare file names.
    client.DeleteAttachment(QStringLiteral("/tmp/a.jpg"));
    EXPECT_EQ(client.AttachmentNames(), QStringList{QStringLiteral("b.jpg")});
}

TEST(SmtpSocketClientTest, MailsEachReceiverWithTheAttachmentInBlocksAndStopsAtARefusedPassword)
{
    SmtpServer server;
    ASSERT_TRUE(server.Start({false, QStringLiteral("guard"), QStringLiteral("right")}));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip.bin"));
    QByteArray data;
    for (int i = 0; i < 12000; ++i)
        data.append(char(i % 251));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    // Closing flushes the buffered bytes to disk before the client reads the file by its path.
    file.close();

    SmtpSocketClient client(server.Port(), "127.0.0.1", "guard@example.org", "right", QByteArray(), "Yard",
                            "Line\n.dot line\n");
    ASSERT_TRUE(client.AddAttachment(path));
    client.AddReceiver("a@example.org");
    client.AddReceiver("b@example.org");
    // A repeated receiver gets no second mail: three additions, two messages.
    client.AddReceiver("a@example.org");
    EXPECT_EQ(client.SendToAll(), 0);
    ASSERT_TRUE(server.WaitForMessages(2, 10000));
    const QByteArray first = server.Messages().at(0);
    EXPECT_TRUE(first.contains("To: a@example.org"));
    EXPECT_TRUE(server.Messages().at(1).contains("To: b@example.org"));
    // 12,000 bytes in lines a mail server takes (at most 76 characters), whole again at the other end.
    const int part = first.indexOf("\r\n\r\n", first.indexOf("filename=\"clip.bin\"")) + 4;
    const QList<QByteArray> lines = first.mid(part, first.indexOf("\r\n--", part) - part).split('\n');
    // 12,000 bytes become 16,000 base64 characters. Each block of 8,000 gives 105 full lines of 76
    // and one of 20, so 106 lines, 212 in all.
    EXPECT_EQ(lines.size(), 2 * (8000 / 76 + 1)); // two blocks of 8,000 characters
    for (const QByteArray& line : lines)
        EXPECT_LE(line.trimmed().size(), 76);
    EXPECT_EQ(Decoded(first, "filename=\"clip.bin\""), data);
    // The server takes the stuffed dot off again: the line arrives as written.
    EXPECT_TRUE(first.contains("\n.dot line"));

    // The same client logs in again with a wrong password; the server's message count must stay at
    // 2.
    client.SetPassword("wrong");
    client.SetReceiver("a@example.org");
    EXPECT_EQ(client.SendMail(), SMTP_PASSWORD_535);
    EXPECT_EQ(server.Messages().size(), 2);
}

TEST(SmtpSocketClientTest, AReplyWithoutEndIsCutAtItsCap)
{
    // What the kernel's socket buffers may still take beyond the cap once the client stops reading.
    constexpr qint64 kBufferSlackBytes = 24 * 1024 * 1024;
    constexpr int kRecordWaitMs = 60000;
    SmtpServer server;
    SmtpServer::Options options;
    options.hostile = QStringLiteral("endless");
    ASSERT_TRUE(server.Start(options));
    SmtpSocketClient client(server.Port(), "127.0.0.1", "guard@example.org", "right", "a@example.org", "Yard",
                            "Line\n");
    EXPECT_EQ(client.SendMail(), SMTP_FAILED);
    QDeadlineTimer deadline(kRecordWaitMs);
    QByteArray written;
    // The server's record may appear some time after the client has returned, so it is polled
    // every 20 ms until it has content or the minute is over.
    while ((written = server.HostileRecord(QStringLiteral("written.txt"))).isEmpty() &&
           !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_FALSE(written.isEmpty());
    // The bound is the reply cap plus 25,165,824 bytes of slack; a client that went on reading
    // would let the server write past it.
    EXPECT_LT(written.trimmed().toLongLong(), SmtpSocketClient::kMaxReplyBytes + kBufferSlackBytes);
}
