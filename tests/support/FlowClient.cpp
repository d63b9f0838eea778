/*
 * Runs the test-hook client as a blocking child process and reads back what it logged. The data
 * folder, hook script and log path reach the client only through its environment, as it gets no
 * arguments.
 */
#include "support/FlowClient.h"

#include "support/TestPaths.h"

#include <QFile>
#include <QProcess>

namespace FlowClient {
QStringList LogLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString FindLine(const QStringList& lines, const QString& part)
{
    for (const QString& line : lines) {
        if (line.contains(part))
            return line;
    }
    return QString();
}

int Run(const QString& dataFolder, const QString& hook, const QString& logPath, int limitMs,
        QProcessEnvironment env)
{
    env.insert(QStringLiteral("VMS_HOME"), dataFolder);
    env.insert(QStringLiteral("VMS_TEST_HOOK"), hook);
    env.insert(QStringLiteral("VMS_TEST_LOG"), logPath);
    QProcess client;
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::ForwardedChannels);
    client.start(TestPaths::BinDir() + QStringLiteral("/vmsclient_testhook"), QStringList());
    if (!client.waitForStarted())
        return -1;
    // On time-out the client is killed and then waited for, so that it is reaped before the
    // QProcess goes out of scope.
    if (!client.waitForFinished(limitMs)) {
        client.kill();
        client.waitForFinished();
        return -1;
    }
    // After a crash exitCode holds nothing meaningful, so exitStatus is asked first.
    return client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
}
} // namespace FlowClient
