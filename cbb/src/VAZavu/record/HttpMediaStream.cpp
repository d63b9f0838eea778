/*
 * Performs one blocking HTTP or HTTPS GET on a Qt socket and hands the body out piecewise. Open
 * connects, settles the certificate question, sends the request and parses the head; body bytes
 * that arrived with the head wait in m_pending, which Read empties before it touches the socket.
 * Both share WaitForBytes, which polls in short slices so that a stop request or a lost connection
 * is noticed. m_contentLength and m_bodyRead together decide where the body ends, and Close resets
 * them for the next Open.
 */
#include "HttpMediaStream.h"

#include "JXBase/CJXSocketTCP.h"
#include "VAZavu/VAZavuError.h"

#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>

namespace {
// Longest single block on the socket, so a stop request is seen within about this many
// milliseconds while waiting.
constexpr int kSliceMs = 50;
// Bounds the memory a peer can take up by never ending its head; it is tested before each further
// read, so the last piece may overshoot it.
constexpr int kMaxHeadBytes = 16 * 1024;
constexpr int kHttpOk = 200;
constexpr int kHttpUnauthorized = 401;
constexpr int kHttpNotFound = 404;
} // namespace

HttpMediaStream::HttpMediaStream(std::function<bool()> shouldStop) : m_shouldStop(std::move(shouldStop)) {}

HttpMediaStream::~HttpMediaStream()
{
    Close();
}

// Drops the connection at once and returns every per-request field to its initial value, m_status
// included. Open starts with it, so one object can serve several requests in turn.
void HttpMediaStream::Close()
{
    if (m_socket) {
        m_socket->abort();
        m_socket.reset();
    }
    m_pending.clear();
    m_contentLength = -1;
    m_bodyRead = 0;
    m_status = 0;
}

// Buffered bytes are tested first, so data that arrived before the peer closed the connection is
// still delivered; only an empty buffer leads to the stop, connection and timeout checks, in that
// order.
bool HttpMediaStream::WaitForBytes(int timeoutMs, int* code)
{
    QElapsedTimer clock;
    clock.start();
    while (m_socket->bytesAvailable() == 0) {
        if (m_shouldStop && m_shouldStop()) {
            *code = VAZAVU_ERR_NOT_OPEN;
            return false;
        }
        if (m_socket->state() != QAbstractSocket::ConnectedState) {
            *code = VAZAVU_ERR_CONNECT;
            return false;
        }
        if (clock.elapsed() >= timeoutMs) {
            *code = VAZAVU_ERR_TIMEOUT;
            return false;
        }
        m_socket->waitForReadyRead(kSliceMs);
    }
    return true;
}

