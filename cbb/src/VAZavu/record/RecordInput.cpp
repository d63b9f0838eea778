/*
 * Opens a recording, either streamed from a device over HTTP or read from a local file, and yields
 * its packets with their recorded times. For a device, FFmpeg pulls bytes through ReadCallback
 * from m_http; a local file it opens by path. Both ways meet in FinishOpen, which picks the
 * streams and sets the time base that Read and TimeOfPts rely on. Each open closes the previous
 * input first.
 */
#include "RecordInput.h"

#include "../device/DeviceCgiAddress.h"
#include "player/MediaInput.h"

#include "VAZavu/VAZavuError.h"
#include "ZOZizIRI/CgiCommands.h"

#include <QDateTime>
#include <QUrlQuery>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace {
constexpr int kIoBufferSize = 64 * 1024;
constexpr int kProbeSizeBytes = 256 * 1024;
constexpr int kAnalyzeDurationUs = 500000;

// Formatting as UTC keeps the naive milliseconds free of any zone or daylight-saving shift: 0
// gives 19700101T000000.000.
QString MediaTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz"));
}
} // namespace

RecordInput::RecordInput(std::function<bool()> shouldStop)
    : m_shouldStop(std::move(shouldStop)), m_http([this] { return m_shouldStop && m_shouldStop(); })
{
    InitFfmpegLogging();
}

RecordInput::~RecordInput()
{
    Close();
}

// The format context goes first because it still refers to m_io. FFmpeg leaves a caller's own I/O
// context alone, so it is freed here, with the buffer taken from m_io because FFmpeg may have
// replaced the one originally allocated.
void RecordInput::Close()
{
    if (m_context)
        avformat_close_input(&m_context);
    if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    m_http.Close();
    m_videoIndex = -1;
    m_audioIndex = -1;
    m_transportError = 0;
}

int RecordInput::ReadCallback(void* opaque, uint8_t* buffer, int size)
{
    auto* self = static_cast<RecordInput*>(opaque);
    const int n = self->m_http.Read(reinterpret_cast<char*>(buffer), size, kReadTimeoutMs);
    if (n > 0)
        return n;
    if (n == 0)
        return AVERROR_EOF;
    // FFmpeg is only told of a general I/O error; the precise code is kept here so that FinishOpen
    // and Read can return it instead.
    self->m_transportError = n;
    return AVERROR(EIO);
}

int RecordInput::Interrupt(void* opaque)
{
    auto* self = static_cast<RecordInput*>(opaque);
    return self->m_shouldStop && self->m_shouldStop() ? 1 : 0;
}

int RecordInput::OpenDevice(const MediaAddress& file, qint64 fromMs, qint64 toMs, bool keyOnly, int timeoutMs)
{
    Close();
    if (file.mode != QLatin1String("file") || file.fileName.isEmpty())
        return VAZAVU_ERR_ARGUMENT;
    QUrl url = DeviceWebBase(file);
    url.setPath(QString::fromLatin1(kRecordPath));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("name"), file.fileName);
    query.addQueryItem(QStringLiteral("begin"), MediaTime(fromMs));
    // The end is sent only when it lies after the start, so a toMs of 0 asks for the recording
    // without an end limit.
    if (toMs > fromMs)
        query.addQueryItem(QStringLiteral("end"), MediaTime(toMs));
    if (keyOnly)
        query.addQueryItem(QStringLiteral("keyonly"), QStringLiteral("1"));
    url.setQuery(query);
    const int rc = m_http.Open(url, file.user, file.password, timeoutMs);
    if (rc != VAZAVU_OK)
        return rc;
    m_device = true;
    m_keyOnly = keyOnly;
    // Time zero of a device stream is the requested moment, whereas a local file counts from its
    // own beginning.
    m_originMs = fromMs;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    m_io = avio_alloc_context(buffer, kIoBufferSize, 0, this, &RecordInput::ReadCallback, nullptr, nullptr);
    if (!m_io) {
        av_free(buffer);
        return VAZAVU_ERR_FAILED;
    }
    m_context = avformat_alloc_context();
    m_context->pb = m_io;
    m_context->flags |= AVFMT_FLAG_CUSTOM_IO;
    return FinishOpen("mpegts", QByteArray());
}

