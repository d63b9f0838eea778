// Whole-program checks of how the client ends and starts again: stopped with kill -9 or SIGTERM after the
// operator added a device, it starts again, takes the administrator's password typed in the log-in dialog
// and shows the device; SIGTERM while a device page dialog runs ends in order; a data folder it cannot
// write is named, not taken for a running client.
#include "support/DevsimLauncher.h"
#include "support/TestPaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kRunLimitMs = 120000;
constexpr int kStopLimitMs = 30000;
constexpr int kPollMs = 100;
constexpr int kExitDataFolderReadOnly = 252;
// An account that owns nothing here: the test runs as root, whom no mode keeps from writing.
const char* const kUnprivilegedId = "65534";

QStringList LogLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString FindLine(const QString& path, const QString& part)
{
    for (const QString& line : LogLines(path)) {
        if (line.contains(part))
            return line;
    }
    return QString();
}

// Letters, digits and a sign, so that the password rule takes it.
QString MakePassword()
{
    QString password = QStringLiteral("Aa1!");
    for (int i = 0; i < 16; ++i)
        password += QChar('a' + QRandomGenerator::system()->bounded(26));
    return password;
}

bool OthersMayReach(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) != 0 || (info.st_mode & 077) != 0;
}

class ClientStopTest : public ::testing::Test
{
protected:
    void Start(QProcess& client, const QString& hook, const QString& dataFolder, const QString& log,
               const QStringList& wrapper = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VMS_HOME"), dataFolder);
        env.insert(QStringLiteral("VMS_TEST_HOOK"), hook);
        env.insert(QStringLiteral("VMS_TEST_LOG"), log);
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::ForwardedChannels);
        const QString program = TestPaths::BinDir() + QStringLiteral("/vmsclient_testhook");
        if (wrapper.isEmpty())
            client.start(program, QStringList());
        else
            client.start(wrapper.first(), wrapper.mid(1) << program);
        ASSERT_TRUE(client.waitForStarted());
    }

    // Waits (bounded) until the log has a line with part, or the client ended.
    bool WaitForLine(QProcess& client, const QString& log, const QString& part, int limitMs = kRunLimitMs)
    {
        QDeadlineTimer deadline(limitMs);
        while (FindLine(log, part).isEmpty() && client.state() == QProcess::Running && !deadline.hasExpired())
            client.waitForFinished(kPollMs);
        return !FindLine(log, part).isEmpty();
    }

    static void EndNow(QProcess& client)
    {
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished(kStopLimitMs);
        }
    }
};
} // namespace

TEST_F(ClientStopTest, StoppedByKillOrTermAfterAddingADeviceItStartsAgainWithTheDevice)
{
    DevsimLauncher sim;
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    const QString password = MakePassword();
    const struct
    {
        const char* what;
        int signo;
    } cases[] = {{"kill -9", SIGKILL}, {"SIGTERM", SIGTERM}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        // Created readable by others, as an older version did: the client narrows it.
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
        {
            QSettings settings(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
            settings.setValue(QStringLiteral("DeviceSearch/ProbePort"), sim.udpPort());
            settings.setValue(QStringLiteral("DeviceSearch/LoopbackOnly"), 1);
        }
        // Secrets reach the client through owner-only files in its data folder, never its command line.
        const auto secret = [&folder](const char* name, const QString& text) {
            QFile file(folder.filePath(QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            file.write(text.toUtf8());
        };
        ASSERT_NO_FATAL_FAILURE(secret("device-secret", sim.password()));
        ASSERT_NO_FATAL_FAILURE(secret("admin-secret", password));
        const QString log = folder.filePath(QStringLiteral("hook.log"));

        // First start: the administrator through the dialog, the device found and added on the device page.
        QProcess first;
        ASSERT_NO_FATAL_FAILURE(
            Start(first, QStringLiteral("login=create,auto=0,devflow=1"), folder.path(), log));
        const bool online = WaitForLine(first, log, QStringLiteral("devflow online rows=1"));
        if (!online)
            EndNow(first);
        ASSERT_TRUE(online) << LogLines(log).join('\n').toStdString();
        ASSERT_EQ(::kill(pid_t(first.processId()), testCase.signo), 0);
        const bool ended = first.waitForFinished(kStopLimitMs);
        if (!ended)
            EndNow(first);
        ASSERT_TRUE(ended);
        if (testCase.signo == SIGKILL) {
            EXPECT_EQ(first.exitStatus(), QProcess::CrashExit);
        } else {
            // Ended in order: the exit menu's path, the store closed (its log folded in and removed).
            EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(first.exitCode(), 0);
            EXPECT_FALSE(FindLine(log, QStringLiteral("exit code=0")).isEmpty());
            QFile vmsLog(folder.filePath(QStringLiteral("vms.log")));
            ASSERT_TRUE(vmsLog.open(QIODevice::ReadOnly));
            EXPECT_TRUE(vmsLog.readAll().contains("stopping on signal 15"));
            EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("vms.db-wal"))));
        }
        // Nobody else may read the folder or what the client keeps in it.
        EXPECT_FALSE(OthersMayReach(folder.path()));
        for (const char* name : {"vms.db", "vms.log", "vms.key", "settings.ini"})
            EXPECT_FALSE(OthersMayReach(folder.filePath(QLatin1String(name)))) << name;

        // Second start: the same password typed into the log-in dialog, Enter; the device is listed.
        ASSERT_NO_FATAL_FAILURE(secret("admin-secret", password));
        QProcess second;
        ASSERT_NO_FATAL_FAILURE(Start(second, QStringLiteral("login=type,devlist=1"), folder.path(), log));
        const bool finished = second.waitForFinished(kRunLimitMs);
        if (!finished)
            EndNow(second);
        EXPECT_TRUE(finished);
        EXPECT_EQ(second.exitCode(), 0);
        const QString all = LogLines(log).join('\n');
        EXPECT_FALSE(FindLine(log, QStringLiteral("login-typed first-start=0 open=0 error=[]")).isEmpty())
            << all.toStdString();
        const QString listed = FindLine(log, QStringLiteral("devlist rows="));
        EXPECT_TRUE(listed.contains(QStringLiteral("rows=1 ")) &&
                    listed.contains(QStringLiteral("127.0.0.1")))
            << all.toStdString();
        EXPECT_FALSE(all.contains(password));
        EXPECT_FALSE(all.contains(sim.password()));
    }
}

