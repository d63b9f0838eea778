/*
 * Opens a TCP or TLS connection to a device, sends one GET request and reads the answer's header,
 * with blocking waits that a stop check can cut short. Open returns the HTTP status or an error
 * code, and StatusCode turns either into a result code. Bytes that arrive behind the header stay
 * in m_buffer, where Read hands them out first. A caller that goes on with the bare socket uses
 * Release for the socket and TakeBuffered for those bytes.
 */
#include "DeviceMediaSocket.h"

#include "JXBase/CJXSocketTCP.h"
#include "JXBase/JXBaseError.h"
#include "VAZavu/VAZavuError.h"

#include <QElapsedTimer>
#include <QSslSocket>

namespace {
constexpr int kWaitSliceMs = 100;
constexpr int kMaxHeaderBytes = 16 * 1024;
} // namespace

DeviceMediaSocket::DeviceMediaSocket(StopCheck stop) : m_stop(std::move(stop)) {}

DeviceMediaSocket::~DeviceMediaSocket()
{
    Close();
}

bool DeviceMediaSocket::WaitFor(const std::function<bool(int)>& wait, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Waits in slices so a stop is noticed after about 100 ms: a timeout of 250 becomes waits of
    // 100, 100 and 50. False means stopped, timed out or disconnected, and Open tells a timeout
    // from the rest by its own clock.
    while (clock.elapsed() < timeoutMs) {
        if (m_stop && m_stop())
            return false;
        if (wait(qMin<int>(kWaitSliceMs, timeoutMs - static_cast<int>(clock.elapsed()))))
            return true;
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            return false;
    }
    return false;
}

int DeviceMediaSocket::Open(const MediaAddress& address, const QByteArray& target,
                            const QByteArray& extraHeaders, int timeoutMs)
{
    Close();
    QElapsedTimer clock;
    clock.start();
    // At least 1, so a step begun just as the time runs out still gets a try.
    auto left = [&] { return qMax(1, timeoutMs - static_cast<int>(clock.elapsed())); };
    if (address.tls) {
        auto* ssl = new QSslSocket();
        m_socket.reset(ssl);
        // Devices carry self-signed certificates: the handshake runs through, then the certificate is
        // judged here (authority or pin) before a byte of the request leaves.
        ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
        ssl->connectToHostEncrypted(address.host, static_cast<quint16>(address.port));
        if (!WaitFor([ssl](int ms) { return ssl->waitForEncrypted(ms); }, left()))
            return clock.elapsed() >= timeoutMs                               ? VAZAVU_ERR_TIMEOUT
                   : ssl->error() == QAbstractSocket::SslHandshakeFailedError ? VAZAVU_ERR_TLS
                                                                              : VAZAVU_ERR_CONNECT;
        const QByteArray der = ssl->peerCertificate().toDer();
        const bool vouched = ssl->sslHandshakeErrors().isEmpty() && !der.isEmpty();
        // A certificate with handshake errors, or none at all, has to pass the pin check for this
        // host and port; otherwise the connection closes before the credentials are sent.
        if (!vouched) {
            const int pin = CJXSocketTCP::CheckPinnedCertificate(address.host, address.port, der);
            if (pin != kJXOk) {
                Close();
                return pin == kJXErrCertChanged ? VAZAVU_ERR_CERT_CHANGED : VAZAVU_ERR_TLS;
            }
        }
    } else {
        m_socket = std::make_unique<QTcpSocket>();
        m_socket->connectToHost(address.host, static_cast<quint16>(address.port));
        QTcpSocket* socket = m_socket.get();
        if (!WaitFor([socket](int ms) { return socket->waitForConnected(ms); }, left()))
            return clock.elapsed() >= timeoutMs ? VAZAVU_ERR_TIMEOUT : VAZAVU_ERR_CONNECT;
    }
    const QByteArray credentials = (address.user + QLatin1Char(':') + address.password).toUtf8().toBase64();
    QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: " + address.host.toUtf8() + ':' +
                         QByteArray::number(address.port) + "\r\nAuthorization: Basic " + credentials +
                         "\r\n" + extraHeaders + "\r\n";
    m_socket->write(request);
    QTcpSocket* socket = m_socket.get();
    int end = -1;
    while ((end = m_buffer.indexOf("\r\n\r\n")) < 0) {
        // Checked before each further read, so an answer that never ends its header is given up
        // soon after 16 KB.
        if (m_buffer.size() > kMaxHeaderBytes)
            return VAZAVU_ERR_BAD_ANSWER;
        if (!WaitFor([socket](int ms) { return socket->waitForReadyRead(ms); }, left()))
            return clock.elapsed() >= timeoutMs ? VAZAVU_ERR_TIMEOUT : VAZAVU_ERR_CONNECT;
        m_buffer += m_socket->readAll();
    }
    const QList<QByteArray> lines = m_buffer.left(end).split('\n');
    // Takes off the header and the four bytes of the blank line; what remains already belongs to
    // the body.
    m_buffer.remove(0, end + 4);
    const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
    bool ok = false;
    const int code = status.value(1).toInt(&ok);
    if (status.size() < 2 || !status.at(0).startsWith("HTTP/1.") || !ok || code < 100)
        return VAZAVU_ERR_BAD_ANSWER;
    for (int i = 1; i < lines.size(); ++i) {
        // Split at the first colon only, so a value may contain colons; trimming also removes the
        // carriage return left by the split into lines.
        const int colon = lines.at(i).indexOf(':');
        if (colon > 0)
            m_headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                             lines.at(i).mid(colon + 1).trimmed());
    }
    return code;
}

bool DeviceMediaSocket::Read(QByteArray* data, int waitMs)
{
    data->clear();
    if (!m_buffer.isEmpty()) {
        data->swap(m_buffer);
        return true;
    }
    if (!m_socket)
        return false;
    // A wait without data still returns true while the connection stands, so callers must expect
    // empty data; false means the connection is gone.
    if (m_socket->bytesAvailable() == 0 && !m_socket->waitForReadyRead(waitMs))
        return m_socket->state() == QAbstractSocket::ConnectedState;
    *data = m_socket->readAll();
    return true;
}

std::unique_ptr<QTcpSocket> DeviceMediaSocket::Release()
{
    return std::move(m_socket);
}

QByteArray DeviceMediaSocket::TakeBuffered()
{
    QByteArray buffered;
    buffered.swap(m_buffer);
    return buffered;
}

void DeviceMediaSocket::Close()
{
    if (m_socket)
        m_socket->abort();
    m_socket.reset();
    m_buffer.clear();
    m_headers.clear();
}

int DeviceMediaSocket::StatusCode(int status)
{
    switch (status) {
    case 200:
    case 101:
        return VAZAVU_OK;
    case 401:
        return VAZAVU_ERR_PASSWORD;
    case 404:
        return VAZAVU_ERR_UNSUPPORTED;
    case 409:
        return VAZAVU_ERR_BUSY;
    default:
        // Negative error codes from Open pass through unchanged; other statuses not listed become
        // a general HTTP error.
        return status < 0 ? status : VAZAVU_ERR_HTTP;
    }
}
