#pragma once

#include "Plimsa/MailSender.h"

#include <QByteArray>
#include <QList>
#include <QSslError>
#include <QTimer>

class QSslSocket;

// Sends one mail over SMTP: plain, SMTPS (encryption 1) or STARTTLS (2), AUTH LOGIN when a user is set.
// A server certificate that no installed authority vouches for is trusted on first use for its host and
// port, like a device's, and a later different one is refused. Reports once through SignalStatus; the
// password never reaches a log.
class JXCSmtp : public MailSender
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 30000;

    JXCSmtp(const QString& server, const QString& user, const QString& password, uint16_t port,
            uint8_t encryption, QObject* parent = nullptr);
    explicit JXCSmtp(const MailAccount& account, QObject* parent = nullptr);
    ~JXCSmtp() override;

    void SendMail(const QByteArray& from, const QByteArray& to, const QByteArray& subject,
                  const QByteArray& body) override;
    void SendMail(const QString& from, const QString& to, const QString& subject, const QString& body);
    // The last reply line of the server (for the log).
    QByteArray LastReply() const { return m_lastReply; }

private:
    enum class Step {
        Greeting,
        Ehlo,
        StartTls,
        EhloTls,
        AuthLogin,
        AuthUser,
        AuthPassword,
        MailFrom,
        RcptTo,
        Data,
        Message,
        Quit,
        Done
    };

    void OnReadyRead();
    void OnEncrypted();
    void OnSslErrors(const QList<QSslError>& errors);
    void OnSocketError();
    void OnReply(int code);
    void SendLine(const QByteArray& line);
    void AfterEhlo();
    void NextRecipient();
    void Finish(int code);

    MailAccount m_account;
    QSslSocket* m_socket = nullptr;
    QTimer m_timer;
    Step m_step = Step::Greeting;
    QByteArray m_buffer;
    QByteArray m_lastReply;
    QByteArray m_from;
    QList<QByteArray> m_to;
    int m_nextRecipient = 0;
    int m_accepted = 0;
    QByteArray m_message;
    bool m_finished = false;
    int m_tlsFailure = 0;
};

namespace MailService {
// Installs JXCSmtp as the mail service.
void UseSmtp();
} // namespace MailService
