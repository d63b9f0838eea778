// The client's crash handler program: started by the client at its start, it waits for a crash report on
// its standard input and writes it, with the crashed process's modules, into the report database. It
// uploads nothing. Plain POSIX: it has to start quickly and to work while the client is dying.
#include "shell/CrashReportWire.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace Wire = CrashReportWire;

// A backtrace is a few kilobytes; the module list of a large process a few hundred.
constexpr size_t kMaxReport = 256 * 1024;
constexpr size_t kMaxModules = 4 * 1024 * 1024;
constexpr size_t kChunk = 4096;
constexpr int kUsage = 2;
constexpr int kFailed = 1;

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

bool WriteText(int fd, const std::string& text)
{
    return WriteAll(fd, text.data(), text.size());
}

// Reads fd until its end, the limit or, when given, the end mark (which is dropped).
std::string ReadUntil(int fd, size_t limit, const char* endMark)
{
    std::string text;
    char chunk[kChunk];
    const size_t endLength = endMark ? std::strlen(endMark) : 0;
    while (text.size() < limit) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(chunk, size_t(got));
        if (endMark && text.size() >= endLength &&
            text.compare(text.size() - endLength, endLength, endMark) == 0) {
            text.resize(text.size() - endLength);
            break;
        }
    }
    return text;
}

std::string ReadReport(int fd)
{
    return ReadUntil(fd, kMaxReport, Wire::kEnd);
}

std::string ReadFile(const std::string& path, size_t limit)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    std::string text = ReadUntil(fd, limit, nullptr);
    ::close(fd);
    return text;
}

bool IsNumber(const std::string& text)
{
    return !text.empty() && text.size() < 12 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The client's other descriptors are not the handler's to keep open.
void CloseOtherDescriptors()
{
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
        return;
    const int own = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (!IsNumber(name))
            continue;
        const int fd = std::atoi(name.c_str());
        if (fd > Wire::kAliveDescriptor && fd != own)
            ::close(fd);
    }
    ::closedir(folder);
}

std::string Argument(int argc, char** argv, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, length) == 0)
            return argv[i] + length;
    }
    return std::string();
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Written whole under a temporary name, then renamed: a reader never meets half a report.
bool WriteReport(const std::string& path, const std::string& text)
{
    const std::string part = path + ".part";
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const bool written = WriteText(fd, text);
    ::close(fd);
    if (!written || ::rename(part.c_str(), path.c_str()) != 0) {
        ::unlink(part.c_str());
        return false;
    }
    return true;
}

void NoteInMetrics(const std::string& metrics, const std::string& line)
{
    if (metrics.empty() || !IsFolder(metrics))
        return;
    const std::string path = metrics + Wire::kMetricsFile;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    WriteText(fd, line);
    ::close(fd);
}

std::string Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts;
    char text[32];
    if (!::gmtime_r(&now, &parts) || std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts) == 0)
        return std::string();
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string database = Argument(argc, argv, Wire::kDatabaseArgument);
    const std::string metrics = Argument(argc, argv, Wire::kMetricsArgument);
    if (database.empty()) {
        std::fprintf(stderr, "usage: %s %s<folder> [%s<folder>] [%s]\n", argv[0], Wire::kDatabaseArgument,
                     Wire::kMetricsArgument, Wire::kUrlArgument);
        return kUsage;
    }
    // The client may be gone by the time the answer is written.
    std::signal(SIGPIPE, SIG_IGN);
    CloseOtherDescriptors();
    ::umask(077);
    if (!IsFolder(database) && ::mkdir(database.c_str(), 0700) != 0)
        return kFailed;
    if (!WriteText(STDOUT_FILENO, Wire::kReady))
        return kFailed;

    const std::string report = ReadReport(STDIN_FILENO);
    // The client ended without a crash.
    if (report.empty())
        return 0;
    const size_t lineEnd = report.find('\n');
    const size_t crashLength = std::strlen(Wire::kCrash);
    if (lineEnd == std::string::npos || report.compare(0, crashLength, Wire::kCrash) != 0)
        return kFailed;
    const std::string header = report.substr(crashLength, lineEnd - crashLength);
    const size_t blank = header.find(' ');
    const std::string pid = header.substr(0, blank);
    const std::string signo = blank == std::string::npos ? std::string() : header.substr(blank + 1);
    if (!IsNumber(pid) || !IsNumber(signo))
        return kFailed;

    // The client waits for the answer, so its modules can still be read.
    std::string text = Wire::kReportTitle + signo + "\n";
    text += report.substr(lineEnd + 1);
    text += "\nModules of process " + pid + ":\n";
    text += ReadFile("/proc/" + pid + "/maps", kMaxModules);
    const std::string name = Wire::kReportPrefix + pid + Wire::kReportSuffix;
    if (!WriteReport(database + name, text))
        return kFailed;
    NoteInMetrics(metrics, Now() + " " + name.substr(1) + " signal " + signo + "\n");
    WriteText(STDOUT_FILENO, Wire::kDone);
    return 0;
}
