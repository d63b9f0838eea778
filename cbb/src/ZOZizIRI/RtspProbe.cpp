#include "ZOZizIRI/RtspProbe.h"

#include "ZOZizIRI/ZOZizIRIError.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>

namespace {
constexpr int kDefaultPort = 554;
// an answer's head is short; more without its end is not an RTSP server
constexpr int kMaxHeadBytes = 8192;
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

int Options(const QString& address, int timeoutMs)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("rtsp") || url.host().isEmpty())
        return ZOZ_ERR_ARGUMENT;
    QDeadlineTimer deadline(timeoutMs);
    QTcpSocket socket;
    socket.connectToHost(url.host(), static_cast<quint16>(url.port(kDefaultPort)));
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
        return deadline.hasExpired() ? ZOZ_ERR_TIMEOUT : ZOZ_ERR_CONNECT;
    socket.write(Request(address));
    QByteArray answer;
    while (!answer.contains("\r\n\r\n") && answer.size() < kMaxHeadBytes) {
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return deadline.hasExpired() ? ZOZ_ERR_TIMEOUT : ZOZ_ERR_CONNECT;
        answer += socket.read(kMaxHeadBytes);
    }
    return IsAnswer(answer) ? ZOZ_OK : ZOZ_ERR_BAD_ANSWER;
}

} // namespace RtspProbe
