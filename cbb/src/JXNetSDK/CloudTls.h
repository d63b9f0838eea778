#pragma once

#include <QString>

class QSslSocket;

// TLS towards a cloud endpoint: a certificate an authority vouches for is taken; any other must be the one
// pinned for host and port (pinned on first use). The handshake of an untrusted peer fails, so nothing of
// the request leaves.
namespace CloudTls {
QSslSocket* NewSocket(const QString& host, int port);
// Why the handshake of such a socket failed: JXNETSDK_ERR_CERT_CHANGED when the peer showed another
// certificate than the pinned one, else JXNETSDK_ERR_TLS.
int HandshakeError(const QSslSocket* socket);
// Connects and shakes hands, waiting up to timeoutMs: 0 or a JXNetSDK error.
int ConnectBlocking(QSslSocket* socket, const QString& host, int port, int timeoutMs);
} // namespace CloudTls
