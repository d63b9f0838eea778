#include "ZOZizIRI/RtspProbe.h"

#include "ZOZizIRI/ZOZizIRIError.h"

#include "JXBase/CJXHTTPSocket.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>

namespace {
constexpr int kDefaultPort = 554;
// an answer's head is short; more without its end is not an RTSP server
constexpr int kMaxHeadBytes = 8192;
// the longest a probe goes on once its thread's exchanges are aborted
constexpr int kWaitSliceMs = 100;
} // namespace

namespace RtspProbe {

QByteArray Request(const QString& address)
{
    QUrl url(address, QUrl::StrictMode);
    url.setUserInfo(QString());
    return "OPTIONS " + url.toString(QUrl::FullyEncoded).toUtf8() +
           " RTSP/1.0\r\nCSeq: 1\r\nUser-Agent: VMS\r\n\r\n";
}

bool IsAnswer(const QByteArray& answer)
{
    static const QRegularExpression kStatus(QStringLiteral("^RTSP/1\\.[0-9] [1-5][0-9][0-9][ \\r]"));
    return kStatus.match(QString::fromLatin1(answer.left(64))).hasMatch();
}

namespace {
// Waits in slices, so that a probe whose thread's exchanges were aborted ends within one: true once ready
// came true; *code tells why not (time-out, a closed connection, an abort).
template <class Wait> bool WaitFor(QTcpSocket& socket, const QDeadlineTimer& deadline, Wait wait, int* code)
{
    const CJXHTTPSocket::Aborter* aborter = CJXHTTPSocket::AbortScope::Current();
    for (;;) {
        if (aborter && aborter->IsAborted()) {
            *code = ZOZ_ERR_CONNECT;
            return false;
        }
        const int slice = static_cast<int>(qMin<qint64>(deadline.remainingTime(), kWaitSliceMs));
        if (wait(slice))
            return true;
        if (deadline.hasExpired()) {
            *code = ZOZ_ERR_TIMEOUT;
            return false;
        }
        if (socket.state() == QAbstractSocket::UnconnectedState) {
            *code = ZOZ_ERR_CONNECT;
            return false;
        }
    }
}
} // namespace

int Options(const QString& address, int timeoutMs)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("rtsp") || url.host().isEmpty())
        return ZOZ_ERR_ARGUMENT;
    QDeadlineTimer deadline(timeoutMs);
    QTcpSocket socket;
    int code = ZOZ_OK;
    socket.connectToHost(url.host(), static_cast<quint16>(url.port(kDefaultPort)));
    if (!WaitFor(socket, deadline, [&socket](int ms) { return socket.waitForConnected(ms); }, &code))
        return code;
    socket.write(Request(address));
    QByteArray answer;
    while (!answer.contains("\r\n\r\n") && answer.size() < kMaxHeadBytes) {
        if (!WaitFor(socket, deadline, [&socket](int ms) { return socket.waitForReadyRead(ms); }, &code))
            return code;
        answer += socket.read(kMaxHeadBytes);
    }
    return IsAnswer(answer) ? ZOZ_OK : ZOZ_ERR_BAD_ANSWER;
}

} // namespace RtspProbe
