#include "HttpServer.h"

#include "HttpConnection.h"

#include <QSslSocket>

HttpServer::HttpServer(SimDevice* device, const TlsIdentity* tls, QObject* parent)
    : QTcpServer(parent), m_device(device), m_tls(tls)
{
}

HttpServer::~HttpServer()
{
    // The sockets are our children and go after this body: stream threads still writing to them must end
    // first, not while a socket is half destroyed.
    for (HttpConnection* connection : findChildren<HttpConnection*>())
        connection->StopStream();
}

void HttpServer::incomingConnection(qintptr descriptor)
{
    if (m_tls) {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(m_tls->certificate);
        socket->setPrivateKey(m_tls->key);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        new HttpConnection(socket, m_device);
        socket->startServerEncryption();
        return;
    }
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    new HttpConnection(socket, m_device);
}
