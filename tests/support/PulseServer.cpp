/*
 * Runs a private pulseaudio process and drives it through the command line tools pactl and parec.
 * Start writes a script that loads the devices, launches the server and polls it with Pactl until
 * it answers; the volume and mute calls then go through Pactl too. StartRecording needs that
 * running server, and its sound gathers in m_recorded until TakeRecording ends the recorder.
 * ToneShare works on such samples alone and needs no server. The socket path from Address ties the
 * script, the tools and this process's environment together.
 */
#include "support/PulseServer.h"

#include "support/ChildProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <cmath>
#include <cstdint>

const char PulseServer::kSink[] = "vms_speaker";
const char PulseServer::kSource[] = "vms_mic";

namespace {
constexpr int kCommandTimeoutMs = 5000;
constexpr int kPollMs = 50;
const char kServerVariable[] = "PULSE_SERVER";
} // namespace

PulseServer::PulseServer()
{
    // The flag is kept beside the value because qgetenv gives an empty array both for an unset
    // variable and for an empty one, and the destructor must restore the right one of the two.
    m_hadPrevious = qEnvironmentVariableIsSet(kServerVariable);
    m_previous = qgetenv(kServerVariable);
}

PulseServer::~PulseServer()
{
    // Both child processes end before the environment is put back and before m_dir, which holds
    // their socket and script, is removed.
    Stop();
    if (m_hadPrevious)
        qputenv(kServerVariable, m_previous);
    else
        qunsetenv(kServerVariable);
}

QString PulseServer::Address() const
{
    return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("native"));
}

bool PulseServer::Start(int timeoutMs)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString script = m_dir.filePath(QStringLiteral("test.pa"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write the server script");
        return false;
    }
    // The first arg call fills %1 to %3 in one pass; the second fills the lowest marker left, %4,
    // in both places where it stands. The socket path must stay the one Address returns.
    file.write(
        QStringLiteral("load-module module-native-protocol-unix auth-anonymous=1 socket=%1\n"
                       "load-module module-null-sink sink_name=%2 rate=%4 channels=1\n"
                       "load-module module-null-source source_name=%3 rate=%4 channels=1\n"
                       "set-default-sink %2\nset-default-source %3\n")
            .arg(m_dir.filePath(QStringLiteral("native")), QLatin1String(kSink), QLatin1String(kSource))
            .arg(kRate)
            .toUtf8());
    // Closing flushes the script to disk before the server is started to read it.
    file.close();
    // A home and runtime folder of its own: nothing of a user's session is read or touched.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path());
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.path());
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // An inherited PULSE_SERVER names some other server, so the child starts without it.
    environment.remove(QLatin1String(kServerVariable));
    m_server.setProcessEnvironment(environment);
    m_server.setWorkingDirectory(m_dir.path());
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                    QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=false"),
                    QStringLiteral("--disable-shm=true"), QStringLiteral("--log-target=stderr"),
                    QStringLiteral("-F"), script});
    if (!m_server.waitForStarted(kCommandTimeoutMs)) {
        m_error = QStringLiteral("pulseaudio did not start: ") + m_server.errorString();
        return false;
    }
    // Set only once the process has started. Stop leaves it in place; the destructor restores the
    // former value.
    qputenv(kServerVariable, Address().toUtf8());
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (m_server.state() != QProcess::Running) {
            m_error = QStringLiteral("pulseaudio ended: ") + QString::fromLocal8Bit(m_server.readAll());
            return false;
        }
        bool ok = false;
        // A started process may not have opened its socket yet, so a successful pactl info is what
        // counts as ready.
        Pactl({QStringLiteral("info")}, &ok);
        if (ok)
            return true;
        QThread::msleep(kPollMs);
    }
    m_error = QStringLiteral("pulseaudio does not answer: ") + QString::fromLocal8Bit(m_server.readAll());
    return false;
}

void PulseServer::Stop()
{
    // The recorder goes first, while its server still runs. It is killed outright, since its
    // remaining sound is not wanted here.
    if (m_recorder.state() != QProcess::NotRunning) {
        m_recorder.kill();
        m_recorder.waitForFinished(kCommandTimeoutMs);
    }
    StopChildProcess(m_server, kCommandTimeoutMs);
}

// Runs one pactl command to its end. Success means that it finished within kCommandTimeoutMs, did
// not crash and returned 0. Its output is returned either way, so callers that need certainty must
// look at ok.
QString PulseServer::Pactl(const QStringList& arguments, bool* ok) const
{
    QProcess pactl;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kServerVariable), Address());
    pactl.setProcessEnvironment(environment);
    pactl.start(QStringLiteral("pactl"), arguments);
    const bool done = pactl.waitForFinished(kCommandTimeoutMs) &&
                      pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
    if (ok)
        *ok = done;
    return QString::fromUtf8(pactl.readAllStandardOutput());
}

