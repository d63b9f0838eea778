/*
 * Records a live stream into one or more files on a thread of its own. Open checks and stores the
 * source and target, and Start launches Run, which connects, leaves the packets to RecordSession,
 * and connects again after a pause when the stream is lost. It ends on Stop or on a failure that
 * is not to be retried. m_abort is the stop signal for the loops, the input and the pause; m_mutex
 * guards the error and the list of files.
 */
#include "CJXLiveRecorder.h"

#include "AccessUnits.h"
#include "AvPointers.h"
#include "MediaWriter.h"

#include "VAZavu/JXDownload.h"

#include <QDir>
#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <chrono>
#include <memory>

namespace {
constexpr int kOpenTimeoutMs = 8000;
constexpr int kReadTimeoutMs = 5000;

} // namespace

CJXLiveRecorder::~CJXLiveRecorder()
{
    Stop();
}

int CJXLiveRecorder::Open(const QByteArray& locator, const QByteArray& url)
{
    LocalLocator target;
    // Only a writable locator of type "rec" is taken, and not one in the "jxfs" format.
    if (ParseLocalLocator(locator, &target) != 0 || !target.write || target.type != QLatin1String("rec") ||
        target.format == QLatin1String("jxfs"))
        return JXPLAYER_ERR_ARGUMENT;
    const QString path = LocalLocatorFilePath(target);
    if (path.isEmpty())
        return JXPLAYER_ERR_ARGUMENT;
    MediaSource source;
    const int rc = BuildMediaSource(url, &source);
    if (rc != 0)
        return rc;
    if (!source.live)
        return JXPLAYER_ERR_UNSUPPORTED;
    // The members change only after every check has passed, so a refused Open keeps the earlier
    // set-up.
    m_source = source;
    m_target = target;
    m_basePath = path;
    return JXPLAYER_OK;
}

int CJXLiveRecorder::Start()
{
    if (m_basePath.isEmpty())
        return JXPLAYER_ERR_NOT_OPEN;
    // The thread stays joinable even after Run has ended by itself, so Stop is needed before each
    // new Start.
    if (m_thread.joinable())
        return JXPLAYER_ERR_STATE;
    m_abort.store(false);
    m_status.store(JXDOWNLOAD_STATUS_RUNNING);
    m_thread = std::thread([this] { Run(); });
    return JXPLAYER_OK;
}

int CJXLiveRecorder::Stop()
{
    {
        // Setting the flag under the wait mutex keeps it from slipping in between WaitRetry's test
        // and its sleep; the wake-up would be missed then and Stop would block for the whole
        // pause.
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_abort.store(true);
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    return JXPLAYER_OK;
}

void CJXLiveRecorder::Progress(int* status, int64_t* value) const
{
    *status = m_status.load();
    // Once an error is set, it takes the place of the byte count in value.
    std::lock_guard<std::mutex> lock(m_mutex);
    *value = m_error != 0 ? m_error : m_bytes.load();
}

QString CJXLiveRecorder::FirstFilePath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Gives an empty string while no file has been opened.
    return m_paths.value(0);
}

QStringList CJXLiveRecorder::FilePaths() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_paths;
}

void CJXLiveRecorder::Report(uint32_t message, int value)
{
    m_observers.Notify(message, value, nullptr);
}

bool CJXLiveRecorder::WaitRetry()
{
    std::unique_lock<std::mutex> lock(m_waitMutex);
    // The predicate keeps a spurious wake-up from cutting the pause short, and returns at once
    // when the stop came before the wait.
    m_wake.wait_for(lock, std::chrono::milliseconds(m_retry.Next()), [this] { return m_abort.load(); });
    return !m_abort.load();
}

QString CJXLiveRecorder::NextFilePath()
{
    // never overwrite: "name.mp4", then "name_1.mp4", "name_2.mp4", ...
    return UnusedFilePath(m_basePath, &m_fileIndex);
}

void CJXLiveRecorder::Run()
{
    m_retry.Reset();
    MediaInput input([this] { return m_abort.load(); });
    int finalStatus = JXDOWNLOAD_STATUS_DONE;
    while (!m_abort.load()) {
        const int rc = input.Open(m_source, kOpenTimeoutMs);
        // Tested before rc, so that an open broken off by Stop is not reported as a stream fault.
        if (m_abort.load())
            break;
        if (rc < 0) {
            const StreamFault fault = ClassifyOpenError(rc, m_source);
            Report(fault.message, fault.code);
            if (!fault.retry) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_error = fault.code;
                finalStatus = JXDOWNLOAD_STATUS_FAILED;
                break;
            }
            if (!WaitRetry())
                break;
            continue;
        }
        const SessionEnd end = RecordSession(input);
        // Closed only after the session has returned, because the session works on the input's
        // context throughout. The same input object is opened again in the next round.
        input.Close();
        if (end == SessionEnd::Failed) {
            finalStatus = JXDOWNLOAD_STATUS_FAILED;
            break;
        }
        if (end == SessionEnd::Lost) {
            Report(JXPLAYER_MSG_STREAM_ERROR, 0);
            if (!WaitRetry())
                break;
        }
    }
    // Stored last, so a final status tells that the loop is over. A stop counts as done, even
    // while waiting to reconnect.
    m_status.store(finalStatus);
}

