/*
 * Drives one test-hook client process: the constructor prepares its environment, Start launches
 * it, and WaitForLine and Finish block within limits. The log is not cached, so each query reads
 * the file afresh and sees lines written while the client runs. Both Finish and the destructor go
 * through Kill, which does nothing once the process has ended.
 */
#include "support/HookClient.h"

#include "support/TestPaths.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>

namespace {
constexpr int kPollMs = 100;
constexpr int kKillLimitMs = 30000;
} // namespace

QStringList HookLogLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString MakeAdminPassword(const QString& prefix)
{
    QString password = prefix;
    for (int i = 0; i < 16; ++i)
        password += QChar('a' + QRandomGenerator::system()->bounded(26));
    return password;
}

bool WriteAdminSecret(const QString& dataFolder, const QString& password)
{
    QFile file(dataFolder + QStringLiteral("/admin-secret"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The permissions are narrowed while the file is still empty, before the password goes in.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return file.write(password.toUtf8()) == password.toUtf8().size();
}

QString FindLine(const QStringList& lines, const QString& part)
{
    for (const QString& line : lines) {
        if (line.contains(part))
            return line;
    }
    return QString();
}

HookClient::HookClient(const QString& dataFolder, const QString& hook, const QString& log)
    : m_log(log), m_env(QProcessEnvironment::systemEnvironment())
{
    m_env.insert(QStringLiteral("VMS_HOME"), dataFolder);
    m_env.insert(QStringLiteral("VMS_TEST_HOOK"), hook);
    m_env.insert(QStringLiteral("VMS_TEST_LOG"), log);
}

HookClient::~HookClient()
{
    Kill();
}

void HookClient::SetEnv(const QString& name, const QString& value)
{
    m_env.insert(name, value);
}

bool HookClient::Start(const QStringList& wrapper, const QString& program)
{
    // The process takes its environment here, so a SetEnv call after Start does not reach a client
    // already running.
    m_process.setProcessEnvironment(m_env);
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    const QString path = TestPaths::BinDir() + QLatin1Char('/') + program;
    // With a wrapper, its first entry is the command and the client's path comes last: {"nice",
    // "-n", "5"} runs nice with -n, 5 and the path.
    if (wrapper.isEmpty())
        m_process.start(path, QStringList());
    else
        m_process.start(wrapper.first(), wrapper.mid(1) << path);
    return m_process.waitForStarted();
}

bool HookClient::WaitForLine(const QString& part, qint64 limitMs)
{
    QDeadlineTimer deadline(limitMs);
    // Waiting for the end in slices of kPollMs doubles as the pause between log reads and returns
    // early when the client exits.
    while (Line(part).isEmpty() && m_process.state() == QProcess::Running && !deadline.hasExpired())
        m_process.waitForFinished(kPollMs);
    // The log is read once more, because the client may have written the line just before it ended
    // or the time ran out.
    return !Line(part).isEmpty();
}

bool HookClient::Finish(qint64 limitMs)
{
    // A negative limit would make waitForFinished wait without end, so a remaining time of -5
    // becomes 1 ms.
    const bool ended = m_process.state() == QProcess::NotRunning ||
                       m_process.waitForFinished(static_cast<int>(qMax<qint64>(limitMs, 1)));
    if (!ended)
        Kill();
    return ended;
}

QStringList HookClient::Lines() const
{
    return HookLogLines(m_log);
}

QString HookClient::Line(const QString& part) const
{
    return FindLine(Lines(), part);
}

std::string HookClient::All() const
{
    return Lines().join(QLatin1Char('\n')).toStdString();
}

void HookClient::Kill()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(kKillLimitMs);
    }
}
