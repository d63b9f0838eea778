/*
 * Runs one Xvfb process and turns the line it prints into a display name. Start ends any earlier
 * server, launches a new one and reads its output under a deadline. The name is set only from a
 * complete line holding a number, so after a failure it is empty and the error text tells why.
 * Stop clears the name before it ends the process, and the destructor goes through Stop.
 */
#include "XvfbDisplay.h"

#include "ChildProcess.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

namespace {
constexpr int kStopTimeoutMs = 5000;
const QString kProgram = QStringLiteral("Xvfb");
} // namespace

XvfbDisplay::~XvfbDisplay()
{
    Stop();
}

bool XvfbDisplay::Available()
{
    return !QStandardPaths::findExecutable(kProgram).isEmpty();
}

bool XvfbDisplay::Start(int timeoutMs)
{
    Stop();
    m_error.clear();
    // the server picks a free display itself and writes its number to the descriptor given
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(kProgram, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("1600x1000x24")});
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("Xvfb did not start: %1").arg(m_process.errorString());
        return false;
    }
    QByteArray output;
    QDeadlineTimer deadline(timeoutMs);
    // The line end proves the number complete: "1" alone could be the start of "12". The state
    // check ends the wait early when the server exits.
    while (!output.contains('\n') && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
        output += m_process.readAllStandardOutput();
    }
    bool number = false;
    const int display = output.trimmed().toInt(&number);
    if (!output.contains('\n') || !number) {
        m_error = QStringLiteral("Xvfb named no display (output [%1])").arg(QString::fromLatin1(output));
        Stop();
        return false;
    }
    m_name = QStringLiteral(":%1").arg(display);
    return true;
}

void XvfbDisplay::Stop()
{
    m_name.clear();
    StopChildProcess(m_process, kStopTimeoutMs);
}
