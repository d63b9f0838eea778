// Account requests: one TLS connection per request, HTTP/1.1 POST of a JSON object, the answer read until
// its length is in or the endpoint closes.
#include "JXNetSDK/JXNetCloudApi.h"

#include "CloudTls.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSslSocket>

#include <memory>

namespace {
constexpr int kMaxHeaderBytes = 16 * 1024;
constexpr int kMaxAnswerBytes = 4 * 1024 * 1024;
constexpr char kApiPath[] = "/api/v1/";

// Accepts only a non-empty run of a-z. The name goes into the request line unescaped, so a space,
// slash or line break would alter the request.
bool ValidOperation(const QString& operation)
{
    if (operation.isEmpty())
        return false;
    for (const QChar c : operation) {
        if (!(c.isLower() && c.unicode() < 128))
            return false;
    }
    return true;
}
} // namespace

// JXNETSDK_OK means that a well-formed answer with a numeric "code" arrived; the caller still has
// to read that code. After the parameter check *answer is emptied and is filled only on success,
// so later failures leave it empty.
int JXNETSDKCloudRequest(const QString& host, int port, const QString& operation, const QJsonObject& request,
                         QJsonObject* answer, int timeoutMs)
{
    if (!answer || host.isEmpty() || port <= 0 || port > 65535 || !ValidOperation(operation))
        return JXNETSDK_ERR_PARAM;
    *answer = QJsonObject();
    // One budget covers connecting and reading: with 5000 ms, a connection that took 1200 ms
    // leaves 3800 for the answer.
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QSslSocket> socket(CloudTls::NewSocket(host, port));
    const int connected = CloudTls::ConnectBlocking(socket.get(), host, port, timeoutMs);
    if (connected != JXNETSDK_OK)
        return connected;
    const QByteArray body = QJsonDocument(request).toJson(QJsonDocument::Compact);
    // An IPv6 address needs brackets to keep its colons apart from the port: ::1 with port 443
    // becomes [::1]:443.
    const QByteArray hostPort =
        (host.contains(QLatin1Char(':')) ? '[' + host.toUtf8() + ']' : host.toUtf8()) + ':' +
        QByteArray::number(port);
    socket->write("POST " + QByteArray(kApiPath) + operation.toLatin1() + " HTTP/1.1\r\nHost: " + hostPort +
                  "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body);
    QByteArray received;
    int headerEnd = -1;
    qint64 length = -1;
    // Held at 0 or more because Qt's wait functions take -1 as no time limit.
    auto left = [&] { return qMax(0, timeoutMs - static_cast<int>(clock.elapsed())); };
    for (;;) {
        if (headerEnd < 0) {
            headerEnd = received.indexOf("\r\n\r\n");
            if (headerEnd < 0 && received.size() > kMaxHeaderBytes)
                return JXNETSDK_ERR_REFUSED;
            if (headerEnd >= 0) {
                // trimmed() drops the \r left by splitting at \n. A length that is not a number
                // reads as 0, so the content is empty and fails as JSON further down.
                for (const QByteArray& line : received.left(headerEnd).split('\n')) {
                    const int colon = line.indexOf(':');
                    if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
                        length = line.mid(colon + 1).trimmed().toLongLong();
                }
                if (length > kMaxAnswerBytes)
                    return JXNETSDK_ERR_REFUSED;
            }
        }
        // The 4 is the blank line's \r\n\r\n: headers ending at 120 and a length of 50 need 174
        // bytes.
        if (headerEnd >= 0 && length >= 0 && received.size() >= headerEnd + 4 + length)
            break;
        // Bounds an answer that gives no length and keeps on sending.
        if (received.size() > kMaxHeaderBytes + kMaxAnswerBytes)
            return JXNETSDK_ERR_REFUSED;
        // Bytes already buffered are taken first, as waitForReadyRead waits for new ones.
        if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(left())) {
            if (socket->state() != QAbstractSocket::ConnectedState && headerEnd >= 0 && length < 0)
                break; // the answer ended with the connection
            // A connection closed before the announced length is in counts as an error, not as a
            // short answer.
            return left() == 0 ? JXNETSDK_ERR_TIMEOUT : JXNETSDK_ERR_CONNECT;
        }
        received += socket->readAll();
    }
    socket->abort();
    const QList<QByteArray> status = received.left(received.indexOf('\n')).trimmed().split(' ');
    if (status.size() < 2 || !status.at(0).startsWith("HTTP/1.") || status.at(1) != "200")
        return JXNETSDK_ERR_REFUSED;
    const QByteArray content =
        length >= 0 ? received.mid(headerEnd + 4, int(length)) : received.mid(headerEnd + 4);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        !document.object().value(QStringLiteral("code")).isDouble())
        return JXNETSDK_ERR_REFUSED;
    *answer = document.object();
    return JXNETSDK_OK;
}
