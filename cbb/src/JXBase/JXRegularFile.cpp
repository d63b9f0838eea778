#include "JXBase/JXRegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qint64 kChunkBytes = 64 * 1024;

// Closes the descriptor at the end of the scope.
struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};
} // namespace

JXFileRead JXReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes)
{
    if (!bytes)
        return JXFileRead::Failed;
    bytes->clear();
    // non-blocking: opening a FIFO for reading would wait for a writer
    const Descriptor file{
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0)
        return JXFileRead::Missing;
    struct stat info;
    if (::fstat(file.fd, &info) != 0)
        return JXFileRead::Failed;
    if (!S_ISREG(info.st_mode))
        return JXFileRead::NotRegular;
    QByteArray read;
    for (;;) {
        // one byte beyond the limit tells a file that is too large
        const qint64 room = maxBytes + 1 - read.size();
        if (room <= 0)
            return JXFileRead::TooLarge;
        const int chunk = static_cast<int>(std::min(room, kChunkBytes));
        const int at = read.size();
        read.resize(at + chunk);
        const ssize_t got = ::read(file.fd, read.data() + at, static_cast<size_t>(chunk));
        if (got < 0 && errno == EINTR) {
            read.resize(at);
            continue;
        }
        if (got < 0)
            return JXFileRead::Failed;
        read.resize(at + static_cast<int>(got));
        if (got == 0)
            break;
    }
    *bytes = read;
    return JXFileRead::Ok;
}
