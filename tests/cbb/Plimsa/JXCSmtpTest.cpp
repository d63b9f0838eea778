/*
 * Sends mails through JXCSmtp to an SmtpServer on the loopback address and checks both ends: the
 * single status the sender emits and the message the server kept. Account turns the server's port
 * into mail settings, SendOne carries one mail to its status, and PartBody decodes a received part
 * so that it can be compared with the bytes that went in. Account reads the port when it is
 * called, so the server has to be started first. One further test builds the message text
 * directly, without a network.
 */
#include "Plimsa/JXCSmtp.h"
#include "Plimsa/MailMessage.h"

#include "JXBase/CJXSocketTCP.h"

#include "support/SmtpServer.h"
#include "support/TempDataDir.h"

#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// A few bytes that stand for a JPEG: only their way through the mail is tested.
QByteArray JpegLike()
{
    QByteArray bytes("\xFF\xD8\xFF\xE0", 4);
    // Because 7 and 256 share no factor, the low byte of i * 7 runs through all 256 values, among
    // them zero, CR and LF. Bytes like these come through only if the attachment is encoded and
    // never treated as text.
    for (int i = 0; i < 3000; ++i)
        bytes.append(char(i * 7));
    bytes.append("\xFF\xD9", 2);
    return bytes;
}

// Holds the three arguments of the status signal in the order they are emitted. If no signal
// comes, notify stays false while SendOne asked for true, so a caller that checks it fails.
struct Sent
{
    int code = 1;
    bool notify = false;
    bool writelog = false;
};

// Sends one mail and waits for its one status.
Sent SendOne(const MailAccount& account, const QString& attachment = QString())
{
    JXCSmtp smtp(account);
    smtp.SetNotify(true);
    smtp.SetWriteLog(false);
    if (!attachment.isEmpty())
        smtp.AddAttachment(attachment);
    // The spy has to exist before SendMail, or a status emitted inside that call would be missed.
    QSignalSpy status(&smtp, &MailSender::SignalStatus);
    // The recipient string has a leading space and an empty entry between the semicolons; two
    // addresses should come out of it.
    smtp.SendMail(QByteArray("vms@example.org"), QByteArray(" ops@example.org ;;second@example.org"),
                  QByteArray("Alarm \xE6\x8A\xA5\xE8\xAD\xA6 motion"),
                  QByteArray("Line one\nLine \xC3\xA9 two\n"));
    Sent sent;
    // wait() returns true only for a signal that arrives while it runs, so the second condition
    // picks up a status that came earlier. The extra 5000 ms let the sender's own timeout report
    // before this one gives up.
    if (status.wait(JXCSmtp::kTimeoutMs + 5000) || !status.isEmpty()) {
        sent.code = status.first().at(0).toInt();
        sent.notify = status.first().at(1).toBool();
        sent.writelog = status.first().at(2).toBool();
    }
    // Exactly once.
    QTest::qWait(50);
    // The 50 ms of event loop just before give a late second status time to show up in the count.
    EXPECT_EQ(status.size(), 1);
    return sent;
}

MailAccount Account(const SmtpServer& server, int encryption, const QByteArray& user = QByteArray(),
                    const QByteArray& password = QByteArray())
{
    MailAccount account;
    account.server = "127.0.0.1";
    account.port = server.Port();
    account.encryption = encryption;
    account.user = user;
    account.password = password;
    return account;
}

// The body of the MIME part whose headers contain marker, base64-decoded.
QByteArray PartBody(const QByteArray& message, const QByteArray& marker)
{
    // The blank line after the marker ends the part's headers, and + 4 steps over its CRLF CRLF.
    // The part ends at the CRLF before the next boundary dashes, which base64 cannot contain. Line
    // breaks are removed before decoding, and a missing marker gives an empty result.
    const int at = message.indexOf(marker);
    if (at < 0)
        return QByteArray();
    const int start = message.indexOf("\r\n\r\n", at) + 4;
    const int end = message.indexOf("\r\n--", start);
    QByteArray encoded = message.mid(start, end - start);
    encoded.replace("\r\n", "");
    return QByteArray::fromBase64(encoded);
}
} // namespace

class JXCSmtpTest : public ::testing::Test
{
protected:
    TempDataDir m_data;
    SmtpServer m_server;
};

