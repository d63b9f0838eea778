/*
 * Delivers one mail over SMTP as an event-driven state machine on a QSslSocket. SendMail checks
 * the input, builds the whole message and starts connecting; from then on each complete server
 * reply reaches OnReply, which checks its code against m_step, advances the step and sends the
 * next command. Success, errors and the timeout all end in Finish, which emits SignalStatus once.
 * m_step is set before the command it belongs to goes out, and the socket and timer handlers read
 * it to decide what a failure means.
 */
#include "Plimsa/JXCSmtp.h"

#include "Plimsa/MailMessage.h"

#include "JXBase/CJXSocketTCP.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSslSocket>
#include <QUuid>

namespace {
constexpr int kReady = 220;
constexpr int kOk = 250;
constexpr int kAuthContinue = 334;
constexpr int kAuthOk = 235;
constexpr int kDataGo = 354;
constexpr int kAuthRejected = 535;
constexpr int kMaxReplyBytes = 64 * 1024;

QByteArray ContentTypeOf(const QString& path)
{
    return QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1();
}
} // namespace

JXCSmtp::JXCSmtp(const QString& server, const QString& user, const QString& password, uint16_t port,
                 uint8_t encryption, QObject* parent)
    : MailSender(parent)
{
    m_account.server = server.toUtf8();
    m_account.user = user.toUtf8();
    m_account.password = password.toUtf8();
    m_account.port = port;
    // 0 is plain, 1 is TLS from the start of the connection and 2 is STARTTLS after EHLO; any
    // other value counts as 0.
    m_account.encryption = encryption == 1 || encryption == 2 ? encryption : 0;
}

JXCSmtp::JXCSmtp(const MailAccount& account, QObject* parent) : MailSender(parent), m_account(account) {}

JXCSmtp::~JXCSmtp() = default;

void JXCSmtp::SendMail(const QString& from, const QString& to, const QString& subject, const QString& body)
{
    SendMail(from.toUtf8(), to.toUtf8(), subject.toUtf8(), body.toUtf8());
}

void JXCSmtp::SendMail(const QByteArray& from, const QByteArray& to, const QByteArray& subject,
                       const QByteArray& body)
{
    if (m_socket)
        return; // one mail per sender
    m_from = MailMessage::HeaderValue(from.trimmed());
    m_to = MailMessage::Recipients(to);
    QList<MailAttachment> attachments;
    for (const QString& path : GetAttachments()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            // Queued, so the status is emitted after SendMail has returned to its caller.
            QMetaObject::invokeMethod(
                this, [this] { Finish(MAIL_ATTACHMENT); }, Qt::QueuedConnection);
            return;
        }
        attachments.append({QFileInfo(path).fileName(), ContentTypeOf(path), file.readAll()});
    }
    if (m_to.isEmpty() || m_account.server.isEmpty() || m_account.port <= 0 || m_account.port > 0xFFFF) {
        QMetaObject::invokeMethod(
            this, [this] { Finish(MAIL_REFUSED); }, Qt::QueuedConnection);
        return;
    }
    // The parts are sent as base64, whose alphabet has no '_', so no encoded line can be mistaken
    // for this boundary.
    const QByteArray boundary = "=_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    m_message = MailMessage::Build(m_from, m_to, subject, body, attachments, boundary);
    m_socket = new QSslSocket(this);
    m_socket->setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_socket->setPeerVerifyName(QString::fromUtf8(m_account.server));
    connect(m_socket, &QSslSocket::readyRead, this, &JXCSmtp::OnReadyRead);
    connect(m_socket, &QSslSocket::encrypted, this, &JXCSmtp::OnEncrypted);
    connect(m_socket, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), this,
            &JXCSmtp::OnSslErrors);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &JXCSmtp::OnSocketError);
    // Started once and not restarted per reply, so kTimeoutMs bounds the whole conversation. In
    // Step::Quit the server has already accepted the message, so running out of time there still
    // counts as sent.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this,
            [this] { Finish(m_step == Step::Quit ? MAIL_SENT : MAIL_TIMEOUT); });
    m_timer.start(kTimeoutMs);
    m_step = Step::Greeting;
    const QString host = QString::fromUtf8(m_account.server);
    if (m_account.encryption == 1)
        m_socket->connectToHostEncrypted(host, quint16(m_account.port));
    else
        m_socket->connectToHost(host, quint16(m_account.port));
}

