#include "DevsimLauncher.h"

#include "ChildProcess.h"

#include "TestPaths.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

namespace {
constexpr int kStopTimeoutMs = 5000;
constexpr int kControlTimeoutMs = 5000;
constexpr int kOnlinePollMs = 100;
const QString kLoopback = QStringLiteral("127.0.0.1");

QString BuildUrl(const QString& scheme, const QString& user, const QString& password, int port,
                 const QString& path)
{
    QUrl url;
    url.setScheme(scheme);
    url.setHost(kLoopback);
    url.setPort(port);
    url.setUserName(user);
    url.setPassword(password);
    url.setPath(path);
    return url.toString(QUrl::FullyEncoded);
}
} // namespace

DevsimLauncher::DevsimLauncher(const QStringList& arguments) : m_arguments(arguments) {}

DevsimLauncher* DevsimLauncher::Launch(const QStringList& arguments)
{
    auto* devsim = new DevsimLauncher(arguments);
    if (!devsim->Start())
        qWarning("devsim did not start: %s", qPrintable(devsim->Error()));
    return devsim;
}

DevsimLauncher::~DevsimLauncher()
{
    Stop();
}

QString DevsimLauncher::Program()
{
    return TestPaths::BinDir() + QStringLiteral("/devsim");
}

bool DevsimLauncher::MakeFirmware(const QString& path, const QString& version, bool corrupt)
{
    QStringList arguments = {QStringLiteral("--make-firmware"), path, QStringLiteral("--firmware-version"),
                             version};
    if (corrupt)
        arguments << QStringLiteral("--corrupt");
    return QProcess::execute(Program(), arguments) == 0;
}

bool DevsimLauncher::Start(int timeoutMs)
{
    Stop();
    m_devices.clear();
    int expected = 1;
    const int countAt = m_arguments.indexOf(QStringLiteral("--count"));
    if (countAt >= 0 && countAt + 1 < m_arguments.size())
        expected = qMax(1, m_arguments.at(countAt + 1).toInt());
    QStringList arguments = {QStringLiteral("--address"), kLoopback};
    arguments += m_arguments;
    if (!StartChildProcess(m_process, Program(), arguments, timeoutMs, m_error))
        return false;
    static const QRegularExpression ready(
        QStringLiteral("^devsim ready index=(\\d+) http=(\\d+) https=(\\d+) udp=(\\d+) user=(\\S*) "
                       "password=(\\S*) mac=(\\S+)(?: rtsp=(\\d+))?"));
    const bool allReady = ReadLinesUntil(
        m_process, timeoutMs, [this, expected] { return static_cast<int>(m_devices.size()) >= expected; },
        [this](const QString& line) {
            const QRegularExpressionMatch match = ready.match(line);
            if (!match.hasMatch())
                return;
            Device device;
            device.index = match.captured(1).toInt();
            device.httpPort = match.captured(2).toInt();
            device.httpsPort = match.captured(3).toInt();
            device.udpPort = match.captured(4).toInt();
            device.user = match.captured(5);
            device.password = match.captured(6);
            device.mac = match.captured(7);
            device.rtspPort = match.captured(8).toInt();
            m_devices.push_back(device);
        });
    if (!allReady) {
        m_error = QStringLiteral("devsim gave no ready line");
        Stop();
    }
    return allReady;
}

void DevsimLauncher::Stop()
{
    StopChildProcess(m_process, kStopTimeoutMs);
}

QString DevsimLauncher::CgiUrl(bool tls, int index) const
{
    return CgiUrl(tls, user(index), password(index), index);
}

QString DevsimLauncher::CgiUrl(bool tls, const QString& userName, const QString& pwd, int index) const
{
    return BuildUrl(tls ? QStringLiteral("https") : QStringLiteral("http"), userName, pwd,
                    tls ? httpsPort(index) : httpPort(index), QStringLiteral("/wmkcgi/"));
}

QString DevsimLauncher::DeviceUrl(bool tls, int index) const
{
    return DeviceUrl(tls, user(index), password(index), index);
}

QString DevsimLauncher::DeviceUrl(bool tls, const QString& userName, const QString& pwd, int index) const
{
    return BuildUrl(QStringLiteral("tovi"), userName, pwd, tls ? httpsPort(index) : httpPort(index),
                    tls ? QStringLiteral("/tls=1") : QStringLiteral("/"));
}

QString DevsimLauncher::Control(const QString& action, int index)
{
    return QString::fromUtf8(ControlBytes(action, index)).trimmed();
}

QByteArray DevsimLauncher::ControlBytes(const QString& action, int index)
{
    QTcpSocket socket;
    socket.connectToHost(kLoopback, static_cast<quint16>(httpPort(index)));
    if (!socket.waitForConnected(kControlTimeoutMs))
        return QByteArray();
    const QByteArray credentials = (user(index) + QLatin1Char(':') + password(index)).toUtf8().toBase64();
    socket.write("POST /wmkctl/" + action.toLatin1() +
                 " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic " + credentials +
                 "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    QByteArray body;
    return ReadControlAnswer(socket, kControlTimeoutMs, body) ? body : QByteArray();
}

QString DevsimLauncher::ChannelState(int channel, int index)
{
    return Control(QStringLiteral("channel?idc=%1").arg(channel), index);
}

qint64 DevsimLauncher::ChannelValue(int channel, const QString& name, int index)
{
    for (const QString& item : ChannelState(channel, index).split(QLatin1Char(' '))) {
        if (item.startsWith(name + QLatin1Char('=')))
            return item.mid(name.size() + 1).toLongLong();
    }
    return -1;
}

QString DevsimLauncher::PtzField(int channel, const QString& name, int index)
{
    for (const QString& item : Ptz(channel, index).split(QLatin1Char(' '))) {
        if (item.startsWith(name + QLatin1Char('=')))
            return item.mid(name.size() + 1).trimmed();
    }
    return QString();
}

bool DevsimLauncher::SetOffline(bool offline, int backAfterMs, int index)
{
    const QString action =
        offline ? QStringLiteral("offline?ms=%1").arg(backAfterMs) : QStringLiteral("online");
    return Control(action, index)
        .startsWith(offline ? QStringLiteral("online=0") : QStringLiteral("online=1"));
}

QString DevsimLauncher::Status(int index)
{
    return Control(QStringLiteral("status"), index);
}

bool DevsimLauncher::WaitOnline(int timeoutMs, int index)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (Status(index).startsWith(QStringLiteral("online=1")))
            return true;
        QThread::msleep(kOnlinePollMs);
    }
    return false;
}
