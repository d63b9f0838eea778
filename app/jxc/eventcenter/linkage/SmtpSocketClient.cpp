/*
 * Sends mail over a plain SMTP dialogue, blocking the caller at each step. SendMail opens a new
 * connection, logs in, sends the envelope and header, the text, the attachments and the closing
 * mark, in that order, and stops at the first step that fails. Commands go out through SendLine;
 * Receive stores the server's answer in m_reply, where ReplyCode and Login read it before the next
 * one replaces it. SendToAll repeats the whole dialogue for each listed address.
 */
#include "eventcenter/linkage/SmtpSocketClient.h"

#include <QFile>
#include <QTcpSocket>

#include <cstdio>

namespace {
void Echo(const QByteArray& text)
{
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

// A reply is whole once its last line has no "-" after the code.
bool WholeReply(const QByteArray& reply)
{
    if (!reply.endsWith("\r\n"))
        return false;
    // The search starts before the final line break and so finds the one that precedes the last
    // line. In "250-a" followed by "250 OK" it stops after "250-a", and the blank after the second
    // 250 marks the reply as whole.
    const int before = reply.lastIndexOf("\r\n", reply.size() - 3);
    const QByteArray last = reply.mid(before < 0 ? 0 : before + 2);
    return last.size() >= 5 && (last.at(3) == ' ' || last.at(3) == '\r');
}

// A line break inside a value would end its command or header line early and turn the rest into a
// line of its own.
QByteArray NoBreaks(const QByteArray& value)
{
    QByteArray clean = value;
    clean.replace('\r', "");
    clean.replace('\n', "");
    return clean;
}
} // namespace

SmtpSocketClient::SmtpSocketClient() = default;

SmtpSocketClient::SmtpSocketClient(int port, const QByteArray& server, const QByteArray& sender,
                                   const QByteArray& password, const QByteArray& receiver,
                                   const QByteArray& subject, const QByteArray& body)
    : m_port(port & 0xFFFF), m_server(server), m_sender(sender), m_password(password), m_receiver(receiver),
      m_subject(subject), m_body(body)
{
}

SmtpSocketClient::~SmtpSocketClient()
{
    DeleteAllAttachments();
    if (m_socket)
        m_socket->abort();
}

void SmtpSocketClient::AddReceiver(const QByteArray& address)
{
    if (!m_receivers.contains(address))
        m_receivers.append(address);
}

QString SmtpSocketClient::NameOf(const QString& path)
{
    // Accepts both kinds of separator and cuts at the last of either. A path that ends in one
    // gives an empty name.
    const int cut = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? path : path.mid(cut + 1);
}

// Checks only the lengths; the file is not opened before the mail is sent. The same path may be
// added twice, and DeleteAttachment then removes the first entry only.
bool SmtpSocketClient::AddAttachment(const QString& path)
{
    const QString name = NameOf(path);
    if (path.isEmpty() || path.size() > kMaxPathChars || name.size() > kMaxNameChars)
        return false;
    m_attachments.append({name, path});
    return true;
}

void SmtpSocketClient::DeleteAttachment(const QString& path)
{
    for (int i = 0; i < m_attachments.size(); ++i) {
        if (m_attachments.at(i).path == path) {
            m_attachments.removeAt(i);
            return;
        }
    }
}

void SmtpSocketClient::DeleteAllAttachments()
{
    m_attachments.clear();
}

QStringList SmtpSocketClient::AttachmentNames() const
{
    QStringList names;
    for (const Attachment& attachment : m_attachments)
        names << attachment.name;
    return names;
}

QByteArray SmtpSocketClient::Base64Encode(const char* bytes, int length)
{
    // fromRawData does not copy the bytes, but toBase64 returns an array of its own, so the result
    // stays valid after the input is gone.
    return bytes && length > 0 ? QByteArray::fromRawData(bytes, length).toBase64() : QByteArray();
}

QByteArray SmtpSocketClient::LoginName(const QByteArray& sender)
{
    const int at = sender.indexOf('@');
    return at < 0 ? sender : sender.left(at);
}

bool SmtpSocketClient::Connect()
{
    // Each mail has its own connection: the previous one is closed first.
    m_socket = std::make_unique<QTcpSocket>();
    m_socket->setReadBufferSize(kMaxReplyBytes);
    m_socket->connectToHost(QString::fromUtf8(m_server), quint16(m_port));
    // The server speaks first. Its greeting is read here, otherwise Login would take it for the
    // answer to EHLO.
    return m_socket->waitForConnected(kTimeoutMs) && Receive();
}

bool SmtpSocketClient::Flush()
{
    // One wait may write only a part of the data, so it repeats until the buffer is empty. The
    // time limit applies to each wait, not to the whole.
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(kTimeoutMs))
            return false;
    }
    return true;
}

