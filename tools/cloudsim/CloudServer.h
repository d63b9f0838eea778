#pragma once

#include "TlsIdentity.h"

#include <QByteArray>
#include <QTcpServer>

class CloudState;
class QSslSocket;

// The cloud endpoint: every connection is TLS; its first line makes it an account request (HTTP) or a
// tunnel line (TUNNEL, CONNECT, STATE). Test controls under /sim/ need the admin token.
class CloudServer : public QTcpServer
{
    Q_OBJECT
public:
    static constexpr int kMaxLineBytes = 256;
    static constexpr int kMaxHeaderBytes = 16 * 1024;
    static constexpr int kMaxBodyBytes = 256 * 1024;

    CloudServer(CloudState* state, const TlsIdentity& identity, const QByteArray& adminToken,
                QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void OnReadyRead(QSslSocket* socket);
    void OnTunnelLine(QSslSocket* socket, const QByteArray& line);
    void OnHttp(QSslSocket* socket);
    QByteArray Control(const QString& action, const QByteArray& body, int* status);
    void Relay(QSslSocket* client, int devicePort);
    int CountRequests(const QString& cloudId) const { return m_requests.value(cloudId); }

    CloudState* m_state;
    TlsIdentity m_identity;
    QByteArray m_adminToken;
    QHash<QString, int> m_requests;
};
