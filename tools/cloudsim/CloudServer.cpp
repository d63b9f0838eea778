/*
 * Serves three sorts of connection on one TLS port: HTTP requests, control connections that stay
 * open, and relays that pass bytes to a device's port on this machine. The first line received
 * decides the sort, which is kept as a property on the socket and looked up whenever more data
 * arrives. Device data comes from CloudState, which both the HTTP calls and the tunnel commands
 * use. Requests under the simulator prefix need the admin token and can also count or cut the open
 * control connections, found as child sockets of the server.
 */
#include "CloudServer.h"

#include "CloudState.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>

#include <openssl/crypto.h>

namespace {
// Both prefixes are arrays, so that sizeof gives their length at compile time; it includes the
// closing zero, hence the - 1 where they are cut off.
constexpr char kApiPrefix[] = "/api/v1/";
constexpr char kSimPrefix[] = "/sim/";
constexpr char kLoopback[] = "127.0.0.1";
// Socket properties: what the connection became.
constexpr char kModeProperty[] = "cloudMode"; // "http", "control", "relay"
// Holds the cloud ID on control connections only. Counting and dropping them depends on it.
constexpr char kControlOf[] = "controlOf";

QByteArray StatusText(int status)
{
    switch (status) {
    case 200:
        return "200 OK";
    case 400:
        return "400 Bad Request";
    case 403:
        return "403 Forbidden";
    case 404:
        return "404 Not Found";
    case 413:
        return "413 Payload Too Large";
    default:
        return QByteArray::number(status) + " Error";
    }
}

// Each connection gets one answer. disconnectFromHost still sends what has been written before it
// closes, so the body is not cut off.
void Reply(QSslSocket* socket, int status, const QByteArray& body)
{
    socket->write("HTTP/1.1 " + StatusText(status) +
                  "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

// The time taken does not depend on where the bytes differ. Sizes must match first, because the
// comparison reads given.size() bytes from both. An empty expected token matches nothing, so
// without an admin token the simulator calls are refused.
bool SameToken(const QByteArray& given, const QByteArray& expected)
{
    return !expected.isEmpty() && given.size() == expected.size() &&
           CRYPTO_memcmp(given.constData(), expected.constData(), static_cast<size_t>(given.size())) == 0;
}
} // namespace

CloudServer::CloudServer(CloudState* state, const TlsIdentity& identity, const QByteArray& adminToken,
                         QObject* parent)
    : QTcpServer(parent), m_state(state), m_identity(identity), m_adminToken(adminToken)
{
}

// Takes the descriptor itself and does not queue a pending connection; from here on the socket is
// driven by its signals.
void CloudServer::incomingConnection(qintptr descriptor)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        // Nothing is connected to the socket yet, so it can be deleted at once instead of through
        // deleteLater.
        delete socket;
        return;
    }
    socket->setLocalCertificate(m_identity.certificate);
    socket->setPrivateKey(m_identity.key);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    // Frees the socket and, with it, its child objects, such as a relay's device socket.
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), socket,
            [socket](const QList<QSslError>&) { socket->ignoreSslErrors(); });
    socket->startServerEncryption();
}

// Runs for each arriving chunk. The mode is empty until a whole first line is there to judge by.
void CloudServer::OnReadyRead(QSslSocket* socket)
{
    const QByteArray mode = socket->property(kModeProperty).toByteArray();
    if (mode == "relay" || mode == "control") {
        // A control connection carries nothing more; a relay's bytes are taken by the relay itself.
        if (mode == "control")
            socket->readAll();
        return;
    }
    if (mode == "http") {
        OnHttp(socket);
        return;
    }
    // A partial line waits for more data, but one that outgrows kMaxLineBytes without a line end
    // closes the connection.
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxLineBytes)
            socket->abort();
        return;
    }
    // Peeking leaves the request line in the buffer, because OnHttp parses the request from its
    // start. A tunnel line is taken out by readLine instead.
    const QByteArray first = socket->peek(kMaxLineBytes);
    if (first.startsWith("POST ") || first.startsWith("GET ")) {
        socket->setProperty(kModeProperty, QByteArray("http"));
        OnHttp(socket);
        return;
    }
    OnTunnelLine(socket, socket->readLine().trimmed());
}