TEST_F(JXCSmtpTest, SendsTheTextAndTheAttachmentInUtf8OverEachWay)
{
    QTemporaryDir files;
    const QString picture = files.filePath(QStringLiteral("alarm-7.jpg"));
    QFile out(picture);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(JpegLike());
    // Closing flushes the bytes to disk, so the sender reads the complete picture.
    out.close();
    const struct
    {
        bool starttls;
        QByteArray user;
    } cases[] = {{false, QByteArray()}, {false, "mailer"}, {true, QByteArray()}, {true, "mailer"}};
    for (const auto& way : cases) {
        SCOPED_TRACE(
            QStringLiteral("starttls %1 user %2").arg(way.starttls).arg(QString(way.user)).toStdString());
        ASSERT_TRUE(
            m_server.Start({way.starttls, QString::fromUtf8(way.user), QStringLiteral("s3cret pass")}));
        // The server's list may already hold mails from earlier rounds, so this round's mail is
        // found at the old size.
        const int before = m_server.Messages().size();
        const Sent sent = SendOne(Account(m_server, way.starttls ? 2 : 0, way.user, "s3cret pass"), picture);
        EXPECT_EQ(sent.code, MAIL_SENT);
        EXPECT_TRUE(sent.notify);
        EXPECT_FALSE(sent.writelog);
        ASSERT_TRUE(m_server.WaitForMessages(before + 1, 5000));
        const QByteArray message = m_server.Messages().at(before);
        EXPECT_TRUE(message.contains("From: <vms@example.org>\r\n"));
        EXPECT_TRUE(message.contains("To: <ops@example.org>, <second@example.org>\r\n"));
        EXPECT_TRUE(message.contains("Subject: =?UTF-8?B?" +
                                     QByteArray("Alarm \xE6\x8A\xA5\xE8\xAD\xA6 motion").toBase64() +
                                     "?=\r\n"));
        EXPECT_EQ(PartBody(message, "text/plain; charset=UTF-8"),
                  QByteArray("Line one\nLine \xC3\xA9 two\n"));
        EXPECT_TRUE(message.contains("filename=\"alarm-7.jpg\""));
        EXPECT_EQ(PartBody(message, "Content-Type: image/jpeg"), JpegLike());
        // The next round starts the same server with other options, so this run is ended first.
        m_server.Stop();
    }
}

TEST_F(JXCSmtpTest, RefusedLogInDownServerAndChangedCertificateEachReportOnce)
{
    ASSERT_TRUE(m_server.Start({false, QStringLiteral("mailer"), QStringLiteral("right")}));
    EXPECT_EQ(SendOne(Account(m_server, 0, "mailer", "wrong")).code, MAIL_AUTH_REFUSED);
    m_server.Stop();
    EXPECT_EQ(SendOne(Account(m_server, 0)).code, MAIL_CONNECT_FAILED);

    // The first certificate is trusted for the address; a server that comes back with another is refused
    // and nothing is sent to it.
    ASSERT_TRUE(m_server.Start({true, QString(), QString()}));
    EXPECT_EQ(SendOne(Account(m_server, 2)).code, MAIL_SENT);
    ASSERT_TRUE(m_server.Start({true, QString(), QString(), true}));
    EXPECT_EQ(SendOne(Account(m_server, 2)).code, MAIL_CERT_CHANGED);
    // Across the whole test just the one accepted TLS mail is stored: the refused log-in, the
    // failed connection and the changed certificate add nothing.
    EXPECT_EQ(m_server.Messages().size(), 1);
}

TEST(MailMessageTest, HeaderValuesCannotAddHeadersAndDotsAreStuffed)
{
    // A line break inside a sender or subject would begin a new header line. The checks look for
    // CRLF followed by the header name, so the same words may still stand inside the one original
    // line.
    const QByteArray text =
        MailMessage::Build("a@b.c\r\nBcc: x@y.z", {"r@s.t"}, "Hi\r\nX-Evil: 1", "body",
                           {{QStringLiteral("x.bin"), "application/octet-stream", "."}}, "BOUNDARY");
    EXPECT_FALSE(text.contains("\r\nBcc:"));
    EXPECT_FALSE(text.contains("\r\nX-Evil:"));
    // Entries are trimmed, empty ones dropped and repeats removed in order of first appearance:
    // four pieces give two addresses.
    EXPECT_EQ(MailMessage::Recipients(" a@b.c ;; d@e.f;a@b.c"), (QList<QByteArray>{"a@b.c", "d@e.f"}));
    const QByteArray dotted = MailMessage::Build("a@b.c", {"r@s.t"}, "s", "b", {}, "B");
    EXPECT_FALSE(dotted.contains("\r\n.\r\n"));
}

TEST_F(JXCSmtpTest, RepliesSentInClearWithTheStartTlsAnswerAreDroppedAndEhloIsAskedAgain)
{
    SmtpServer::Options options;
    options.hostile = QStringLiteral("inject");
    ASSERT_TRUE(m_server.Start(options));
    EXPECT_EQ(SendOne(Account(m_server, 2, "mailer", "s3cret pass")).code, MAIL_SENT);
    // One command stands on each line of the record, so index 0 is the first one received after
    // the switch to TLS.
    const QList<QByteArray> commands = m_server.HostileRecord(QStringLiteral("after-tls.txt")).split('\n');
    // RFC 3207: the first command over TLS is EHLO again, and the log-in follows it.
    ASSERT_GE(commands.size(), 2);
    EXPECT_TRUE(commands.at(0).startsWith("EHLO ")) << commands.join('|').constData();
    EXPECT_EQ(commands.at(1), QByteArray("AUTH LOGIN")) << commands.join('|').constData();
    EXPECT_EQ(m_server.Messages().size(), 1);
}
