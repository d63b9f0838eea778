#include "shell/CrashHandler.h"

#include "shell/CrashReportWire.h"

#include "JXBase/JXPrivateFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace
{
namespace Wire = CrashReportWire;

constexpr int kMaxFrames = 64;
const int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// The handler runs on a stack of its own: after a stack overflow the thread's stack has no room left.
// Room for the frames, the unwinder and the wait for the handler's answer.
constexpr size_t kAlternateStackSize = 256 * 1024;
// A handler that keeps ending is not started for ever.
constexpr int kMaxRestarts = 3;
constexpr int kReapRetryMs = 100;
constexpr int kDigits = 24;

// Read by the fatal-signal hook, which may only use async-signal-safe calls: the pipe the report goes
// into and the one the handler answers on.
std::atomic<int> g_reportFd{-1};
std::atomic<int> g_answerFd{-1};

// GUI thread: the running handler.
struct Handler
{
    pid_t pid = 0;
    int reportFd = -1;
    int answerFd = -1;
    int aliveFd = -1;
};

struct Session
{
    QByteArray program;
    QByteArray database;
    Handler handler;
    QPointer<QSocketNotifier> watch;
    int restarts = 0;
    bool hooked = false;
    struct sigaction previous[sizeof kSignals / sizeof kSignals[0]];
};

Session& State()
{
    static Session session;
    return session;
}

void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

void CloseHandler(Handler& handler)
{
    CloseFd(handler.reportFd);
    CloseFd(handler.answerFd);
    CloseFd(handler.aliveFd);
}

// An ended handler is reaped without waiting on it: until it has gone, again a little later.
void Reap(pid_t pid)
{
    if (pid <= 0 || ::waitpid(pid, nullptr, WNOHANG) != 0)
        return;
    if (QCoreApplication::instance())
        QTimer::singleShot(kReapRetryMs, QCoreApplication::instance(), [pid] { Reap(pid); });
}

long long MonotonicMs()
{
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Reads fd until the line word has come, it ends or waitMs have passed. Async-signal-safe: the crash hook
// waits with it too.
bool WaitForLine(int fd, const char* word, int waitMs)
{
    const size_t length = std::strlen(word);
    size_t matched = 0;
    const long long deadline = MonotonicMs() + waitMs;
    for (;;) {
        const long long left = deadline - MonotonicMs();
        if (left <= 0)
            return false;
        pollfd wait = {fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char c = 0;
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        matched = c == word[matched] ? matched + 1 : (c == word[0] ? 1 : 0);
        if (matched == length)
            return true;
    }
}

bool WriteText(int fd, const char* text)
{
    size_t size = std::strlen(text);
    while (size > 0) {
        const ssize_t written = ::write(fd, text, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text += written;
        size -= size_t(written);
    }
    return true;
}

// Decimal digits of a non-negative number into buffer (no allocation).
const char* Decimal(long value, char* buffer, size_t size)
{
    char* end = buffer + size - 1;
    *end = '\0';
    char* p = end;
    do {
        *--p = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && p > buffer);
    return p;
}

void OnFatalSignal(int signo)
{
    const int report = g_reportFd.load();
    const int answer = g_answerFd.load();
    if (report >= 0 && answer >= 0) {
        // A handler that has gone must not end the process with another signal.
        struct sigaction ignore;
        std::memset(&ignore, 0, sizeof ignore);
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignore, nullptr);
        char digits[kDigits];
        bool sent = WriteText(report, Wire::kCrash) &&
                    WriteText(report, Decimal(long(::getpid()), digits, sizeof digits)) &&
                    WriteText(report, " ") && WriteText(report, Decimal(long(signo), digits, sizeof digits)) &&
                    WriteText(report, "\n");
        if (sent) {
            void* frames[kMaxFrames];
            const int count = ::backtrace(frames, kMaxFrames);
            ::backtrace_symbols_fd(frames, count, report);
            sent = WriteText(report, Wire::kEnd);
        }
        if (sent)
            WaitForLine(answer, Wire::kDone, CrashHandler::kReportWaitMs);
    }
    // Default action: the process ends with the signal (and a core file where the system keeps them).
    ::signal(signo, SIG_DFL);
    ::raise(signo);
}

// Starts the handler program without waiting for it: its input, output and descriptor 3 are pipes to
// this process (theirs without close-on-exec, ours with it, so no other child keeps them open).
bool Launch(Session& session, Handler& handler)
{
    int report[2] = {-1, -1};
    int answer[2] = {-1, -1};
    int alive[2] = {-1, -1};
    if (::pipe2(report, O_CLOEXEC) != 0 || ::pipe2(answer, O_CLOEXEC) != 0 || ::pipe2(alive, O_CLOEXEC) != 0) {
        for (int fd : {report[0], report[1], answer[0], answer[1], alive[0], alive[1]})
            CloseFd(fd);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, answer[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, alive[1], Wire::kAliveDescriptor);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own: the terminal's interrupt ends the client in order, not its handler.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signo : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD})
        sigaddset(&defaults, signo);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const QByteArray database = Wire::kDatabaseArgument + session.database;
    const QByteArray metrics = Wire::kMetricsArgument + session.database;
    const QByteArray url = Wire::kUrlArgument;
    char* arguments[] = {session.program.data(), const_cast<char*>(database.constData()),
                         const_cast<char*>(metrics.constData()), const_cast<char*>(url.constData()), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, session.program.constData(), &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    for (int fd : {report[0], answer[1], alive[1]})
        CloseFd(fd);
    if (spawned != 0) {
        for (int fd : {report[1], answer[0], alive[0]})
            CloseFd(fd);
        return false;
    }
    handler.pid = pid;
    handler.reportFd = report[1];
    handler.answerFd = answer[0];
    handler.aliveFd = alive[0];
    return true;
}

void Publish(const Handler& handler)
{
    g_reportFd.store(handler.reportFd);
    g_answerFd.store(handler.answerFd);
}

void Watch(Session& session);

// Also from the watch's own signal: it goes once that has returned.
void Unwatch(Session& session)
{
    if (!session.watch)
        return;
    session.watch->setEnabled(false);
    session.watch->deleteLater();
    session.watch = nullptr;
}

// The handler has ended while the client runs: a new one takes its place (its "ready" is not waited for).
void OnHandlerEnded()
{
    Session& session = State();
    Unwatch(session);
    Publish(Handler());
    const pid_t ended = session.handler.pid;
    CloseHandler(session.handler);
    session.handler = Handler();
    Reap(ended);
    if (!session.hooked || session.restarts >= kMaxRestarts)
        return;
    ++session.restarts;
    if (!Launch(session, session.handler))
        return;
    Publish(session.handler);
    Watch(session);
}

// Descriptor 3 is only held by the handler: it reads as ended once the handler has gone.
void Watch(Session& session)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    auto* watch = new QSocketNotifier(session.handler.aliveFd, QSocketNotifier::Read, app);
    session.watch = watch;
    QObject::connect(watch, &QSocketNotifier::activated, app, [watch] {
        char byte = 0;
        const ssize_t got = ::read(static_cast<int>(watch->socket()), &byte, 1);
        if (got > 0 || (got < 0 && errno == EINTR))
            return;
        OnHandlerEnded();
    });
}

bool Hook(Session& session)
{
    // Kept for the life of the process: the hook may run at any moment, also during exit.
    static std::vector<char> alternateStack(kAlternateStackSize + size_t(SIGSTKSZ));
    stack_t stack;
    std::memset(&stack, 0, sizeof stack);
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    if (::sigaltstack(&stack, nullptr) != 0)
        return false;
    // The first backtrace loads the unwinder; do it now rather than inside the hook.
    void* warmUp[1];
    ::backtrace(warmUp, 1);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        if (::sigaction(kSignals[i], &action, &session.previous[i]) != 0) {
            for (size_t done = 0; done < i; ++done)
                ::sigaction(kSignals[done], &session.previous[done], nullptr);
            return false;
        }
    }
    session.hooked = true;
    return true;
}
} // namespace

namespace CrashHandler
{
QString HandlerPath(const QString& programFolder)
{
    return programFolder + QLatin1String(Wire::kHandlerPath);
}

QString CrashFolder(const QString& dataFolder)
{
    return dataFolder + QLatin1String(Wire::kDatabasePath);
}

bool StartCrashHandler(const QString& programFolder, const QString& dataFolder, int waitMs)
{
    Session& session = State();
    if (session.hooked || programFolder.isEmpty() || dataFolder.isEmpty())
        return false;
    const QString database = CrashFolder(dataFolder);
    if (!JXMakePrivateFolders(dataFolder, database))
        return false;
    session.program = QFile::encodeName(QDir::toNativeSeparators(HandlerPath(programFolder)));
    session.database = QFile::encodeName(QDir::toNativeSeparators(database));
    if (::access(session.program.constData(), X_OK) != 0)
        return false;
    Handler handler;
    if (!Launch(session, handler))
        return false;
    // Start-up waits for the handler before any window shows: a crash from here on is reported.
    if (!WaitForLine(handler.answerFd, Wire::kReady, waitMs) || !Hook(session)) {
        ::kill(handler.pid, SIGKILL);
        CloseHandler(handler);
        Reap(handler.pid);
        return false;
    }
    session.handler = handler;
    session.restarts = 0;
    Publish(handler);
    Watch(session);
    return true;
}

qint64 HandlerPid()
{
    return State().handler.pid;
}

void StopCrashHandler()
{
    Session& session = State();
    if (!session.hooked)
        return;
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
        ::sigaction(kSignals[i], &session.previous[i], nullptr);
    session.hooked = false;
    Unwatch(session);
    Publish(Handler());
    // Its input ends: the handler ends.
    const pid_t pid = session.handler.pid;
    CloseHandler(session.handler);
    session.handler = Handler();
    Reap(pid);
}

void CrashCoreDump()
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_CORE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_CORE, &limit);
    }
}
} // namespace CrashHandler
