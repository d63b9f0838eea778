#include "FolderReaper.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <thread>

namespace {
constexpr int kRemoveAttempts = 20;
constexpr int kRemovePauseMs = 250;

std::atomic<int> s_socket{-1};

void Send(const QString& folder)
{
    const int fd = s_socket.load();
    if (fd < 0 || folder.isEmpty())
        return;
    const std::string line = QFileInfo(folder).absoluteFilePath().toStdString() + '\n';
    // one short write per line: lines of several threads do not mix
    [[maybe_unused]] const ssize_t sent = send(fd, line.data(), line.size(), MSG_NOSIGNAL);
}

bool RemoveTree(const std::string& folder)
{
    for (int attempt = 0; attempt < kRemoveAttempts; ++attempt) {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        if (!std::filesystem::exists(folder, error))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kRemovePauseMs));
    }
    return false;
}

// The reaper's life: the guarded folders until the program's end of the socket closes, then their removal.
[[noreturn]] void Reap(int fd)
{
    // its own process group, so that a kill of the program's group leaves it; no terminal output, so that
    // ctest does not wait for it
    setpgid(0, 0);
    signal(SIGINT, SIG_IGN);
    signal(SIGTERM, SIG_IGN);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    std::set<std::string> guarded;
    std::string pending;
    char buffer[4096];
    while (true) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        pending.append(buffer, size_t(got));
        size_t end = 0;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty())
                guarded.insert(line);
        }
    }
    for (const std::string& folder : guarded)
        RemoveTree(folder);
    _exit(0);
}
} // namespace

namespace FolderReaper {
void Start()
{
    if (s_socket.load() >= 0)
        return;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return;
    const pid_t pid = fork();
    if (pid < 0) {
        close(pair[0]);
        close(pair[1]);
        return;
    }
    if (pid == 0) {
        close(pair[0]);
        Reap(pair[1]);
    }
    close(pair[1]);
    s_socket.store(pair[0]);
}

void Guard(const QString& folder)
{
    Send(folder);
}

bool RemoveFolder(const QString& folder)
{
    for (int attempt = 0; attempt < kRemoveAttempts; ++attempt) {
        if (!QFileInfo::exists(folder) || QDir(folder).removeRecursively())
            return true;
        QThread::msleep(kRemovePauseMs);
    }
    return !QFileInfo::exists(folder);
}
} // namespace FolderReaper
