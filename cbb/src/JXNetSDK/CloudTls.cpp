/*
 * Opens TLS connections whose certificate errors are settled by a pin check. NewSocket installs
 * that check, ConnectBlocking runs the TCP connection and the handshake within one time limit, and
 * HandshakeError turns the recorded outcome into an error code. The outcome travels as a property
 * on the socket, so the socket passed on must come from NewSocket.
 */
#include "CloudTls.h"

#include "JXBase/CJXSocketTCP.h"
#include "JXBase/JXBaseError.h"
#include "JXNetSDK/JXNetSDKError.h"

#include <QElapsedTimer>
#include <QSslSocket>

namespace {
constexpr char kTrustProperty[] = "cloudTrust";
} // namespace

namespace CloudTls {
// The socket has no parent, so the caller owns it and must delete it.
QSslSocket* NewSocket(const QString& host, int port)
{
    auto* socket = new QSslSocket();
    socket->setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Qt reports errors only for a certificate no authority vouches for (or of another name): then the pin
    // decides, during the handshake, before anything is sent.
    QObject::connect(socket, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), socket,
                     [socket, host, port](const QList<QSslError>& errors) {
                         const QByteArray der = socket->peerCertificate().toDer();
                         const int trust = CJXSocketTCP::TrustPeerCertificate(host, port, der, false);
                         socket->setProperty(kTrustProperty, trust);
                         // Must happen inside this handler: Qt ends the handshake if the errors
                         // are not ignored by the time it returns.
                         if (trust == kJXOk)
                             socket->ignoreSslErrors(errors);
                     });
    return socket;
}

int HandshakeError(const QSslSocket* socket)
{
    return socket->property(kTrustProperty).toInt() == kJXErrCertChanged ? JXNETSDK_ERR_CERT_CHANGED
                                                                         : JXNETSDK_ERR_TLS;
}

int ConnectBlocking(QSslSocket* socket, const QString& host, int port, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    socket->connectToHost(host, static_cast<quint16>(port));
    if (!socket->waitForConnected(timeoutMs))
        return clock.elapsed() >= timeoutMs ? JXNETSDK_ERR_TIMEOUT : JXNETSDK_ERR_CONNECT;
    socket->startClientEncryption();
    // At least 1, since a negative remainder could be taken as no time limit.
    const int left = qMax(1, timeoutMs - static_cast<int>(clock.elapsed()));
    if (socket->waitForEncrypted(left))
        return JXNETSDK_OK;
    // The property exists only once the certificate handler has run, which tells a failed
    // handshake from a lost connection or a timeout.
    if (socket->property(kTrustProperty).isValid() ||
        socket->error() == QAbstractSocket::SslHandshakeFailedError)
        return HandshakeError(socket);
    return clock.elapsed() >= timeoutMs ? JXNETSDK_ERR_TIMEOUT : JXNETSDK_ERR_CONNECT;
}
} // namespace CloudTls
