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
// The line that says the program ends as it should; folder lines are absolute paths.
const char kEndLine[] = "end";

std::atomic<int> s_socket{-1};

void SendLine(const std::string& text)
{
    const int fd = s_socket.load();
    if (fd < 0 || text.empty())
        return;
    const std::string line = text + '\n';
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
// A program that leads its process group (as under ctest) and went without saying so crashed or was killed
// alone: the simulators, servers and clients it started are still in its group and end with it.
[[noreturn]] void Reap(int fd)
{
    const pid_t program = getppid();
    const pid_t group = getpgrp();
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
    bool ended = false;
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
            if (line == kEndLine)
                ended = true;
            else if (!line.empty())
                guarded.insert(line);
        }
    }
    if (!ended && group == program)
        kill(-group, SIGTERM);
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
    if (!folder.isEmpty())
        SendLine(QFileInfo(folder).absoluteFilePath().toStdString());
}

void Ended()
{
    SendLine(kEndLine);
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
