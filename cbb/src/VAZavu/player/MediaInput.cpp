#include "MediaInput.h"

#include "VAZavu/JXPlayer.h"
#include "VAZavu/VAZavuLocator.h"

#include <QDebug>
#include <QFileInfo>
#include <QUrl>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/time.h>
}

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Live streams: a short look at the start is enough and keeps the first picture quick.
constexpr int kAnalyzeDurationUs = 500000;
constexpr int kProbeSizeBytes = 512 * 1024;
constexpr int kRtspSocketTimeoutUs = 5000000;
constexpr int kDeviceIoBytes = 32 * 1024;
constexpr char kRedirectLine[] = "Status %d: Redirecting";

void LogCallback(void* avcl, int level, const char* format, va_list args)
{
    // FFmpeg's RTSP client follows a redirect with the credentials of the first address and only says so
    // in this line: the input gives up before it connects anywhere else
    if (avcl && format && std::strncmp(format, kRedirectLine, sizeof(kRedirectLine) - 1) == 0)
        MediaInput::RefuseRedirect(avcl);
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
    const QUrl live(out->url);
    out->device.host = media.host;
    out->device.port = media.port;
    out->device.tls = media.tls;
    out->device.cloudId = media.cloudId;
    out->device.target =
        live.path(QUrl::FullyEncoded).toUtf8() + '?' + live.query(QUrl::FullyEncoded).toUtf8();
    if (!media.user.isEmpty())
        out->device.authorization = "Basic " + (media.user + ':' + media.password).toUtf8().toBase64();
    return JXPLAYER_OK;
}

StreamFault ClassifyOpenError(int averror, const MediaSource& source)
{
    // a camera's stream server is apart from its web services: one that refuses, drops, does not know the
    // stream or does not answer in time (FFmpeg tells a reply that never came as invalid data) says that the
    // stream cannot be opened, not that the device is away (whether the device answers is the device check's
    // to say); only an unreachable host is the device's
    if (source.rtsp) {
        switch (averror) {
        case AVERROR(ECONNREFUSED):
        case AVERROR(ECONNRESET):
        case AVERROR_HTTP_NOT_FOUND:
        case AVERROR(ETIMEDOUT):
        case AVERROR_EXIT:
        case AVERROR_INVALIDDATA:
            return {JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_STREAM_NOT_OPENED, true};
        default:
            break;
        }
    }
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
        break;
    }
    // a changed certificate and a redirect are not tried again: the next attempt would meet the same
    if (averror == DeviceHttpReader::kErrCertChanged)
        return {JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_CERT_CHANGED, false};
    if (averror == DeviceHttpReader::kErrRedirect)
        return {JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_REDIRECT, false};
    if (averror == DeviceHttpReader::kErrTls)
        return {JXPLAYER_MSG_OFFLINE, JXPLAYER_ERR_TLS, true};
    return {JXPLAYER_MSG_OFFLINE, JXPLAYER_ERR_HOST, true};
}

MediaInput::MediaInput(std::function<bool()> shouldStop, int wakeFd)
    : m_shouldStop(shouldStop), m_device(shouldStop, wakeFd)
{
    InitFfmpegLogging();
}

MediaInput::~MediaInput()
{
    Close();
}

void MediaInput::RefuseRedirect(void* avcl)
{
    if (*static_cast<const AVClass* const*>(avcl) != avformat_get_class())
        return;
    const AVIOInterruptCB& interrupt = static_cast<AVFormatContext*>(avcl)->interrupt_callback;
    if (interrupt.callback == &MediaInput::Interrupt && interrupt.opaque)
        static_cast<MediaInput*>(interrupt.opaque)->m_redirected.store(true);
}

int MediaInput::Interrupt(void* opaque)
{
    auto* self = static_cast<MediaInput*>(opaque);
    if (self->m_redirected.load())
        return 1;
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
    m_redirected.store(false);
    ArmDeadline(timeoutMs);
    if (source.deviceStream) {
        const int rc = OpenDevice(source);
        if (rc < 0) {
            Close();
            return rc;
        }
    }
    AVDictionary* options = nullptr;
    if (source.rtsp) {
        av_dict_set(&options, "rtsp_transport", "tcp", 0);
        av_dict_set_int(&options, "timeout", kRtspSocketTimeoutUs, 0);
    }
    // Packets read while the stream is probed are kept ("nobuffer" would drop them, the first key frame
    // with them, and the first picture would wait for the next one).
    if (source.live) {
        av_dict_set_int(&options, "analyzeduration", kAnalyzeDurationUs, 0);
        av_dict_set_int(&options, "probesize", kProbeSizeBytes, 0);
        av_dict_set_int(&options, "fpsprobesize", 0, 0); // no frame-rate guess: pictures go out as they come
    }
    const QByteArray url = source.deviceStream ? QByteArray() : source.url.toUtf8();
    const AVInputFormat* format =
        source.format.isEmpty() ? nullptr : av_find_input_format(source.format.constData());
    int rc = avformat_open_input(&m_context, url.constData(), format, &options);
    av_dict_free(&options);
    if (rc < 0) {
        // avformat_open_input frees the context on failure
        m_context = nullptr;
        Close();
        if (m_redirected.load())
            return DeviceHttpReader::kErrRedirect;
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
    if (m_deviceIo) {
        av_freep(&m_deviceIo->buffer);
        avio_context_free(&m_deviceIo);
    }
    m_device.Close();
}

int MediaInput::OpenDevice(const MediaSource& source)
{
    // our own connection instead of FFmpeg's HTTP client: the peer is checked like every device connection
    // before the credentials leave, and a redirect is an answer, never followed
    const int rc = m_device.Open(source.device, m_deadlineUs);
    if (rc < 0)
        return rc;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kDeviceIoBytes));
    m_deviceIo = buffer ? avio_alloc_context(buffer, kDeviceIoBytes, 0, this, &MediaInput::ReadDevice,
                                             nullptr, nullptr)
                        : nullptr;
    if (!m_deviceIo) {
        av_free(buffer);
        return AVERROR(ENOMEM);
    }
    m_deviceIo->seekable = 0;
    m_context->pb = m_deviceIo;
    m_context->flags |= AVFMT_FLAG_CUSTOM_IO;
    return 0;
}

int MediaInput::ReadDevice(void* opaque, uint8_t* data, int size)
{
    auto* self = static_cast<MediaInput*>(opaque);
    const int rc = self->m_device.Read(data, size, self->m_deadlineUs);
    if (rc == AVERROR(ETIMEDOUT))
        self->m_timedOut = true;
    return rc;
}
