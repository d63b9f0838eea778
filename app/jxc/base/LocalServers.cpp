/*
 * Starts the local server programs if they are not running and later ends the ones it started.
 * Start finds the program files, launches them detached and records each process through Track;
 * StopStarted empties that record, sends SIGTERM and leaves the waiting and the final SIGKILL to a
 * worker, whose end WaitStopped can await. What runs is read from /proc each time. The record of
 * started servers has no lock, so Track and StopStarted must not run at the same time; the list of
 * waits is guarded by its mutex.
 */
#include "base/LocalServers.h"

#include "Plimsa/Customization.h"
#include "Plimsa/DAVIrovude.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QThread>

#include <chrono>
#include <future>
#include <mutex>
#include <utility>
#include <vector>

#include <signal.h>

namespace {
const char* const kIniFile = "/localservers.ini";
const char* const kInstallPathKey = "InstallPath";
constexpr int kStartWaitMs = 5000;
constexpr int kPollMs = 100;
constexpr int kKillWaitMs = 1000;

// The program file name of a process: its executable, else the first word of its command line (processes
// of other users hide their executable).
QString ProgramName(const QString& pid)
{
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    if (!exe.isEmpty())
        return QFileInfo(exe).fileName();
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return QString();
    // The arguments are separated by zero bytes, so the first piece is the program: "/opt/srv",
    // zero, "-d" gives "/opt/srv" and then "srv". An empty command line gives an empty name, which
    // matches nothing.
    const QByteArray first = cmdline.readAll().split('\0').value(0);
    return QFileInfo(QString::fromLocal8Bit(first)).fileName();
}

std::vector<std::pair<qint64, QString>>& Started()
{
    static std::vector<std::pair<qint64, QString>> started;
    return started;
}

// A process that has ended but was not reaped yet (a zombie) counts as gone.
bool IsAlive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The state letter stands two places after the parenthesis that closes the program name. The
    // name may contain ')' itself, so the last one counts: in "42 (a) b) S 1" it is at 8 and the
    // state at 10. A line that cannot be parsed counts as ended.
    const int close = line.lastIndexOf(')');
    const char state = close >= 0 && close + 2 < line.size() ? line.at(close + 2) : 'X';
    return state != 'Z' && state != 'X';
}

// The waits for asked servers to end run here, off the caller's thread. A future from std::async waits in
// its destructor, so a server still being waited for is killed before the process ends.
struct Stopping
{
    std::mutex lock;
    std::vector<std::future<void>> waits;
};

Stopping& Stoppers()
{
    static Stopping stopping;
    return stopping;
}

// Runs on the worker thread and therefore takes its own copy of the ids. One clock serves all of
// them: with waitMs 5000 and a first server that takes 3000 ms, the second has 2000 ms left, and
// once the time is up any server still alive is killed without further delay.
void KillWhenLate(std::vector<qint64> pids, int waitMs)
{
    QElapsedTimer waited;
    waited.start();
    for (const qint64 pid : pids) {
        while (IsAlive(pid) && waited.elapsed() < waitMs)
            QThread::msleep(kPollMs);
        if (!IsAlive(pid))
            continue;
        ::kill(pid_t(pid), SIGKILL);
        // the kill is delivered later: the caller is told the server is gone only once it is
        QElapsedTimer killed;
        killed.start();
        while (IsAlive(pid) && killed.elapsed() < kKillWaitMs)
            QThread::msleep(kPollMs / 10);
    }
}

void StartAndWait(const QString& path, const QString& name)
{
    qint64 pid = 0;
    if (!QProcess::startDetached(path, QStringList(), QString(), &pid))
        return;
    // Recorded before the wait, so StopStarted knows the server even if it does not show up in
    // time.
    LocalServers::Track(pid, path);
    QElapsedTimer waited;
    waited.start();
    // Running out of time only ends the wait; the process is left to go on starting.
    while (!LocalServers::IsProcessRunning(name) && waited.elapsed() < kStartWaitMs)
        QThread::msleep(kPollMs);
}
} // namespace

namespace LocalServers {
bool IsProcessRunning(const QString& name)
{
    // Needed because every string contains the empty string, so an empty name would match any
    // process.
    if (name.isEmpty())
        return false;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool numeric = false;
        // Only the directories named by a number are processes; the value itself is not used.
        pid.toLongLong(&numeric);
        if (numeric && ProgramName(pid).contains(name))
            return true;
    }
    return false;
}

void Track(qint64 pid, const QString& program)
{
    // The path is stored with symbolic links resolved, because StopStarted compares it with the
    // resolved executable of the process.
    if (pid > 0)
        Started().emplace_back(pid, QFileInfo(program).canonicalFilePath());
}

int StopStarted(int waitMs)
{
    std::vector<qint64> asked;
    auto& started = Started();
    while (!started.empty()) {
        // A copy, not a reference, since the next line removes the element.
        const auto [pid, program] = started.back();
        started.pop_back();
        const QString running = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath();
        // An empty path means the process has gone or its executable cannot be read; without a
        // match to the recorded program no signal is sent.
        if (!IsAlive(pid) || running.isEmpty() || running != program)
            continue;
        ::kill(pid_t(pid), SIGTERM);
        asked.push_back(pid);
    }
    if (!asked.empty()) {
        Stopping& stopping = Stoppers();
        const std::lock_guard<std::mutex> hold(stopping.lock);
        stopping.waits.push_back(std::async(std::launch::async, KillWhenLate, asked, waitMs));
    }
    return int(asked.size());
}

// All waits share one deadline. Finished ones are dropped and the rest stay for a later call. The
// lock is held throughout, so a StopStarted that has servers to hand over blocks until this
// returns.
bool WaitStopped(int waitMs)
{
    Stopping& stopping = Stoppers();
    const std::lock_guard<std::mutex> hold(stopping.lock);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (auto wait = stopping.waits.begin(); wait != stopping.waits.end();) {
        if (wait->wait_until(until) != std::future_status::ready)
            return false;
        wait = stopping.waits.erase(wait);
    }
    return true;
}

QString DefaultIniPath()
{
    return DAVIrovude::GetDataFolder() + QLatin1String(kIniFile);
}

int Start(const QString& programFolder, const QString& iniPath)
{
    const ZODUD::Customization custom;
    const QString serverBase = custom.GetVMSServer();
    const QString server = serverBase;
    if (server.isEmpty() || IsProcessRunning(server))
        return 0;
    const QString eventServer = custom.GetEventServerName();
    QString serverPath = QStringLiteral("%1/%2").arg(programFolder, server);
    QString eventPath = QStringLiteral("%1/%2").arg(programFolder, eventServer);
    // One missing file is enough to turn to the INI file, and then both paths move to the install
    // folder together. Without an entry there the paths stay as they were, and the launch of a
    // missing program simply fails.
    if (!QFile::exists(serverPath) || !QFile::exists(eventPath)) {
        QSettings ini(iniPath, QSettings::IniFormat);
        const QString installPath =
            ini.value(serverBase + QLatin1Char('/') + QLatin1String(kInstallPathKey)).toString();
        if (!installPath.isEmpty()) {
            serverPath = QStringLiteral("%1/%2").arg(installPath, server);
            eventPath = QStringLiteral("%1/%2").arg(installPath, eventServer);
        }
    }
    StartAndWait(serverPath, server);
    if (!eventServer.isEmpty() && !IsProcessRunning(eventServer))
        StartAndWait(eventPath, eventServer);
    return 0;
}
} // namespace LocalServers