int HttpMediaStream::Open(const QUrl& url, const QString& user, const QString& password, int timeoutMs)
{
    Close();
    const bool tls = url.scheme() == QLatin1String("https");
    const QString host = url.host();
    const int port = url.port(tls ? 443 : 80);
    if (host.isEmpty())
        return VAZAVU_ERR_ARGUMENT;
    // The handler below writes its verdict here by reference while the handshake runs, and the
    // connect loop reads it after each slice.
    int certificate = VAZAVU_OK;
    if (tls) {
        auto* ssl = new QSslSocket();
        // the same trust as the CGI: an authority's word, or the certificate pinned for this host and port
        m_pinCheck = QObject::connect(ssl, qOverload<const QList<QSslError>&>(&QSslSocket::sslErrors),
                                      [ssl, host, port, &certificate](const QList<QSslError>& errors) {
                                          const QSslCertificate peer = ssl->peerCertificate();
                                          certificate = peer.isNull() ? VAZAVU_ERR_TLS
                                                                      : CJXSocketTCP::CheckPinnedCertificate(
                                                                            host, port, peer.toDer());
                                          // Qt goes on with the handshake only if the errors are
                                          // ignored from within this signal's handler; otherwise
                                          // it drops the connection.
                                          if (certificate == VAZAVU_OK)
                                              ssl->ignoreSslErrors(errors);
                                      });
        m_socket.reset(ssl);
    } else {
        m_socket.reset(new QTcpSocket());
    }
    m_socket->setProxy(QNetworkProxy::NoProxy);
    QElapsedTimer clock;
    clock.start();
    // One time budget covers connecting, the handshake and the head together: with 5000 ms given
    // and 3000 spent connecting, 2000 remain for the head. It never goes below 0.
    auto timeLeft = [&] { return std::max<qint64>(0, timeoutMs - clock.elapsed()); };
    if (tls)
        static_cast<QSslSocket*>(m_socket.get())->connectToHostEncrypted(host, static_cast<quint16>(port));
    else
        m_socket->connectToHost(host, static_cast<quint16>(port));
    for (;;) {
        // A TLS socket reaches ConnectedState before its handshake is over, so for https only
        // isEncrypted means that the request may be written.
        const bool ready = tls ? static_cast<QSslSocket*>(m_socket.get())->isEncrypted()
                               : m_socket->state() == QAbstractSocket::ConnectedState;
        if (ready)
            break;
        // Comes before the socket state check, because a refused certificate also ends the
        // connection and would otherwise be reported as a general TLS failure instead of a changed
        // certificate.
        if (certificate != VAZAVU_OK) {
            QObject::disconnect(m_pinCheck);
            Close();
            return certificate == kJXErrCertChanged ? VAZAVU_ERR_CERT_CHANGED : VAZAVU_ERR_TLS;
        }
        if (m_shouldStop && m_shouldStop()) {
            Close();
            return VAZAVU_ERR_NOT_OPEN;
        }
        if (m_socket->state() == QAbstractSocket::UnconnectedState) {
            const bool tlsFailed = tls && m_socket->error() == QAbstractSocket::SslHandshakeFailedError;
            Close();
            return tlsFailed ? VAZAVU_ERR_TLS : VAZAVU_ERR_CONNECT;
        }
        if (timeLeft() == 0) {
            Close();
            return VAZAVU_ERR_TIMEOUT;
        }
        if (tls)
            static_cast<QSslSocket*>(m_socket.get())->waitForEncrypted(kSliceMs);
        else
            m_socket->waitForConnected(kSliceMs);
    }

    // The handler holds references to locals of this method, so it must not outlive the call.
    QObject::disconnect(m_pinCheck);

    // Removing the authority leaves just the path and query, and also keeps any user information
    // in the URL out of the request line.
    QByteArray request = "GET " + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) + " HTTP/1.1\r\n";
    request += "Host: " + host.toUtf8() + ':' + QByteArray::number(port) + "\r\n";
    if (!user.isEmpty())
        request += "Authorization: Basic " + (user.toUtf8() + ':' + password.toUtf8()).toBase64() + "\r\n";
    // Asking the peer to close after the answer is what lets Read take the end of the connection
    // as the end of a body without an announced length.
    request += "Connection: close\r\n\r\n";
    m_socket->write(request);

    QByteArray head;
    int code = VAZAVU_OK;
    while (!head.contains("\r\n\r\n")) {
        if (head.size() > kMaxHeadBytes) {
            Close();
            return VAZAVU_ERR_HTTP;
        }
        if (!WaitForBytes(static_cast<int>(timeLeft()), &code)) {
            Close();
            return code;
        }
        head += m_socket->readAll();
    }
    const int end = head.indexOf("\r\n\r\n");
    // The 4 skips the blank line's CR LF CR LF; whatever follows is already body and would be lost
    // if it were not kept for Read.
    m_pending = head.mid(end + 4);
    // Splitting at LF leaves a CR on each line, which trimmed() removes. "HTTP/1.1 404 Not Found"
    // gives 404 from its second word; a line without a number there gives 0 and ends as
    // VAZAVU_ERR_HTTP.
    const QList<QByteArray> lines = head.left(end).split('\n');
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    m_status = statusLine.value(1).toInt();
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0 && lines[i].left(colon).trimmed().toLower() == "content-length") {
            bool ok = false;
            const qint64 length = lines[i].mid(colon + 1).trimmed().toLongLong(&ok);
            // An unreadable or negative length counts as not announced, so the body then runs
            // until the connection ends.
            m_contentLength = ok && length >= 0 ? length : -1;
        }
    }
    if (m_status == kHttpOk)
        return VAZAVU_OK;
    // Copied first because Close sets m_status back to 0.
    const int status = m_status;
    Close();
    if (status == kHttpUnauthorized)
        return VAZAVU_ERR_PASSWORD;
    if (status == kHttpNotFound)
        return VAZAVU_ERR_NO_RECORD;
    return VAZAVU_ERR_HTTP; // redirects included: never followed with the credentials
}

int HttpMediaStream::Read(char* buffer, int size, int timeoutMs)
{
    if (!m_socket)
        return VAZAVU_ERR_NOT_OPEN;
    if (m_contentLength >= 0 && m_bodyRead >= m_contentLength)
        return 0;
    qint64 want = size;
    // Never asks for more than the body still owes: with 1000 bytes announced and 900 read, a
    // 4096-byte buffer gets at most 100.
    if (m_contentLength >= 0)
        want = std::min<qint64>(want, m_contentLength - m_bodyRead);
    if (!m_pending.isEmpty()) {
        const int n = static_cast<int>(std::min<qint64>(want, m_pending.size()));
        std::copy(m_pending.constData(), m_pending.constData() + n, buffer);
        m_pending.remove(0, n);
        m_bodyRead += n;
        return n;
    }
    int code = VAZAVU_OK;
    if (!WaitForBytes(timeoutMs, &code)) {
        // without an announced length the body ends with the connection
        if (code == VAZAVU_ERR_CONNECT && m_contentLength < 0)
            return 0;
        return code;
    }
    const qint64 n = m_socket->read(buffer, want);
    if (n < 0)
        return VAZAVU_ERR_CONNECT;
    m_bodyRead += n;
    return static_cast<int>(n);
}