int RecordInput::OpenLocal(const QString& path, qint64 fileBeginMs, qint64 fromMs, bool keyOnly)
{
    Close();
    m_device = false;
    m_keyOnly = keyOnly;
    m_originMs = fileBeginMs;
    m_context = avformat_alloc_context();
    int rc = FinishOpen(nullptr, path.toUtf8());
    if (rc != 0)
        return rc;
    // Ten seconds into a file with a 1/90000 time base adds 900000 ticks to the first timestamp.
    // The backward flag lands on a key frame at or before the target, so the first pictures read
    // may be earlier than fromMs.
    if (fromMs > fileBeginMs) {
        const AVStream* video = m_context->streams[m_videoIndex];
        const int64_t target =
            m_firstPts + av_rescale_q(fromMs - fileBeginMs, AVRational{1, 1000}, video->time_base);
        rc = av_seek_frame(m_context, m_videoIndex, target, AVSEEK_FLAG_BACKWARD);
        if (rc < 0)
            return VAZAVU_ERR_FILE;
    }
    return 0;
}

int RecordInput::FinishOpen(const char* format, const QByteArray& path)
{
    m_context->interrupt_callback.callback = &RecordInput::Interrupt;
    m_context->interrupt_callback.opaque = this;
    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "probesize", kProbeSizeBytes, 0);
    av_dict_set_int(&options, "analyzeduration", kAnalyzeDurationUs, 0);
    av_dict_set_int(&options, "fpsprobesize", 0, 0);
    const AVInputFormat* input = format ? av_find_input_format(format) : nullptr;
    // A device input has no path, since its bytes come through the I/O context already attached.
    int rc = avformat_open_input(&m_context, m_device ? nullptr : path.constData(), input, &options);
    av_dict_free(&options);
    if (rc < 0) {
        m_context = nullptr; // freed by the failed open
        return m_transportError ? m_transportError : m_device ? VAZAVU_ERR_BAD_ANSWER : VAZAVU_ERR_FILE;
    }
    rc = avformat_find_stream_info(m_context, nullptr);
    if (rc < 0)
        return m_transportError ? m_transportError : VAZAVU_ERR_BAD_ANSWER;
    m_videoIndex = av_find_best_stream(m_context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_videoIndex < 0)
        return VAZAVU_ERR_BAD_ANSWER;
    m_audioIndex = av_find_best_stream(m_context, AVMEDIA_TYPE_AUDIO, -1, m_videoIndex, nullptr, 0);
    // Folds FFmpeg's various negative codes into the one value that means no sound.
    if (m_audioIndex < 0)
        m_audioIndex = -1;
    const AVStream* video = m_context->streams[m_videoIndex];
    m_firstPts = video->start_time == AV_NOPTS_VALUE ? 0 : video->start_time;
    // Gives sound that arrives before the first picture a usable time.
    m_lastVideoMs = m_originMs;
    return 0;
}

// Returns the next wanted packet, which the caller must then release; unwanted ones are released
// here. On failure a stored transport error takes precedence over FFmpeg's own code.
int RecordInput::Read(AVPacket* packet, qint64* timeMs, bool withAudio)
{
    if (!m_context)
        return VAZAVU_ERR_NOT_OPEN;
    for (;;) {
        const int rc = av_read_frame(m_context, packet);
        if (rc < 0) {
            if (m_transportError)
                return m_transportError;
            return rc == AVERROR_EOF ? AVERROR_EOF : rc;
        }
        // Sound carries the time of the last video packet read, not one from its own timestamps.
        if (withAudio && m_audioIndex >= 0 && packet->stream_index == m_audioIndex) {
            *timeMs = m_lastVideoMs;
            return 0;
        }
        // Key frames are filtered here too, so key-only reading also works for local files, where
        // no device thins the stream.
        if (packet->stream_index != m_videoIndex || (m_keyOnly && !(packet->flags & AV_PKT_FLAG_KEY))) {
            av_packet_unref(packet);
            continue;
        }
        *timeMs = TimeOfPts(packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts);
        m_lastVideoMs = *timeMs;
        return 0;
    }
}

// Adds the distance from the stream's base timestamp to the origin: with a 1/90000 time base,
// 180000 ticks past the base is 2000 ms after m_originMs. Without a timestamp or an open video
// stream the origin itself is returned.
qint64 RecordInput::TimeOfPts(int64_t pts) const
{
    if (!m_context || m_videoIndex < 0 || pts == AV_NOPTS_VALUE)
        return m_originMs;
    const AVStream* video = m_context->streams[m_videoIndex];
    const int64_t base = m_device ? kRecordPtsOrigin : m_firstPts;
    return m_originMs + av_rescale_q(pts - base, video->time_base, AVRational{1, 1000});
}