// A line is a command, a cloud ID and a kind. Missing words read as empty or 0, so "CONNECT abc"
// picks the HTTP port and "CONNECT abc 2" the HTTPS port.
void CloudServer::OnTunnelLine(QSslSocket* socket, const QByteArray& line)
{
    const QList<QByteArray> words = line.split(' ');
    const QByteArray command = words.value(0);
    const QString cloudId = QString::fromUtf8(words.value(1));
    const int kind = words.value(2).toInt();
    const CloudState::Endpoint device = m_state->DeviceEndpoint(cloudId);
    if (command == "STATE") {
        socket->write(device.known && device.online ? "STATE 1\n" : "STATE 0\n");
        socket->disconnectFromHost();
        return;
    }
    if (command == "TUNNEL") {
        // Counted before the online check, so attempts on a known device that is offline are
        // included; unknown IDs add no entry.
        if (device.known)
            ++m_requests[cloudId];
        if (!device.known || !device.online) {
            socket->write("ERR unknown\n");
            socket->disconnectFromHost();
            return;
        }
        // The connection stays open after READY and carries nothing more. It lasts until one side
        // closes it or the "drop" action aborts it.
        socket->setProperty(kModeProperty, QByteArray("control"));
        socket->setProperty(kControlOf, cloudId);
        socket->write("READY\n");
        return;
    }
    const int port = kind == 2 ? device.httpsPort : device.httpPort;
    if (command == "CONNECT" && device.known && device.online && port > 0) {
        // Set before the relay starts, so that OnReadyRead leaves later bytes in the buffer for
        // the relay to take.
        socket->setProperty(kModeProperty, QByteArray("relay"));
        Relay(socket, port);
        return;
    }
    socket->write("ERR refused\n");
    socket->disconnectFromHost();
}

// Joins the client to the device's port, in both directions. The device socket is a child of the
// client, so it cannot outlive it, and closing either side closes the other.
void CloudServer::Relay(QSslSocket* client, int devicePort)
{
    auto* device = new QTcpSocket(client);
    connect(device, &QTcpSocket::connected, client, [client, device] {
        // The client is told OK before any device data. Bytes it sent while the connection was
        // being made are still buffered and go out now, since no further readyRead need come for
        // them.
        client->write("OK\n");
        if (client->bytesAvailable() > 0)
            device->write(client->readAll());
    });
    connect(client, &QSslSocket::readyRead, device, [client, device] {
        // Before the device is connected the data is left unread; the connected handler above
        // sends it.
        if (device->state() == QAbstractSocket::ConnectedState)
            device->write(client->readAll());
    });
    connect(device, &QTcpSocket::readyRead, client, [client, device] { client->write(device->readAll()); });
    connect(device, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
    connect(device, &QAbstractSocket::errorOccurred, client, [client, device](QAbstractSocket::SocketError) {
        // A refused connection never emits disconnected, so the client would otherwise stay open.
        if (device->state() == QAbstractSocket::UnconnectedState)
            client->disconnectFromHost();
    });
    connect(client, &QSslSocket::disconnected, device, [device] { device->disconnectFromHost(); });
    device->connectToHost(QString::fromLatin1(kLoopback), static_cast<quint16>(devicePort));
}

// Called again for each chunk until the request is complete. It only peeks until then, so the
// headers are parsed anew from the start each time.
void CloudServer::OnHttp(QSslSocket* socket)
{
    const QByteArray pending = socket->peek(kMaxHeaderBytes + kMaxBodyBytes + 1);
    const int headerEnd = pending.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (pending.size() > kMaxHeaderBytes)
            Reply(socket, 413, "{}");
        return;
    }
    const QList<QByteArray> lines = pending.left(headerEnd).split('\n');
    const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
    qint64 length = 0;
    QByteArray token;
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = lines.at(i).left(colon).trimmed().toLower();
        const QByteArray value = lines.at(i).mid(colon + 1).trimmed();
        if (name == "content-length")
            length = value.toLongLong();
        else if (name == "x-sim-token")
            token = value;
    }
    // Method, path and version are needed; a negative length would upset the size sums below.
    if (request.size() < 3 || length < 0) {
        Reply(socket, 400, "{}");
        return;
    }
    if (length > kMaxBodyBytes) {
        Reply(socket, 413, "{}");
        return;
    }
    // With headerEnd at 100 and a length of 20, the request is complete at 124 bytes: the 4 are
    // the blank line's characters.
    if (pending.size() < headerEnd + 4 + length)
        return;
    socket->read(headerEnd + 4);
    const QByteArray body = socket->read(length);
    const QByteArray path = request.at(1);
    if (request.at(0) != "POST") {
        Reply(socket, 400, "{}");
        return;
    }
    if (path.startsWith(kSimPrefix)) {
        if (!SameToken(token, m_adminToken)) {
            Reply(socket, 403, "{}");
            return;
        }
        // Control changes this only for an unknown action.
        int status = 200;
        // The prefix is 5 characters and its sizeof 6, so "/sim/drop" gives the action "drop".
        const QByteArray answer =
            Control(QString::fromUtf8(path.mid(int(sizeof(kSimPrefix)) - 1)), body, &status);
        Reply(socket, status, answer);
        return;
    }
    if (!path.startsWith(kApiPrefix)) {
        Reply(socket, 404, "{}");
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        Reply(socket, 400, "{}");
        return;
    }
    bool known = false;
    const QJsonObject answer =
        m_state->Handle(QString::fromUtf8(path.mid(int(sizeof(kApiPrefix)) - 1)), document.object(), &known);
    // Handle reports through known whether the path names a call it has; its answer is used only
    // then.
    if (!known) {
        Reply(socket, 404, "{}");
        return;
    }
    Reply(socket, 200, QJsonDocument(answer).toJson(QJsonDocument::Compact));
}

