#include "RtspServer.h"

#include "TestPaths.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>

#include <algorithm>

namespace {
const char kPython[] = "/usr/bin/python3"; // Debian's, with the GStreamer bindings
constexpr int kStopWaitMs = 5000;

int FreeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}
} // namespace

RtspServer::RtspServer() = default;

RtspServer::~RtspServer()
{
    Stop();
}

bool RtspServer::Start(int timeoutMs)
{
    if (Running())
        return true;
    if (m_port == 0)
        m_port = FreeLoopbackPort();
    const QString script = TestPaths::SourceDir() + QStringLiteral("/tests/support/rtsp_server.py");
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QString::fromLatin1(kPython),
                    {script, QStringLiteral("--port"), QString::number(m_port)});
    if (!m_process.waitForStarted(timeoutMs))
        return false;
    QDeadlineTimer deadline(timeoutMs);
    QByteArray output;
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        output += m_process.readAllStandardOutput();
        if (output.contains("READY"))
            return true;
        if (output.contains("FAILED"))
            break;
    }
    Stop();
    return false;
}

void RtspServer::Stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(kStopWaitMs)) {
        m_process.kill();
        m_process.waitForFinished(kStopWaitMs);
    }
}

bool RtspServer::Running() const
{
    return m_process.state() == QProcess::Running;
}

QString RtspServer::Url() const
{
    return QStringLiteral("rtsp://127.0.0.1:%1/test").arg(m_port);
}
