/*
 * Runs a local TCP server on its own thread, so a test can block in a client call while the peer
 * still answers. The constructor starts the thread, then waits until the listener exists there, so
 * the port is known as soon as it returns. Teardown goes the other way: the server first, then the
 * thread.
 */
#include "CannedServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {
constexpr int kFillerBytes = 64 * 1024;
constexpr int kFillerIntervalMs = 5;
} // namespace

CannedServer::CannedServer(Mode mode, const QByteArray& answer)
{
    m_context.moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(
        &m_context,
        [this, mode, answer] {
            m_server = new QTcpServer();
            m_server->listen(QHostAddress::LocalHost, 0);
            m_port = m_server->serverPort();
            QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this, mode, answer] {
                QTcpSocket* socket = m_server->nextPendingConnection();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, mode, answer] {
                    socket->readAll();
                    // readyRead can fire again for the rest of a request; the property kept on the
                    // socket limits each connection to one answer.
                    if (mode == Mode::Silent || socket->property("answered").toBool())
                        return;
                    socket->setProperty("answered", true);
                    socket->write(answer);
                    if (mode == Mode::Answer) {
                        socket->disconnectFromHost();
                        return;
                    }
                    auto* timer = new QTimer(socket);
                    QObject::connect(timer, &QTimer::timeout, socket,
                                     [socket] { socket->write(QByteArray(kFillerBytes, 'x')); });
                    timer->start(kFillerIntervalMs);
                });
            });
        },
        Qt::BlockingQueuedConnection);
}

CannedServer::~CannedServer()
{
    // Needs the thread's event loop, so it comes before quit(); afterwards this blocking call
    // would never return.
    QMetaObject::invokeMethod(
        &m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}