int PulseServer::Volume(bool sink) const
{
    bool ok = false;
    const QString text =
        Pactl({sink ? QStringLiteral("get-sink-volume") : QStringLiteral("get-source-volume"),
               QLatin1String(sink ? kSink : kSource)},
              &ok);
    // Takes the first percentage in the reply: from "mono: 32768 / 50% / -18.06 dB" it captures
    // 50.
    static const QRegularExpression percent(QStringLiteral("(\\d+)%"));
    const QRegularExpressionMatch match = percent.match(text);
    return ok && match.hasMatch() ? match.captured(1).toInt() : -1;
}

bool PulseServer::Muted(bool sink) const
{
    const QString text = Pactl({sink ? QStringLiteral("get-sink-mute") : QStringLiteral("get-source-mute"),
                                QLatin1String(sink ? kSink : kSource)});
    // A reply without "yes", including an empty one from a failed call, reads as not muted.
    return text.contains(QLatin1String("yes"));
}

bool PulseServer::SetVolume(bool sink, int percent) const
{
    bool ok = false;
    // The trailing percent sign makes pactl read a percentage: 50 is sent as "50%".
    Pactl({sink ? QStringLiteral("set-sink-volume") : QStringLiteral("set-source-volume"),
           QLatin1String(sink ? kSink : kSource), QStringLiteral("%1%").arg(percent)},
          &ok);
    return ok;
}

bool PulseServer::SetRawVolume(bool sink, int volume) const
{
    bool ok = false;
    // Without a percent sign pactl takes the integer as the raw level: 32768 is half of 65536, the
    // same as 50%.
    Pactl({sink ? QStringLiteral("set-sink-volume") : QStringLiteral("set-source-volume"),
           QLatin1String(sink ? kSink : kSource), QString::number(volume)},
          &ok);
    return ok;
}

bool PulseServer::SetMuted(bool sink, bool muted) const
{
    bool ok = false;
    Pactl({sink ? QStringLiteral("set-sink-mute") : QStringLiteral("set-source-mute"),
           QLatin1String(sink ? kSink : kSource), muted ? QStringLiteral("1") : QStringLiteral("0")},
          &ok);
    return ok;
}

bool PulseServer::StartRecording()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kServerVariable), Address());
    m_recorder.setProcessEnvironment(environment);
    // Clears what an earlier recording left, so that the new one starts empty.
    m_recorded.clear();
    m_recorder.start(QStringLiteral("parec"),
                     {QStringLiteral("--device=%1.monitor").arg(QLatin1String(kSink)),
                      QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                      QStringLiteral("--rate=%1").arg(kRate), QStringLiteral("--channels=1")});
    return m_recorder.waitForStarted(kCommandTimeoutMs);
}

QByteArray PulseServer::Recorded()
{
    // Moves what waits in the pipe into the process's buffer even when no event loop runs; the
    // zero time-out keeps it from blocking.
    m_recorder.waitForReadyRead(0);
    m_recorded += m_recorder.readAllStandardOutput();
    return m_recorded;
}

QByteArray PulseServer::TakeRecording()
{
    QByteArray data = m_recorded + m_recorder.readAllStandardOutput();
    m_recorded.clear();
    m_recorder.terminate();
    m_recorder.waitForFinished(kCommandTimeoutMs);
    // Sound that arrived between the first read and the recorder's end is still buffered, so it is
    // added after the wait.
    data += m_recorder.readAllStandardOutput();
    return data;
}

double PulseServer::ToneShare(const QByteArray& pcm, double hz, int rate)
{
    // Two bytes make one sample and an odd last byte is dropped: 5 bytes give 2 samples.
    const int count = pcm.size() / 2;
    if (count == 0)
        return 0.0;
    const auto* samples = reinterpret_cast<const int16_t*>(pcm.constData());
    // The recurrence keeps just two past values and needs this one factor; for 1000 Hz at 8000 Hz
    // it is 2 * cos(pi / 4), about 1.414.
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * hz / rate);
    double s1 = 0.0;
    double s2 = 0.0;
    double energy = 0.0;
    for (int i = 0; i < count; ++i) {
        const double x = samples[i];
        energy += x * x;
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Silence has no power to share out, and the division below would be by zero.
    if (energy <= 0.0)
        return 0.0;
    // The squared magnitude of the signal's component at hz. The bound below matters at the edges:
    // a constant signal at 0 Hz gives n * energy, a share of 2, which is cut to 1.
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // a pure tone of n samples gives power n * energy / 2
    return qBound(0.0, 2.0 * power / (count * energy), 1.0);
}
