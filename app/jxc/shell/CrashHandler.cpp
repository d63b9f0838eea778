#include "shell/CrashHandler.h"

#include "JXBase/JXPrivateFile.h"

#include <QByteArray>
#include <QDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

namespace
{
const char* const kCrashFolder = "/crash";
constexpr int kMaxFrames = 64;
constexpr size_t kPathCapacity = 4096;
const int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// The handler runs on a stack of its own: after a stack overflow the thread's stack has no room left.
// Room for the report's path, the frames and the unwinder.
constexpr size_t kAlternateStackSize = 256 * 1024;

// Prepared before any crash: the handler itself may only use async-signal-safe calls.
char g_folder[kPathCapacity];

void WriteText(int fd, const char* text)
{
    const size_t length = std::strlen(text);
    if (::write(fd, text, length) < 0)
        return;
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
    char path[kPathCapacity + 64];
    char digits[24];
    std::strcpy(path, g_folder);
    std::strcat(path, "/crash-");
    std::strcat(path, Decimal(long(::getpid()), digits, sizeof digits));
    std::strcat(path, ".txt");
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        WriteText(fd, "VMS Client crashed, signal ");
        WriteText(fd, Decimal(long(signo), digits, sizeof digits));
        WriteText(fd, "\n");
        void* frames[kMaxFrames];
        const int count = ::backtrace(frames, kMaxFrames);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    // Default action: the process ends with the signal (and a core file where the system keeps them).
    ::signal(signo, SIG_DFL);
    ::raise(signo);
}
} // namespace

namespace CrashHandler
{
QString CrashFolder(const QString& dataFolder)
{
    return dataFolder + QLatin1String(kCrashFolder);
}

bool StartCrashHandler(const QString& dataFolder)
{
    const QString folder = CrashFolder(dataFolder);
    const QByteArray encoded = QDir::toNativeSeparators(folder).toLocal8Bit();
    if (dataFolder.isEmpty() || !JXMakePrivateFolder(folder) || size_t(encoded.size()) >= kPathCapacity)
        return false;
    // Kept for the life of the process: the handler may run at any moment, also during exit.
    static std::vector<char> alternateStack(kAlternateStackSize + size_t(SIGSTKSZ));
    stack_t stack;
    std::memset(&stack, 0, sizeof stack);
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    if (::sigaltstack(&stack, nullptr) != 0)
        return false;
    std::memcpy(g_folder, encoded.constData(), size_t(encoded.size()) + 1);
    // The first backtrace loads the unwinder; do it now rather than inside the handler.
    void* warmUp[1];
    ::backtrace(warmUp, 1);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (int signo : kSignals) {
        if (::sigaction(signo, &action, nullptr) != 0)
            return false;
    }
    return true;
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
