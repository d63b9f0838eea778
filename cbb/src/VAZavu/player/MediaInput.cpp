#include "MediaInput.h"

#include "VAZavu/JXPlayer.h"
#include "VAZavu/VAZavuLocator.h"

#include <QDebug>
#include <QFileInfo>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/time.h>
}

#include <cstdio>
#include <mutex>

namespace {

// Live streams: a short look at the start is enough and keeps the first picture quick.
constexpr int kAnalyzeDurationUs = 500000;
constexpr int kProbeSizeBytes = 512 * 1024;
constexpr int kRtspSocketTimeoutUs = 5000000;

void LogCallback(void* avcl, int level, const char* format, va_list args)
{
    // decoder complaints about damaged live packets are routine; what matters reaches observers as codes
    if (level > AV_LOG_FATAL)
        return;
    char line[1024];
    vsnprintf(line, sizeof(line), format, args);
    qWarning().noquote() << "ffmpeg:" << RedactAddress(QString::fromUtf8(line).trimmed());
}

} // namespace

void InitFfmpegLogging()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_callback(LogCallback);
        avformat_network_init();
    });
}

int BuildMediaSource(const QByteArray& address, MediaSource* out)
{
    if (!out || address.isEmpty())
        return JXPLAYER_ERR_ARGUMENT;
    *out = MediaSource();
    const QByteArray lower = address.left(8).toLower();
    if (lower.startsWith("filer://")) {
        LocalLocator locator;
        const int rc = ParseLocalLocator(address, &locator);
        if (rc != 0)
            return rc;
        if (locator.type != QLatin1String("rec"))
            return JXPLAYER_ERR_ARGUMENT;
        const QString path = LocalLocatorFilePath(locator);
        if (path.isEmpty())
            return JXPLAYER_ERR_ARGUMENT;
        out->url = QStringLiteral("file:") + path;
        out->live = false;
        return JXPLAYER_OK;
    }
    MediaAddress media;
    const int rc = ParseMediaAddress(address, &media);
    if (rc != 0)
        return rc;
    if (media.scheme == QLatin1String("rtsp")) {
        out->url = QString::fromUtf8(address).trimmed();
        out->rtsp = true;
        return JXPLAYER_OK;
    }
    if (media.mode != QLatin1String("real"))
        return JXPLAYER_ERR_UNSUPPORTED;
    out->url = BuildLiveHttpUrl(media);
    out->deviceStream = true;
    out->format = "mpegts"; // the device protocol serves MPEG-TS; probing it would wait for ~1 MB
    if (!media.user.isEmpty()) {
        const QByteArray credentials = (media.user + ':' + media.password).toUtf8().toBase64();
        out->headers = "Authorization: Basic " + credentials + "\r\n";
    }
    return JXPLAYER_OK;
}

StreamFault ClassifyOpenError(int averror)
{
    StreamFault fault;
    switch (averror) {
    case AVERROR_HTTP_UNAUTHORIZED:
    case AVERROR_HTTP_FORBIDDEN:
        return {JXPLAYER_MSG_LOGIN_FAILED, JXPLAYER_ERR_PASSWORD, false};
    case AVERROR_HTTP_NOT_FOUND:
        return {JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_STREAM, true};
    case AVERROR(ECONNREFUSED):
    case AVERROR(EHOSTUNREACH):
    case AVERROR(ENETUNREACH):
    case AVERROR(ECONNRESET):
        return {JXPLAYER_MSG_OFFLINE, JXPLAYER_ERR_HOST, true};
    case AVERROR(ETIMEDOUT):
    case AVERROR_EXIT:
        return {JXPLAYER_MSG_OFFLINE, JXPLAYER_ERR_TIMEOUT, true};
    case AVERROR(ENOENT):
        return {JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_ARGUMENT, false};
    case AVERROR_STREAM_NOT_FOUND:
        return {JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_NO_VIDEO, false};
    case AVERROR_DECODER_NOT_FOUND:
        return {JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_CODEC, false};
    case AVERROR_INVALIDDATA:
        return {JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_MEDIA, true};
    default:
        fault.message = JXPLAYER_MSG_OFFLINE;
        fault.code = JXPLAYER_ERR_HOST;
        return fault;
    }
}

MediaInput::MediaInput(std::function<bool()> shouldStop) : m_shouldStop(std::move(shouldStop))
{
    InitFfmpegLogging();
}

MediaInput::~MediaInput()
{
    Close();
}

int MediaInput::Interrupt(void* opaque)
{
    auto* self = static_cast<MediaInput*>(opaque);
    if (self->m_shouldStop && self->m_shouldStop())
        return 1;
    if (self->m_deadlineUs > 0 && av_gettime_relative() > self->m_deadlineUs) {
        self->m_timedOut = true;
        return 1;
    }
    return 0;
}

void MediaInput::ArmDeadline(int timeoutMs)
{
    m_timedOut = false;
    m_deadlineUs = timeoutMs > 0 ? av_gettime_relative() + int64_t(timeoutMs) * 1000 : 0;
}

int MediaInput::Open(const MediaSource& source, int timeoutMs)
{
    Close();
    m_context = avformat_alloc_context();
    if (!m_context)
        return AVERROR(ENOMEM);
    m_context->interrupt_callback.callback = &MediaInput::Interrupt;
    m_context->interrupt_callback.opaque = this;
    AVDictionary* options = nullptr;
    if (!source.headers.isEmpty())
        av_dict_set(&options, "headers", source.headers.constData(), 0);
    if (source.rtsp) {
        av_dict_set(&options, "rtsp_transport", "tcp", 0);
        av_dict_set_int(&options, "timeout", kRtspSocketTimeoutUs, 0);
    }
    if (source.live) {
        av_dict_set_int(&options, "analyzeduration", kAnalyzeDurationUs, 0);
        av_dict_set_int(&options, "probesize", kProbeSizeBytes, 0);
        av_dict_set(&options, "fflags", "nobuffer", 0);
        av_dict_set_int(&options, "fpsprobesize", 0, 0); // no frame-rate guess: pictures go out as they come
    }
    ArmDeadline(timeoutMs);
    const QByteArray url = source.url.toUtf8();
    const AVInputFormat* format =
        source.format.isEmpty() ? nullptr : av_find_input_format(source.format.constData());
    int rc = avformat_open_input(&m_context, url.constData(), format, &options);
    av_dict_free(&options);
    if (rc < 0) {
        // avformat_open_input frees the context on failure
        m_context = nullptr;
        return m_timedOut ? AVERROR(ETIMEDOUT) : rc;
    }
    ArmDeadline(timeoutMs);
    rc = avformat_find_stream_info(m_context, nullptr);
    if (rc < 0) {
        Close();
        return m_timedOut ? AVERROR(ETIMEDOUT) : rc;
    }
    m_deadlineUs = 0;
    return 0;
}

int MediaInput::Read(AVPacket* packet, int timeoutMs)
{
    if (!m_context)
        return AVERROR(EINVAL);
    ArmDeadline(timeoutMs);
    const int rc = av_read_frame(m_context, packet);
    m_deadlineUs = 0;
    return rc;
}

void MediaInput::Close()
{
    if (m_context)
        avformat_close_input(&m_context);
}
