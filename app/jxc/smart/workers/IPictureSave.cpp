/*
 * Queues pictures from callers and writes them to disk on a periodic thread. AddPicture only takes
 * the lock and trims the queue; SaveOne swaps the whole queue out under that lock and writes
 * afterwards, so a slow write does not hold up callers. The counters are atomic because they are
 * read without the lock.
 */
#include "smart/workers/IPictureSave.h"

#include "smart/records/IPictureInfo.h"

#include "Dovrel/VMSDBG.h"
#include "JXBase/CJXMessageT.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr mode_t kPictureMode = 0600;
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kLogWarning = 2;

qint64 BytesOf(const IPictureInfo* picture)
{
    return picture->GetPacket() ? picture->GetPacket()->FrameGetLength() : 0;
}
} // namespace

IPictureSave::IPictureSave() : CJXThread("PictureSave", 0, 30), m_writer(&IPictureSave::WriteFile) {}

IPictureSave::~IPictureSave()
{
    // The thread uses the queue, the mutex and the writer, so it must end before they are
    // destroyed.
    ThreadStop();
}

void IPictureSave::SetWriter(Writer writer)
{
    CJXGuard guard(m_mutex);
    // An empty writer restores the built-in one, so SaveOne has a function to call.
    m_writer = writer ? std::move(writer) : Writer(&IPictureSave::WriteFile);
}

bool IPictureSave::WriteFile(const QString& path, const QByteArray& data)
{
    // pictures of people are the owner's alone; a link in the picture's place is not followed
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, kPictureMode);
    if (fd < 0)
        return false;
    QFile file;
    // The mode given to open counts only for a file it creates and is cut by the umask; fchmod
    // sets it on an existing file too. QFile closes the descriptor only after its own open
    // succeeded, so a failure before that closes it here.
    if (::fchmod(fd, kPictureMode) != 0 || !file.open(fd, QIODevice::WriteOnly, QFile::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return file.write(data) == data.size();
}

void IPictureSave::AddPicture(IPictureInfo* picture)
{
    if (!picture)
        return;
    std::unique_ptr<IPictureInfo> owned(picture);
    CJXGuard guard(m_mutex);
    m_queuedBytes += BytesOf(owned.get());
    m_queue.push_back(std::move(owned));
    // The newest picture stays even when it alone exceeds the byte limit. With 130 MiB queued,
    // adding 1 MiB drops the first and leaves 1 MiB.
    while (static_cast<int>(m_queue.size()) > kMaxQueued ||
           (m_queuedBytes > kMaxQueuedBytes && m_queue.size() > 1)) {
        // Subtracts what was added on entry, so a packet must keep its length while it is queued.
        m_queuedBytes -= BytesOf(m_queue.front().get());
        m_queue.pop_front();
        ++m_dropped;
        ++m_droppedSinceLog;
    }
}

int IPictureSave::Queued() const
{
    CJXGuard guard(m_mutex);
    // Pictures that SaveOne has already taken are not counted.
    return static_cast<int>(m_queue.size());
}

int IPictureSave::SaveOne()
{
    std::deque<std::unique_ptr<IPictureInfo>> batch;
    Writer writer;
    qint64 dropped = 0;
    {
        CJXGuard guard(m_mutex);
        batch.swap(m_queue);
        m_queuedBytes = 0;
        // Copied under the lock, so SetWriter can replace the writer while this batch is being
        // written.
        writer = m_writer;
        dropped = m_droppedSinceLog;
        m_droppedSinceLog = 0;
    }
    if (dropped > 0)
        VMSDBG_Printf_f(kLogMask, kLogWarning, "IPictureSave::SaveOne",
                        "the disk falls behind: %lld pictures dropped\n", static_cast<long long>(dropped));
    int written = 0;
    for (const std::unique_ptr<IPictureInfo>& picture : batch) {
        CPacket* packet = picture->GetPacket();
        // Skipped pictures count neither as written nor as failed.
        if (!packet || picture->GetPath().isEmpty())
            continue;
        if (writer(picture->GetPath(), packet->FrameGetBuffer())) {
            ++written;
            ++m_written;
        } else {
            ++m_failed;
        }
    }
    return written;
}

int IPictureSave::OnThreadRun()
{
    return RunPeriodically(kPeriodMs, [this] { SaveOne(); });
}
