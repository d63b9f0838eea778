#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <functional>

// The mail account a sender logs in with. The password never reaches a log.
struct MailAccount
{
    QByteArray server;
    QByteArray user;
    QByteArray password;
    int port = 0;       // 1..65535
    int encryption = 0; // 0 none, 1 SSL, 2 STARTTLS
};

// Outcomes a sender reports besides 0 (sent) and -1 (log-in refused).
enum MailResult : int {
    MAIL_SENT = 0,
    MAIL_AUTH_REFUSED = -1,
    MAIL_CONNECT_FAILED = -2,
    MAIL_TLS_FAILED = -3,
    MAIL_CERT_CHANGED = -4, // the server's certificate is not the one trusted before
    MAIL_REFUSED = -5,      // the server refused the sender, every recipient or the message
    MAIL_TIMEOUT = -6,
    MAIL_ATTACHMENT = -7, // an attachment could not be read
};

// One mail on its way: SendMail starts it and SignalStatus reports the outcome once, on the thread the
// sender lives in (0 sent, -1 the server refused the log-in, any other value an error code).
class MailSender : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // to holds the recipients joined by ";" (empty places allowed).
    virtual void SendMail(const QByteArray& from, const QByteArray& to, const QByteArray& subject,
                          const QByteArray& body) = 0;

    // Kept and handed back with the outcome.
    void SetNotify(bool notify) { m_notify = notify; }
    void SetWriteLog(bool writelog) { m_writelog = writelog; }
    bool GetNotify() const { return m_notify; }
    bool GetWriteLog() const { return m_writelog; }
    // Files sent with the mail.
    void AddAttachment(const QString& path) { m_attachments.append(path); }
    const QStringList& GetAttachments() const { return m_attachments; }

signals:
    void SignalStatus(int code, bool notify, bool writelog, void* sender);

private:
    bool m_notify = false;
    bool m_writelog = false;
    QStringList m_attachments;
};

// The mail service the client sends through. Until one is installed there is none, and CreateMailSender
// answers null.
namespace MailService {
using Factory = std::function<MailSender*(const MailAccount& account)>;
void SetFactory(Factory factory);
bool IsAvailable();
// A new sender (the caller owns it), or null without a service.
MailSender* CreateMailSender(const MailAccount& account);
} // namespace MailService
