#pragma once

#include <QByteArray>
#include <QObject>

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

signals:
    void SignalStatus(int code, bool notify, bool writelog, void* sender);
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
