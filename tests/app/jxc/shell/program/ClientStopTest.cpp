// Whole-program checks of how the client ends and starts again: stopped with kill -9 or SIGTERM after the
// operator added a device, it starts again, takes the administrator's password typed in the log-in dialog
// and shows the device; SIGTERM while a device page dialog runs ends in order; a data folder it cannot
// write is named, not taken for a running client; SIGTERM while the live wall plays and listens ends in
// order, at whatever moment it comes.
#include "support/DevsimLauncher.h"
#include "support/HookClient.h"
#include "support/PulseServer.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kRunLimitMs = 120000;
constexpr int kStopLimitMs = 30000;
constexpr int kExitDataFolderReadOnly = 252;
// An instrumented client takes two to three times as long to tear its windows down, which on a loaded
// machine comes near a device's time-out: its exit time says nothing there.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kInstrumented = true;
#else
constexpr bool kInstrumented = false;
#endif
#elif defined(__SANITIZE_ADDRESS__)
constexpr bool kInstrumented = true;
#else
constexpr bool kInstrumented = false;
#endif
// An account that owns nothing here: the test runs as root, whom no mode keeps from writing.
const char* const kUnprivilegedId = "65534";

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

} // namespace

TEST(ClientStopTest, StoppedByKillOrTermAfterAddingADeviceItStartsAgainWithTheDevice)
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
        HookClient first(folder.path(), QStringLiteral("login=create,auto=0,devflow=1"), log);
        ASSERT_TRUE(first.Start());
        ASSERT_TRUE(first.WaitForLine(QStringLiteral("devflow online rows=1"), kRunLimitMs)) << first.All();
        ASSERT_EQ(::kill(pid_t(first.process().processId()), testCase.signo), 0);
        ASSERT_TRUE(first.Finish(kStopLimitMs));
        if (testCase.signo == SIGKILL) {
            EXPECT_EQ(first.process().exitStatus(), QProcess::CrashExit);
        } else {
            // Ended in order: the exit menu's path, the store closed (its log folded in and removed).
            EXPECT_EQ(first.process().exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(first.process().exitCode(), 0);
            EXPECT_FALSE(first.Line(QStringLiteral("exit code=0")).isEmpty());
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
        HookClient second(folder.path(), QStringLiteral("login=type,devlist=1"), log);
        ASSERT_TRUE(second.Start());
        EXPECT_TRUE(second.Finish(kRunLimitMs));
        EXPECT_EQ(second.process().exitCode(), 0);
        const QString all = HookLogLines(log).join('\n');
        EXPECT_FALSE(second.Line(QStringLiteral("login-typed first-start=0 open=0 error=[]")).isEmpty())
            << all.toStdString();
        const QString listed = second.Line(QStringLiteral("devlist rows="));
        EXPECT_TRUE(listed.contains(QStringLiteral("rows=1 ")) &&
                    listed.contains(QStringLiteral("127.0.0.1")))
            << all.toStdString();
        EXPECT_FALSE(all.contains(password));
        EXPECT_FALSE(all.contains(sim.password()));
    }
}

TEST(ClientStopTest, SigtermWhileADevicePageDialogRunsEndsInOrder)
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
    HookClient client(folder.path(), QStringLiteral("login=create,auto=0,devflow=hold"), log);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("devflow holding preview modal=1"), kRunLimitMs))
        << client.All();
    ASSERT_EQ(::kill(pid_t(client.process().processId()), SIGTERM), 0);
    ASSERT_TRUE(client.Finish(kStopLimitMs));
    // In order: the dialog ended first, then the page and the store went, the loop returned 0.
    const QString all = HookLogLines(log).join('\n');
    EXPECT_EQ(client.process().exitStatus(), QProcess::NormalExit) << all.toStdString();
    EXPECT_EQ(client.process().exitCode(), 0) << all.toStdString();
    EXPECT_FALSE(client.Line(QStringLiteral("devflow held dialog ended")).isEmpty()) << all.toStdString();
    EXPECT_FALSE(client.Line(QStringLiteral("exit code=0")).isEmpty()) << all.toStdString();
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("vms.db-wal"))));
}