// A failure is only noted in m_tlsFailure here. Unless the errors are ignored, the handshake
// breaks off and OnSocketError reports the noted code.
void JXCSmtp::OnSslErrors(const QList<QSslError>& errors)
{
    const QSslCertificate certificate = m_socket->peerCertificate();
    if (certificate.isNull()) {
        m_tlsFailure = MAIL_TLS_FAILED;
        return;
    }
    // Only the trust of the certificate is decided here; any other TLS error stays fatal.
    for (const QSslError& error : errors) {
        switch (error.error()) {
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateUntrusted:
        case QSslError::HostNameMismatch:
            break;
        default:
            m_tlsFailure = MAIL_TLS_FAILED;
            return;
        }
    }
    const int trust = CJXSocketTCP::TrustPeerCertificate(QString::fromUtf8(m_account.server), m_account.port,
                                                         certificate.toDer(), false);
    if (trust == 0) {
        // Passing the list limits the exemption to the errors that were checked above.
        m_socket->ignoreSslErrors(errors);
        return;
    }
    m_tlsFailure = trust == kJXErrCertChanged ? MAIL_CERT_CHANGED : MAIL_TLS_FAILED;
}

// Picks the status by how far the conversation got, so the order of the tests matters: a noted TLS
// failure must come before the tests on the step, which could otherwise report it as a failed
// connection.
void JXCSmtp::OnSocketError()
{
    if (m_finished)
        return;
    if (m_step == Step::Quit)
        Finish(MAIL_SENT); // the server took the message; the good-bye does not matter
    else if (m_tlsFailure != 0)
        Finish(m_tlsFailure);
    else if (m_step == Step::Greeting && !m_socket->isEncrypted() && m_account.encryption == 1)
        Finish(MAIL_TLS_FAILED);
    else if (m_step == Step::Greeting)
        Finish(MAIL_CONNECT_FAILED);
    else if (m_step == Step::EhloTls)
        Finish(MAIL_TLS_FAILED);
    else if (m_step != Step::Done)
        Finish(MAIL_CONNECT_FAILED);
}

// After STARTTLS the server sends no second greeting, so the client has to speak first. With
// encryption 1 the signal comes during Step::Greeting and nothing is sent, because the server's
// 220 is still due.
void JXCSmtp::OnEncrypted()
{
    if (m_step == Step::EhloTls)
        SendLine("EHLO " +
                 (m_from.contains('@') ? m_from.mid(m_from.indexOf('@') + 1) : QByteArray("localhost")));
}

void JXCSmtp::OnReadyRead()
{
    // TCP may split or join replies, so bytes gather in m_buffer until a CRLF completes a line.
    m_buffer += m_socket->readAll();
    if (m_buffer.size() > kMaxReplyBytes) {
        Finish(MAIL_REFUSED);
        return;
    }
    // A reply ends with a line "NNN text"; "NNN-text" lines continue it.
    int end = -1;
    while (!m_finished && (end = m_buffer.indexOf("\r\n")) >= 0) {
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 2);
        // For "250-SIZE" followed by "250 HELP" only the second line reaches OnReply, so a
        // multi-line reply advances the step once.
        if (line.size() >= 4 && line.at(3) == '-')
            continue;
        bool ok = false;
        const int code = line.left(3).toInt(&ok);
        m_lastReply = line;
        // A line that doesn't start with a number is passed on as 0, which matches no expected
        // code.
        OnReply(ok ? code : 0);
    }
}

void JXCSmtp::SendLine(const QByteArray& line)
{
    m_socket->write(line + "\r\n");
}

// Both EHLO steps continue here. An account without a user name skips authentication.
void JXCSmtp::AfterEhlo()
{
    if (m_account.user.isEmpty()) {
        m_step = Step::MailFrom;
        SendLine("MAIL FROM:<" + m_from + ">");
        return;
    }
    m_step = Step::AuthLogin;
    SendLine("AUTH LOGIN");
}