// Carries out a simulator action. A failed change still answers with status 200 and shows as code
// -1 in the body; a body that is not a JSON object reads as an empty one.
QByteArray CloudServer::Control(const QString& action, const QByteArray& body, int* status)
{
    const QJsonObject request = QJsonDocument::fromJson(body).object();
    const QString cloudId = request.value(QStringLiteral("cloudid")).toString();
    QJsonObject answer{{QStringLiteral("code"), 0}};
    if (action == QLatin1String("device")) {
        if (!m_state->PutDevice(request))
            answer.insert(QStringLiteral("code"), -1);
    } else if (action == QLatin1String("online")) {
        if (!m_state->SetOnline(cloudId, request.value(QStringLiteral("online")).toBool()))
            answer.insert(QStringLiteral("code"), -1);
    } else if (action == QLatin1String("drop")) {
        int dropped = 0;
        for (QSslSocket* socket : findChildren<QSslSocket*>()) {
            if (socket->property(kControlOf).toString() == cloudId) {
                // abort emits disconnected at once, but the socket is freed later through
                // deleteLater, so the list being walked stays valid.
                socket->abort();
                ++dropped;
            }
        }
        answer.insert(QStringLiteral("dropped"), dropped);
    } else if (action == QLatin1String("tunnels")) {
        int open = 0;
        for (QSslSocket* socket : findChildren<QSslSocket*>()) {
            // Relays and HTTP connections have no such property and are left out, as are closed
            // sockets still waiting to be freed.
            if (!socket->property(kControlOf).toString().isEmpty() &&
                socket->state() == QAbstractSocket::ConnectedState)
                ++open;
        }
        answer.insert(QStringLiteral("open"), open);
        answer.insert(QStringLiteral("requests"), CountRequests(cloudId));
    } else if (action == QLatin1String("view")) {
        // Replaces the whole answer, including the code set above.
        answer = m_state->View(request.value(QStringLiteral("user")).toString(), cloudId);
    } else {
        *status = 404;
    }
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}