// The text brings its own line ends and may span several lines. With secret set, the console shows
// asterisks instead of it.
bool SmtpSocketClient::SendLine(const QByteArray& text, bool secret)
{
    if (!m_socket || m_socket->write(text) != text.size() || !Flush())
        return false;
    Echo(secret ? QByteArray("*****") : text.trimmed());
    return true;
}

bool SmtpSocketClient::Receive()
{
    // The old reply is dropped first, so ReplyCode can only see the answer to the latest command.
    m_reply.clear();
    while (!WholeReply(m_reply)) {
        if (!m_socket->waitForReadyRead(kTimeoutMs))
            return false;
        m_reply += m_socket->readAll();
        if (m_reply.size() > kMaxReplyBytes) {
            Echo("The server's reply is too long!");
            m_socket->abort();
            return false;
        }
    }
    Echo(m_reply.trimmed());
    return true;
}

// Reads the three digits that start the last line. Text that is not a number gives 0, which
// matches none of the codes waited for.
int SmtpSocketClient::ReplyCode() const
{
    const int before = m_reply.lastIndexOf("\r\n", m_reply.size() - 3);
    return m_reply.mid(before < 0 ? 0 : before + 2, 3).toInt();
}

SmtpSendResult SmtpSocketClient::Login()
{
    if (!SendLine("EHLO " + NoBreaks(m_sender) + "\r\n") || !Receive() || ReplyCode() != 250)
        return SMTP_FAILED;
    if (!SendLine("AUTH LOGIN\r\n") || !Receive() || ReplyCode() != 334)
        return SMTP_FAILED;
    const QByteArray user = LoginName(m_sender);
    if (!SendLine(Base64Encode(user.constData(), user.size()) + "\r\n", true) || !Receive())
        return SMTP_FAILED;
    if (!SendLine(Base64Encode(m_password.constData(), m_password.size()) + "\r\n", true) || !Receive())
        return SMTP_FAILED;
    // These texts are searched for in the whole reply before the code is compared, and 550 wins if
    // both occur.
    if (m_reply.contains("550"))
        return SMTP_PASSWORD_550;
    if (m_reply.contains("535"))
        return SMTP_PASSWORD_535;
    return ReplyCode() == 235 ? SMTP_SENT : SMTP_FAILED;
}

bool SmtpSocketClient::SendEnvelope()
{
    const auto command = [this](const QByteArray& line, int wanted) {
        return SendLine(line) && Receive() && ReplyCode() == wanted;
    };
    // 354 is the server's permission to send the mail. From there on it gives no answer until the
    // closing dot, so the header, text and attachments are sent without a Receive.
    if (!command("MAIL FROM: <" + NoBreaks(m_sender) + ">\r\n", 250) ||
        !command("RCPT TO: <" + NoBreaks(m_receiver) + ">\r\n", 250) || !command("DATA\r\n", 354))
        return false;
    const QByteArray boundary(kBoundary);
    QByteArray header;
    header += "From: " + NoBreaks(m_sender) + "\r\n";
    header += "To: " + NoBreaks(m_receiver) + "\r\n";
    header += "Subject: =?UTF-8?B?" + NoBreaks(m_subject).toBase64() + "?=\r\n";
    header += "MIME-Version: 1.0\r\n";
    header += "Content-Type: multipart/mixed;boundary=" + boundary + "\r\n\r\n";
    return SendLine(header);
}

