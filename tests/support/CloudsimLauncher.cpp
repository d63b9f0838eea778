#include "CloudsimLauncher.h"

#include "ChildProcess.h"

#include "TestPaths.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSslSocket>

namespace {
constexpr int kStopTimeoutMs = 5000;
constexpr int kControlTimeoutMs = 5000;
const QString kLoopback = QStringLiteral("127.0.0.1");
} // namespace

CloudsimLauncher::CloudsimLauncher(const QStringList& arguments) : m_arguments(arguments) {}

CloudsimLauncher::~CloudsimLauncher()
{
    Stop();
}

QString CloudsimLauncher::Program()
{
    return TestPaths::BinDir() + QStringLiteral("/cloudsim");
}

void CloudsimLauncher::AddAccount(const QString& user, const QString& password)
{
    m_accounts.append(QJsonObject{{QStringLiteral("user"), user}, {QStringLiteral("password"), password}});
}

void CloudsimLauncher::AddDevice(const QString& cloudId, int httpPort, int httpsPort,
                                 const QJsonObject& extra)
{
    QJsonObject device = extra;
    device.insert(QStringLiteral("cloudid"), cloudId);
    device.insert(QStringLiteral("http"), httpPort);
    device.insert(QStringLiteral("https"), httpsPort);
    if (m_port > 0)
        Control(QStringLiteral("device"), device);
    else
        m_devices.append(device);
}

bool CloudsimLauncher::Start(int timeoutMs)
{
    Stop();
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString seedPath = m_dir.filePath(QStringLiteral("seed.json"));
    {
        QFile seed(seedPath);
        if (!seed.open(QIODevice::WriteOnly)) {
            m_error = QStringLiteral("cannot write the seed");
            return false;
        }
        seed.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        seed.write(QJsonDocument(QJsonObject{{QStringLiteral("accounts"), m_accounts},
                                             {QStringLiteral("devices"), m_devices}})
                       .toJson());
    }
    QStringList arguments = {QStringLiteral("--address"), kLoopback, QStringLiteral("--seed"), seedPath};
    arguments += m_arguments;
    if (!StartChildProcess(m_process, Program(), arguments, timeoutMs, m_error))
        return false;
    static const QRegularExpression ready(QStringLiteral("^cloudsim ready port=(\\d+) admin=([0-9a-f]+)"));
    const bool isReady = ReadLinesUntil(
        m_process, timeoutMs, [this] { return m_port != 0; },
        [this](const QString& line) {
            const QRegularExpressionMatch match = ready.match(line);
            if (match.hasMatch()) {
                m_port = match.captured(1).toInt();
                m_token = match.captured(2).toLatin1();
            }
        });
    if (!isReady) {
        m_error = QStringLiteral("cloudsim gave no ready line");
        Stop();
    }
    return isReady;
}

void CloudsimLauncher::Stop()
{
    m_port = 0;
    StopChildProcess(m_process, kStopTimeoutMs);
}

QString CloudsimLauncher::AccessUrl() const
{
    return QStringLiteral("wmks://%1:%2/").arg(kLoopback).arg(m_port);
}

void CloudsimLauncher::SetDeviceOnline(const QString& cloudId, bool online)
{
    Control(QStringLiteral("online"),
            {{QStringLiteral("cloudid"), cloudId}, {QStringLiteral("online"), online}});
}

void CloudsimLauncher::DropTunnels(const QString& cloudId)
{
    Control(QStringLiteral("drop"), {{QStringLiteral("cloudid"), cloudId}});
}

int CloudsimLauncher::TunnelRequests(const QString& cloudId)
{
    return Control(QStringLiteral("tunnels"), {{QStringLiteral("cloudid"), cloudId}})
        .value(QStringLiteral("requests"))
        .toInt(-1);
}

int CloudsimLauncher::OpenTunnels()
{
    return Control(QStringLiteral("tunnels"), {}).value(QStringLiteral("open")).toInt(-1);
}

QJsonObject CloudsimLauncher::View(const QString& user, const QString& cloudId)
{
    return Control(QStringLiteral("view"),
                   {{QStringLiteral("user"), user}, {QStringLiteral("cloudid"), cloudId}});
}

QJsonObject CloudsimLauncher::Control(const QString& action, const QJsonObject& request)
{
    if (m_port <= 0)
        return QJsonObject();
    // The simulator's own certificate is taken as it is: this is the test's side channel, not the client.
    QSslSocket socket;
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.connectToHostEncrypted(kLoopback, static_cast<quint16>(m_port));
    if (!socket.waitForEncrypted(kControlTimeoutMs))
        return QJsonObject();
    const QByteArray body = QJsonDocument(request).toJson(QJsonDocument::Compact);
    socket.write(
        "POST /sim/" + action.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Sim-Token: " + m_token +
        "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    QByteArray answer;
    if (!ReadControlAnswer(socket, kControlTimeoutMs, answer))
        return QJsonObject();
    return QJsonDocument::fromJson(answer).object();
}