// Sends one RCPT TO per call and goes on to DATA once the last one is answered. One accepted
// recipient is enough: if the first of two gets 250 and the second 550, m_accepted is 1 and the
// mail still goes out.
void JXCSmtp::NextRecipient()
{
    if (m_nextRecipient < m_to.size()) {
        SendLine("RCPT TO:<" + m_to.at(m_nextRecipient++) + ">");
        return;
    }
    if (m_accepted == 0) {
        Finish(MAIL_REFUSED);
        return;
    }
    m_step = Step::Data;
    SendLine("DATA");
}

void JXCSmtp::OnReply(int code)
{
    const QByteArray domain =
        m_from.contains('@') ? m_from.mid(m_from.indexOf('@') + 1) : QByteArray("localhost");
    switch (m_step) {
    case Step::Greeting:
        if (code != kReady)
            return Finish(MAIL_REFUSED);
        m_step = Step::Ehlo;
        return SendLine("EHLO " + domain);
    case Step::Ehlo:
        if (code != kOk)
            return Finish(MAIL_REFUSED);
        if (m_account.encryption == 2 && !m_socket->isEncrypted()) {
            m_step = Step::StartTls;
            return SendLine("STARTTLS");
        }
        return AfterEhlo();
    case Step::StartTls:
        if (code != kReady)
            return Finish(MAIL_TLS_FAILED);
        m_step = Step::EhloTls;
        // Nothing the server sent in clear may pass for an answer after the handshake: EHLO is asked
        // again once encrypted.
        m_buffer.clear();
        m_socket->readAll();
        return m_socket->startClientEncryption();
    case Step::EhloTls:
        if (code != kOk)
            return Finish(MAIL_REFUSED);
        return AfterEhlo();
    case Step::AuthLogin:
        if (code != kAuthContinue)
            return Finish(MAIL_AUTH_REFUSED);
        m_step = Step::AuthUser;
        return SendLine(m_account.user.toBase64());
    case Step::AuthUser:
        if (code != kAuthContinue)
            return Finish(MAIL_AUTH_REFUSED);
        m_step = Step::AuthPassword;
        return SendLine(m_account.password.toBase64());
    case Step::AuthPassword:
        // Any 5xx counts as refused credentials, so 535 and 534 give MAIL_AUTH_REFUSED, while a
        // temporary 454 gives MAIL_REFUSED.
        if (code != kAuthOk)
            return Finish(code == kAuthRejected || code / 100 == 5 ? MAIL_AUTH_REFUSED : MAIL_REFUSED);
        m_step = Step::MailFrom;
        return SendLine("MAIL FROM:<" + m_from + ">");
    case Step::MailFrom:
        if (code != kOk)
            return Finish(MAIL_REFUSED);
        m_step = Step::RcptTo;
        return NextRecipient();
    case Step::RcptTo:
        // 251 also accepts the recipient, with the server forwarding the mail. Any other code just
        // leaves this recipient uncounted.
        if (code == kOk || code == 251)
            ++m_accepted;
        return NextRecipient();
    case Step::Data:
        if (code != kDataGo)
            return Finish(MAIL_REFUSED);
        m_step = Step::Message;
        // MailMessage::Build ends its text with CRLF and has already doubled leading dots, so the
        // lone dot sent next stands on its own line and ends the data.
        m_socket->write(m_message);
        return SendLine(".");
    case Step::Message:
        if (code != kOk)
            return Finish(MAIL_REFUSED);
        m_step = Step::Quit;
        return SendLine("QUIT");
    case Step::Quit:
        m_step = Step::Done;
        return Finish(MAIL_SENT);
    case Step::Done:
        return;
    }
}

void JXCSmtp::Finish(int code)
{
    if (m_finished)
        return;
    m_finished = true;
    m_timer.stop();
    if (m_socket) {
        // Disconnected before abort, so signals raised by closing the socket don't reach the
        // handlers again.
        m_socket->disconnect(this);
        m_socket->abort();
    }
    emit SignalStatus(code, GetNotify(), GetWriteLog(), this);
}

namespace MailService {
void UseSmtp()
{
    SetFactory([](const MailAccount& account) -> MailSender* { return new JXCSmtp(account); });
}
} // namespace MailService
