#include "ChildProcess.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QMutex>
#include <QSet>
#include <QTcpServer>

#include <algorithm>

namespace {
constexpr int kDeadPortAttempts = 1000;
} // namespace

void StopChildProcess(QProcess& process, int timeoutMs)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(timeoutMs);
    }
}

int FreeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

int DeadLoopbackPort()
{
    // the system hands out a port that was just closed again at random
    static QMutex mutex;
    static QSet<int> given;
    QMutexLocker lock(&mutex);
    for (int attempt = 0; attempt < kDeadPortAttempts; ++attempt) {
        const int port = FreeLoopbackPort();
        if (port != 0 && !given.contains(port)) {
            given.insert(port);
            return port;
        }
    }
    return 0;
}

bool WaitForReadyLine(QProcess& process, int timeoutMs, QByteArray& output)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        output += process.readAllStandardOutput();
        if (output.contains("READY"))
            return true;
        if (output.contains("FAILED"))
            break;
    }
    return false;
}

bool StartChildProcess(QProcess& process, const QString& program, const QStringList& arguments, int timeoutMs,
                       QString& error)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (process.waitForStarted(timeoutMs))
        return true;
    error = QStringLiteral("%1 did not start: %2").arg(QFileInfo(program).fileName(), process.errorString());
    return false;
}

bool ReadLinesUntil(QProcess& process, int timeoutMs, const std::function<bool()>& done,
                    const std::function<void(const QString&)>& take)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (!process.canReadLine() && !process.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
        while (process.canReadLine())
            take(QString::fromUtf8(process.readLine()).trimmed());
    }
    return true;
}

bool ReadControlAnswer(QAbstractSocket& socket, int timeoutMs, QByteArray& body)
{
    QByteArray answer;
    QDeadlineTimer deadline(timeoutMs);
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        if (socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            answer += socket.readAll();
    }
    answer += socket.readAll();
    if (!answer.startsWith("HTTP/1.1 200"))
        return false;
    body = answer.mid(answer.indexOf("\r\n\r\n") + 4);
    return true;
}