// Started, the live wall of four windows playing and the first listening on the PC's speaker (a PulseAudio
// server of the test's own), then SIGTERM at a different moment each time: every run ends in order.
TEST(ClientStopTest, SigtermWhileTheLiveWallPlaysAndListensEndsInOrderEveryTime)
{
    PulseServer speaker;
    ASSERT_TRUE(speaker.Start()) << speaker.Error().toStdString();
    DevsimLauncher sim(
        {QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"), QStringLiteral("4")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Hall NVR"), 4, true);
    const QString password = MakeAdminPassword(QStringLiteral("Wl1!"));
    const QString log = data.filePath(QStringLiteral("hook.log"));
    // the stop as the wall is held, then while its pictures and sound run on
    const int stopAfterMs[] = {0, 700, 1500};
    for (size_t run = 0; run < std::size(stopAfterMs); ++run) {
        SCOPED_TRACE(stopAfterMs[run]);
        QFile::remove(log);
        ASSERT_TRUE(WriteAdminSecret(data.path(), password));
        HookClient client(data.path(),
                          run == 0 ? QStringLiteral("login=create,auto=0,liveflow=wall")
                                   : QStringLiteral("login=type,liveflow=wall"),
                          log);
        ASSERT_TRUE(client.Start());
        ASSERT_TRUE(client.WaitForLine(QStringLiteral("liveflow wall holding"), kRunLimitMs)) << client.All();
        EXPECT_TRUE(
            client.Line(QStringLiteral("liveflow wall holding")).contains(QStringLiteral("listening=1")))
            << client.All();
        QThread::msleep(static_cast<unsigned long>(stopAfterMs[run]));
        ASSERT_EQ(::kill(pid_t(client.process().processId()), SIGTERM), 0);
        ASSERT_TRUE(client.Finish(kStopLimitMs)) << client.All();
        EXPECT_EQ(client.process().exitStatus(), QProcess::NormalExit) << client.All();
        EXPECT_EQ(client.process().exitCode(), 0) << client.All();
        EXPECT_FALSE(client.Line(QStringLiteral("exit code=0")).isEmpty()) << client.All();
    }
}

// Started, sixteen windows playing the channels of a recorder that holds every answer of its CGI but its
// log-in's (the windows' questions of their capabilities), then its log-in's as well (the watcher's probe),
// then SIGTERM: the client ends in order without waiting for the device, each of whose calls would hold it
// for its time-out.
TEST(ClientStopTest, SigtermWhileTheDeviceHoldsItsAnswersEndsWithoutWaitingForIt)
{
    constexpr int kWindows = 16;
    constexpr int kHeldMs = 120000;
    // a call to a device that holds its answer lasts the call's time-out, 5 s
    constexpr qint64 kExitLimitMs = 4000;
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QString::number(kWindows)});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Hall NVR"), kWindows, true);
    const QString password = MakeAdminPassword(QStringLiteral("Hd1!"));
    ASSERT_TRUE(WriteAdminSecret(data.path(), password));
    const QString log = data.filePath(QStringLiteral("hook.log"));
    ASSERT_TRUE(sim.SetCgiDelay(kHeldMs, {QStringLiteral("get.system.info")}));

    HookClient client(data.path(), QStringLiteral("login=create,auto=0,liveflow=held"), log);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("liveflow held holding"), kRunLimitMs)) << client.All();
    // every window's question waits on the device
    QDeadlineTimer held(kStopLimitMs);
    while (sim.HeldAnswers() < kWindows && !held.hasExpired())
        QThread::msleep(50);
    ASSERT_GE(sim.HeldAnswers(), kWindows);
    // and now its log-in's too: the watcher's next probe of the device waits as well
    const int asked = sim.CgiCommands().section(QLatin1Char(' '), 0, 0).section(QLatin1Char('='), 1).toInt();
    ASSERT_TRUE(sim.SetCgiDelay(kHeldMs));
    const auto probed = [&sim, asked] {
        const QString commands = sim.CgiCommands().section(QStringLiteral("commands="), 1);
        return commands.split(QLatin1Char(',')).mid(asked).contains(QStringLiteral("get.system.info"));
    };
    QDeadlineTimer probe(kStopLimitMs);
    while (!probed() && !probe.hasExpired())
        QThread::msleep(50);
    ASSERT_TRUE(probed()) << sim.CgiCommands().toStdString();

    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(::kill(pid_t(client.process().processId()), SIGTERM), 0);
    ASSERT_TRUE(client.Finish(kStopLimitMs)) << client.All();
    const qint64 exitMs = clock.elapsed();
    EXPECT_EQ(client.process().exitStatus(), QProcess::NormalExit) << client.All();
    EXPECT_EQ(client.process().exitCode(), 0) << client.All();
    EXPECT_FALSE(client.Line(QStringLiteral("exit code=0")).isEmpty()) << client.All();
    if (!kInstrumented)
        EXPECT_LT(exitMs, kExitLimitMs) << "the client's end waited for the device";
}

TEST(ClientStopTest, ADataFolderThatCannotBeWrittenIsNamedAndEndsWith252)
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

    HookClient client(data, QStringLiteral("login=create"), log);
    ASSERT_TRUE(client.Start(wrapper));
    ASSERT_TRUE(client.Finish(kRunLimitMs));
    EXPECT_EQ(client.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.process().exitCode(), kExitDataFolderReadOnly);
    const QString all = HookLogLines(log).join('\n');
    const QString message = client.Line(QStringLiteral("message icon=2"));
    EXPECT_TRUE(message.contains(QStringLiteral("The data folder %1 cannot be written").arg(data)))
        << all.toStdString();
    EXPECT_EQ(client.Line(QStringLiteral("login-dialog")), QString()) << all.toStdString();
    EXPECT_TRUE(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0755), 0);
}
