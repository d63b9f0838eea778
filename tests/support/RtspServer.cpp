#include "RtspServer.h"

#include "ChildProcess.h"

#include "TestPaths.h"

namespace {
const char kPython[] = "/usr/bin/python3"; // Debian's, with the GStreamer bindings
constexpr int kStopWaitMs = 5000;
} // namespace

RtspServer::RtspServer(bool alaw) : m_alaw(alaw) {}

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
    QStringList arguments{script, QStringLiteral("--port"), QString::number(m_port)};
    if (m_alaw)
        arguments << QStringLiteral("--alaw");
    m_process.start(QString::fromLatin1(kPython), arguments);
    if (!m_process.waitForStarted(timeoutMs))
        return false;
    QByteArray output;
    if (WaitForReadyLine(m_process, timeoutMs, output))
        return true;
    Stop();
    return false;
}

void RtspServer::Stop()
{
    StopChildProcess(m_process, kStopWaitMs);
}

bool RtspServer::Running() const
{
    return m_process.state() == QProcess::Running;
}

QString RtspServer::Url() const
{
    return QStringLiteral("rtsp://127.0.0.1:%1/test").arg(m_port);
}