CJXLiveRecorder::SessionEnd CJXLiveRecorder::RecordSession(MediaInput& input)
{
    AVFormatContext* context = input.Context();
    const int videoIndex = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex < 0) {
        Report(JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_NO_VIDEO);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_error = JXPLAYER_ERR_NO_VIDEO;
        return SessionEnd::Failed;
    }
    Report(JXPLAYER_MSG_CONNECTED, 0);
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    MediaWriter writer;
    int64_t bytesBefore = m_bytes.load();
    SessionEnd end = SessionEnd::Stopped;
    while (!m_abort.load()) {
        const int rc = input.Read(packet.get(), kReadTimeoutMs);
        // No packet is ready yet; going round again tests the abort flag.
        if (rc == AVERROR(EAGAIN))
            continue;
        if (rc < 0) {
            // A read that fails after Stop counts as stopped, so Run neither reports a lost stream
            // nor waits to reconnect.
            end = m_abort.load() ? SessionEnd::Stopped : SessionEnd::Lost;
            break;
        }
        // a unit whose picture the sender dropped would be a missing picture in the file
        if (packet->stream_index == videoIndex &&
            IsEmptyAccessUnit(context->streams[videoIndex]->codecpar->codec_id, packet->data, packet->size)) {
            // The packet object is reused for the next read, so its data has to be released on
            // each path that skips it.
            av_packet_unref(packet.get());
            continue;
        }
        const bool videoKey = packet->stream_index == videoIndex && (packet->flags & AV_PKT_FLAG_KEY);
        // an RTSP source hands over its first key frame untimed: the writer drops such a packet, so it can
        // neither open a file nor tell where the file's length is reached
        const bool timedKey = videoKey && MediaWriter::PacketTimeUs(context, packet.get()) != AV_NOPTS_VALUE;
        // The length is the file's own, as players read it: a camera's clock may start again at any time (a
        // server that shares one stream between its clients restarts it for each client that joins), so the
        // source's time alone would put the split off for as long as such restarts go on.
        const bool split = writer.IsOpen() && timedKey && m_target.packSeconds > 0 &&
                           writer.FileTimeUs(context, packet.get()) >= int64_t(m_target.packSeconds) * 1000000;
        // A split waits for a key frame: with packSeconds at 60 and key frames at 58 s and 62 s,
        // the file ends at 62 s. The same packet then opens the next file, so no picture falls
        // between the two.
        if (split)
            writer.Close();
        if (!writer.IsOpen()) {
            // Sound and other pictures that arrive before the first timed key frame are dropped
            // here as well.
            if (!timedKey) {
                av_packet_unref(packet.get());
                continue; // a file starts on a key frame
            }
            const QString path = NextFilePath();
            // The target folder is created before the writer opens the file in it.
            QDir().mkpath(QFileInfo(path).absolutePath());
            const int openRc = writer.Open(path, m_target.format, context, videoIndex);
            if (openRc != 0) {
                Report(JXPLAYER_MSG_STREAM_ERROR, openRc);
                std::lock_guard<std::mutex> lock(m_mutex);
                m_error = openRc;
                return SessionEnd::Failed;
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Added only after the open succeeded, so the list holds no path whose file could
                // not be opened.
                m_paths.append(path);
            }
            bytesBefore = m_bytes.load();
            // Done here and not on connecting, so a source that connects but brings no usable key
            // frame does not restart the retry delays.
            m_retry.Reset(); // the stream delivers again
            m_status.store(JXDOWNLOAD_STATUS_RUNNING | JXDOWNLOAD_STATUS_WRITING);
        }
        const int writeRc = writer.Write(context, packet.get());
        av_packet_unref(packet.get());
        if (writeRc != 0) {
            Report(JXPLAYER_MSG_STREAM_ERROR, writeRc);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_error = writeRc;
            writer.Close();
            return SessionEnd::Failed;
        }
        // bytesBefore is the total when the current file was opened: with 5000000 there and 1000
        // written since, Progress gives 5001000.
        m_bytes.store(bytesBefore + writer.BytesWritten());
    }
    writer.Close();
    // Takes the writing flag away while no file is open, as during a reconnect; Run puts the final
    // status in its place when it ends.
    m_status.store(JXDOWNLOAD_STATUS_RUNNING);
    return end;
}
