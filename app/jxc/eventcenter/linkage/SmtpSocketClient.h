#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QTcpSocket;

// Result of sending one mail.
enum SmtpSendResult : int {
    SMTP_SENT = 0,
    SMTP_FAILED = 1,          // connection, a command refused, a send or receive
    SMTP_PASSWORD_550 = 2,    // the reply to the password holds "550"
    SMTP_PASSWORD_535 = 3,    // the reply to the password holds "535"
    SMTP_ATTACHMENT_OPEN = 4, // an attachment file cannot be opened
};

// A small blocking SMTP client: AUTH LOGIN, then one multipart mail (a UTF-8 text part and file attachments
// in base64) to one receiver or to each receiver of a list. Runs on the calling thread; echoes the
// conversation to standard output, the log-in lines masked.
class SmtpSocketClient
{
public:
    static constexpr int kDefaultPort = 25;
    static constexpr int kBlockBytes = 6000;
    static constexpr int kBase64Line = 76;
    static constexpr int kTimeoutMs = 15000;
    // A server's reply is a few lines; past this the server is not taken at its word.
    static constexpr int kMaxReplyBytes = 64 * 1024;
    static constexpr int kMaxNameChars = 127;
    static constexpr int kMaxPathChars = 255;
    static constexpr char kBoundary[] = "qwertyuiop";

    SmtpSocketClient();
    SmtpSocketClient(int port, const QByteArray& server, const QByteArray& sender, const QByteArray& password,
                     const QByteArray& receiver, const QByteArray& subject, const QByteArray& body);
    ~SmtpSocketClient();
    SmtpSocketClient(const SmtpSocketClient&) = delete;
    SmtpSocketClient& operator=(const SmtpSocketClient&) = delete;

    void SetServer(const QByteArray& server) { m_server = server; }
    void SetSender(const QByteArray& sender) { m_sender = sender; }
    void SetPassword(const QByteArray& password) { m_password = password; }
    void SetReceiver(const QByteArray& receiver) { m_receiver = receiver; }
    void SetSubject(const QByteArray& subject) { m_subject = subject; }
    void SetBody(const QByteArray& body) { m_body = body; }
    void SetPort(int port) { m_port = port & 0xFFFF; }

    // Appended unless an equal address is listed.
    void AddReceiver(const QByteArray& address);
    // False (nothing added) for a path or name longer than the record holds.
    bool AddAttachment(const QString& path);
    void DeleteAttachment(const QString& path);
    void DeleteAllAttachments();
    QStringList AttachmentNames() const;

    SmtpSendResult SendMail();
    // -1 for an empty receiver list; else mails each receiver in order, 0.
    int SendToAll();

    // The log-in name: the sender's address up to its at sign.
    static QByteArray LoginName(const QByteArray& sender);
    // An attachment's name: the part after the last backslash or slash.
    static QString NameOf(const QString& path);
    // Standard base64 (RFC 4648, "=" padded): four characters per three bytes, rounded up.
    static QByteArray Base64Encode(const char* bytes, int length);

private:
    struct Attachment
    {
        QString name;
        QString path;
    };

    bool Connect();
    bool SendLine(const QByteArray& text, bool secret = false);
    // Waits until everything written has left.
    bool Flush();
    // One whole reply (its last line "NNN ..."); false on a socket error or time-out.
    bool Receive();
    int ReplyCode() const;
    SmtpSendResult Login();
    bool SendEnvelope();
    bool SendTextPart();
    SmtpSendResult SendAttachments();
    bool SendEnd();

    int m_port = kDefaultPort;
    QByteArray m_server;
    QByteArray m_sender;
    QByteArray m_password;
    QByteArray m_receiver;
    QByteArray m_subject;
    QByteArray m_body;
    QList<Attachment> m_attachments;
    QByteArray m_reply;
    std::unique_ptr<QTcpSocket> m_socket;
    QList<QByteArray> m_receivers;
};
