/*
 * Runs a Python script as the RTSP server and counts it as started once WaitForReadyLine succeeds
 * on its output. Start repeats the launch until then or until the time is up; Stop ends the
 * process but leaves m_port alone.
 */
#include "RtspServer.h"

#include "ChildProcess.h"

#include "TestPaths.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {
const char kPython[] = "/usr/bin/python3"; // Debian's, with the GStreamer bindings
constexpr int kStopWaitMs = 5000;
constexpr int kRetryMs = 200;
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
    // Picked on the first start and then kept, so Url stays valid across a restart.
    if (m_port == 0)
        m_port = FreeLoopbackPort();
    const QString script = TestPaths::SourceDir() + QStringLiteral("/tests/support/rtsp_server.py");
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList arguments{script, QStringLiteral("--port"), QString::number(m_port)};
    if (m_alaw)
        arguments << QStringLiteral("--alaw");
    // a restart on the same port may find it still held for a moment after the last server ended
    QDeadlineTimer deadline(timeoutMs);
    do {
        m_process.start(QString::fromLatin1(kPython), arguments);
        // A program that cannot be launched ends the attempt at once; only a missing ready line is
        // retried.
        if (!m_process.waitForStarted(int(deadline.remainingTime())))
            return false;
        QByteArray output;
        if (WaitForReadyLine(m_process, int(deadline.remainingTime()), output))
            return true;
        // The process must have ended before the same QProcess can be started again.
        Stop();
        QThread::msleep(kRetryMs);
    } while (!deadline.hasExpired());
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