bool SmtpSocketClient::SendTextPart()
{
    // Lines end with CR LF on the wire; a line that starts with a dot must not end the mail.
    QByteArray body = m_body;
    // Existing CR LF pairs are reduced first, otherwise the next step would double their CR. The
    // first line has no break before it, so its dot is handled separately: ".a" goes out as "..a".
    body.replace("\r\n", "\n");
    body.replace("\n", "\r\n");
    body.replace("\r\n.", "\r\n..");
    if (body.startsWith('.'))
        body.prepend('.');
    return SendLine("--" + QByteArray(kBoundary) + "\r\nContent-Type: text/plain;charset=\"UTF-8\"\r\n\r\n" +
                    body + "\r\n\r\n");
}

SmtpSendResult SmtpSocketClient::SendAttachments()
{
    for (const Attachment& attachment : m_attachments) {
        Echo("Attachment is sending ~~~~~");
        Echo("Please be patient!");
        const QByteArray name = NoBreaks(attachment.name.toUtf8()).replace('"', "");
        if (!SendLine("--" + QByteArray(kBoundary) +
                      "\r\nContent-Type: application/octet-stream;\r\n name=\"" + name +
                      "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment;\r\n "
                      "filename=\"" +
                      name + "\"\r\n\r\n"))
            return SMTP_FAILED;
        QFile file(attachment.path);
        // Failing here leaves the mail without its closing dot, so the server does not accept a
        // mail with a missing attachment.
        if (!file.open(QIODevice::ReadOnly))
            return SMTP_ATTACHMENT_OPEN;
        while (true) {
            const QByteArray block = file.read(kBlockBytes);
            // SMTP takes lines of at most 1,000 characters: each block's text goes in lines of 76.
            const QByteArray encoded = Base64Encode(block.constData(), block.size());
            QByteArray line;
            for (int at = 0; at < encoded.size(); at += kBase64Line)
                line += encoded.mid(at, kBase64Line) + "\r\n";
            // Written directly and not through SendLine, which would echo the whole encoded file
            // to the console.
            if (m_socket->write(line) != line.size() || !Flush()) {
                Echo("The attachment could not be sent!");
                return SMTP_FAILED;
            }
            // A short block marks the end of the file. If the size is an exact multiple of the
            // block, one more read returns nothing, writes nothing and ends the loop.
            if (block.size() < kBlockBytes)
                break;
        }
    }
    return SMTP_SENT;
}

bool SmtpSocketClient::SendEnd()
{
    // The boundary with two trailing hyphens closes the last part, and the single dot ends the
    // mail. Only the 250 that follows means the server has taken it.
    if (!SendLine("--" + QByteArray(kBoundary) + "--\r\n.\r\n") || !Receive() || ReplyCode() != 250)
        return false;
    SendLine("QUIT\r\n");
    // The answer to QUIT does not change the result, because the mail has already been accepted.
    Receive();
    return true;
}

SmtpSendResult SmtpSocketClient::SendMail()
{
    // Every return after this point goes through finish, so the connection is closed after success
    // and failure alike.
    const auto finish = [this](SmtpSendResult result) {
        if (m_socket)
            m_socket->disconnectFromHost();
        return result;
    };
    if (!Connect())
        return finish(SMTP_FAILED);
    const SmtpSendResult login = Login();
    if (login != SMTP_SENT)
        return finish(login);
    if (!SendEnvelope() || !SendTextPart())
        return finish(SMTP_FAILED);
    const SmtpSendResult attached = SendAttachments();
    if (attached != SMTP_SENT)
        return finish(attached);
    return finish(SendEnd() ? SMTP_SENT : SMTP_FAILED);
}

// Returns -1 without any receiver. Otherwise 0 means that each address was tried, and m_receiver
// keeps the last one.
int SmtpSocketClient::SendToAll()
{
    if (m_receivers.isEmpty())
        return -1;
    for (const QByteArray& address : m_receivers) {
        m_receiver = address;
        SendMail();
    }
    return 0;
}
