/*
 * Runs a Python mail server as a child process and reads what it received from files in a
 * temporary folder. Start picks the script, port, certificate and login, then returns once the
 * child has reported that it is ready. The child writes into the folder's "mail" directory, which
 * Messages, WaitForMessages and HostileRecord read afresh on each call. Port, folder and
 * certificates outlive Stop, so mail from before a restart can still be read.
 */
#include "SmtpServer.h"

#include "ChildProcess.h"

#include "TestPaths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>

namespace {
const char kPython[] = "/usr/bin/python3"; // Debian's, with python3-aiosmtpd
constexpr int kStopWaitMs = 5000;
} // namespace

SmtpServer::SmtpServer() = default;

SmtpServer::~SmtpServer()
{
    // m_dir is declared after m_process and so destroyed before it; stopping here ends the child
    // before its folder is removed.
    Stop();
}

bool SmtpServer::Start(const Options& options, int timeoutMs)
{
    Stop();
    // Chosen on the first start only, so a client configured with this port still reaches the
    // server after a restart.
    if (m_port == 0)
        m_port = FreeLoopbackPort();
    QDir folder(m_dir.path());
    folder.mkpath(QStringLiteral("mail"));
    const QString script =
        options.hostile.isEmpty() ? QStringLiteral("smtp_server.py") : QStringLiteral("smtp_hostile.py");
    QStringList arguments = {TestPaths::SourceDir() + QStringLiteral("/tests/support/") + script,
                             QStringLiteral("--port"), QString::number(m_port), QStringLiteral("--folder"),
                             folder.filePath(QStringLiteral("mail"))};
    if (!options.hostile.isEmpty())
        arguments << QStringLiteral("--mode") << options.hostile;
    if (options.starttls || options.hostile == QLatin1String("inject")) {
        // Numbers the certificates, not the starts. The first TLS start makes cert1.pem, a later
        // one finds and shows it again, and one with newCertificate moves on to cert2.pem.
        if (m_starts == 0 || options.newCertificate)
            ++m_starts;
        const QString cert = folder.filePath(QStringLiteral("cert%1.pem").arg(m_starts));
        const QString key = folder.filePath(QStringLiteral("key%1.pem").arg(m_starts));
        // 0 stands for a pair that is already there; otherwise this is openssl's exit code, or a
        // negative value when it could not be run.
        const int made =
            QFile::exists(cert)
                ? 0
                : QProcess::execute(
                      QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"),
                       QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
        if (made != 0)
            return false;
        arguments << QStringLiteral("--cert") << cert << QStringLiteral("--key") << key;
    }
    // The login goes to the ordinary server only; a hostile peer is started without it even when
    // the options name a user.
    if (!options.user.isEmpty() && options.hostile.isEmpty())
        arguments << QStringLiteral("--user") << options.user << QStringLiteral("--password")
                  << options.password;
    // Standard error stays apart from standard output, so the warning below can print it after the
    // output collected while waiting.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QString::fromLatin1(kPython), arguments);
    if (!m_process.waitForStarted(timeoutMs))
        return false;
    QByteArray output;
    if (WaitForReadyLine(m_process, timeoutMs, output))
        return true;
    qWarning("SmtpServer: %s %s", output.constData(), m_process.readAllStandardError().constData());
    Stop();
    return false;
}

void SmtpServer::Stop()
{
    StopChildProcess(m_process, kStopWaitMs);
}

QList<QByteArray> SmtpServer::Messages() const
{
    QList<QByteArray> messages;
    const QDir folder(QDir(m_dir.path()).filePath(QStringLiteral("mail")));
    // Files are read as 1.eml, 2.eml and so on up to the first that does not open. With 1, 2 and 4
    // present, two messages are returned.
    for (int n = 1;; ++n) {
        QFile file(folder.filePath(QStringLiteral("%1.eml").arg(n)));
        if (!file.open(QIODevice::ReadOnly))
            break;
        messages.append(file.readAll());
    }
    return messages;
}

bool SmtpServer::WaitForMessages(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The folder is looked at before the deadline, so messages already there count even with a
    // timeout of 0.
    while (Messages().size() < count) {
        if (deadline.hasExpired())
            return false;
        // Lets a sender living in this thread's event loop make progress; the short sleep after it
        // keeps the loop from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

QByteArray SmtpServer::HostileRecord(const QString& name) const
{
    QFile file(QDir(QDir(m_dir.path()).filePath(QStringLiteral("mail"))).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
