#include "FakeCloud.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

namespace
{
constexpr char kLoopback[] = "127.0.0.1";
constexpr int kCommandIndex = 0;

void Relay(QTcpSocket* client, int devicePort)
{
    auto* device = new QTcpSocket(client);
    QObject::connect(device, &QTcpSocket::connected, client, [client, device] {
        client->write("OK\n");
        if (client->bytesAvailable() > 0)
            device->write(client->readAll());
    });
    QObject::connect(client, &QTcpSocket::readyRead, client, [client, device] {
        if (device->state() == QAbstractSocket::ConnectedState)
            device->write(client->readAll());
    });
    QObject::connect(device, &QTcpSocket::readyRead, client, [client, device] { client->write(device->readAll()); });
    QObject::connect(device, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
    QObject::connect(device, &QAbstractSocket::errorOccurred, client, [client, device](QAbstractSocket::SocketError) {
        if (device->state() == QAbstractSocket::UnconnectedState)
            client->disconnectFromHost();
    });
    QObject::connect(client, &QTcpSocket::disconnected, client, [device] { device->disconnectFromHost(); });
    device->connectToHost(QString::fromLatin1(kLoopback), static_cast<quint16>(devicePort));
}
} // namespace

FakeCloud::FakeCloud()
{
    m_thread.setObjectName(QStringLiteral("FakeCloud"));
}

FakeCloud::~FakeCloud()
{
    if (m_server) {
        QMetaObject::invokeMethod(
            m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    }
    m_thread.quit();
    m_thread.wait();
}

bool FakeCloud::Start()
{
    m_thread.start();
    auto* server = new QTcpServer();
    if (!server->listen(QHostAddress(QString::fromLatin1(kLoopback)), 0)) {
        delete server;
        return false;
    }
    m_port = server->serverPort();
    server->moveToThread(&m_thread);
    m_server = server;
    QObject::connect(server, &QTcpServer::newConnection, server, [this] { OnConnection(); });
    return true;
}

QString FakeCloud::AccessUrl() const
{
    return QStringLiteral("wmks://%1:%2/").arg(QString::fromLatin1(kLoopback)).arg(m_port);
}

void FakeCloud::AddDevice(const QString& cloudId, int httpPort, int httpsPort)
{
    QMutexLocker lock(&m_mutex);
    Device& device = m_devices[cloudId];
    device.httpPort = httpPort;
    device.httpsPort = httpsPort;
}

void FakeCloud::SetDeviceOnline(const QString& cloudId, bool online)
{
    QMutexLocker lock(&m_mutex);
    if (m_devices.contains(cloudId))
        m_devices[cloudId].online = online;
}

void FakeCloud::DropTunnels(const QString& cloudId)
{
    QMetaObject::invokeMethod(
        m_server,
        [this, cloudId] {
            for (QTcpSocket* socket : m_server->findChildren<QTcpSocket*>()) {
                if (socket->property("controlOf").toString() == cloudId)
                    socket->abort();
            }
        },
        Qt::BlockingQueuedConnection);
}

int FakeCloud::TunnelRequests(const QString& cloudId) const
{
    QMutexLocker lock(&m_mutex);
    return m_devices.value(cloudId).requests;
}

int FakeCloud::OpenTunnels()
{
    int open = 0;
    QMetaObject::invokeMethod(
        m_server,
        [this, &open] {
            for (QTcpSocket* socket : m_server->findChildren<QTcpSocket*>()) {
                if (!socket->property("controlOf").toString().isEmpty() &&
                    socket->state() == QAbstractSocket::ConnectedState)
                    ++open;
            }
        },
        Qt::BlockingQueuedConnection);
    return open;
}

bool FakeCloud::Lookup(const QString& cloudId, Device& device) const
{
    QMutexLocker lock(&m_mutex);
    if (!m_devices.contains(cloudId))
        return false;
    device = m_devices.value(cloudId);
    return true;
}

void FakeCloud::OnConnection()
{
    while (m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            if (socket->property("relaying").toBool() || !socket->canReadLine())
                return;
            const QList<QByteArray> words = socket->readLine().trimmed().split(' ');
            const QString cloudId = words.size() > 1 ? QString::fromUtf8(words.at(1)) : QString();
            const int kind = words.size() > 2 ? words.at(2).toInt() : 0;
            Device device;
            const bool known = Lookup(cloudId, device);
            const QByteArray command = words.value(kCommandIndex);
            if (command == "STATE") {
                socket->write(known && device.online ? "STATE 1\n" : "STATE 0\n");
                socket->disconnectFromHost();
            } else if (command == "TUNNEL") {
                {
                    QMutexLocker lock(&m_mutex);
                    if (known)
                        ++m_devices[cloudId].requests;
                }
                if (!known || !device.online) {
                    socket->write("ERR unknown\n");
                    socket->disconnectFromHost();
                    return;
                }
                socket->setProperty("controlOf", cloudId);
                socket->write("READY\n");
            } else if (command == "CONNECT" && known && device.online) {
                socket->setProperty("relaying", true);
                Relay(socket, kind == 2 ? device.httpsPort : device.httpPort);
            } else {
                socket->write("ERR refused\n");
                socket->disconnectFromHost();
            }
        });
    }
}