TEST_F(ClientStopTest, SigtermWhileADevicePageDialogRunsEndsInOrder)
{
    DevsimLauncher sim;
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        QSettings settings(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("DeviceSearch/ProbePort"), sim.udpPort());
        settings.setValue(QStringLiteral("DeviceSearch/LoopbackOnly"), 1);
    }
    {
        QFile file(folder.filePath(QStringLiteral("device-secret")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        file.write(sim.password().toUtf8());
    }
    const QString log = folder.filePath(QStringLiteral("hook.log"));

    // The device added and online, its preview opened from the row's icon and left running.
    QProcess client;
    ASSERT_NO_FATAL_FAILURE(
        Start(client, QStringLiteral("login=create,auto=0,devflow=hold"), folder.path(), log));
    const bool holding = WaitForLine(client, log, QStringLiteral("devflow holding preview modal=1"));
    if (!holding)
        EndNow(client);
    ASSERT_TRUE(holding) << LogLines(log).join('\n').toStdString();
    ASSERT_EQ(::kill(pid_t(client.processId()), SIGTERM), 0);
    const bool ended = client.waitForFinished(kStopLimitMs);
    if (!ended)
        EndNow(client);
    ASSERT_TRUE(ended);
    // In order: the dialog ended first, then the page and the store went, the loop returned 0.
    const QString all = LogLines(log).join('\n');
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit) << all.toStdString();
    EXPECT_EQ(client.exitCode(), 0) << all.toStdString();
    EXPECT_FALSE(FindLine(log, QStringLiteral("devflow held dialog ended")).isEmpty()) << all.toStdString();
    EXPECT_FALSE(FindLine(log, QStringLiteral("exit code=0")).isEmpty()) << all.toStdString();
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("vms.db-wal"))));
}

TEST_F(ClientStopTest, ADataFolderThatCannotBeWrittenIsNamedAndEndsWith252)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString data = base.filePath(QStringLiteral("data"));
    const QString logs = base.filePath(QStringLiteral("logs"));
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(QDir().mkpath(logs));
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(logs).constData(), 0777), 0);
    QStringList wrapper;
    if (::geteuid() == 0)
        wrapper << QStringLiteral("setpriv")
                << QStringLiteral("--reuid=%1").arg(QLatin1String(kUnprivilegedId))
                << QStringLiteral("--regid=%1").arg(QLatin1String(kUnprivilegedId))
                << QStringLiteral("--clear-groups") << QStringLiteral("--");
    const QString log = logs + QStringLiteral("/hook.log");

    QProcess client;
    ASSERT_NO_FATAL_FAILURE(Start(client, QStringLiteral("login=create"), data, log, wrapper));
    const bool finished = client.waitForFinished(kRunLimitMs);
    if (!finished)
        EndNow(client);
    ASSERT_TRUE(finished);
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), kExitDataFolderReadOnly);
    const QString all = LogLines(log).join('\n');
    const QString message = FindLine(log, QStringLiteral("message icon=2"));
    EXPECT_TRUE(message.contains(QStringLiteral("The data folder %1 cannot be written").arg(data)))
        << all.toStdString();
    EXPECT_EQ(FindLine(log, QStringLiteral("login-dialog")), QString()) << all.toStdString();
    EXPECT_TRUE(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0755), 0);
}
