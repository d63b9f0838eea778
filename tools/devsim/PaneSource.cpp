/*
 * Pulls one camera's MPEG-TS stream over HTTP on a background thread and keeps the newest decoded
 * picture for other threads to fetch. The constructor starts Run, which calls PullOnce for each
 * connection and pauses in between until the destructor sets m_stop. PullOnce writes the atomics
 * that GetState turns into a link state and that ShouldInterrupt reads when FFmpeg asks, from
 * inside a blocking call, whether to give up. m_mutex guards the shared picture and works with
 * m_wake to cut a pause short.
 */
#include "PaneSource.h"

#include "AvHandles.h"

#include "ZOZizIRI/CgiCommands.h"

#include <QDateTime>
#include <QUrl>
#include <QUrlQuery>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
}

#include <chrono>

namespace {
constexpr int64_t kMsToMicros = 1000;
// How long the stream's first data may take to tell the codec.
constexpr int kAnalyzeMicros = 500000;

struct FormatDeleter
{
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};

int OnInterrupt(void* opaque)
{
    // FFmpeg takes a non-zero value as a request to abort the blocking call, which then hands an
    // error back to PullOnce.
    return static_cast<const PaneSource*>(opaque)->ShouldInterrupt() ? 1 : 0;
}

void InitNetwork()
{
    static std::once_flag once;
    std::call_once(once, [] { avformat_network_init(); });
}
} // namespace

PaneSource::PaneSource(Target target) : m_target(std::move(target))
{
    InitNetwork();
    // Started in the body, once all members exist: m_thread is declared before the atomics and the
    // mutex that Run uses, so the initializer list would start it too early.
    m_thread = std::thread([this] { Run(); });
}

PaneSource::~PaneSource()
{
    {
        // Set under the mutex so that Wait cannot test m_stop, miss the notify and then sleep out
        // its whole pause.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

int64_t PaneSource::NowMs()
{
    // A steady clock, so setting the system time can neither fake a stall nor hide one.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString PaneSource::Name() const
{
    return QStringLiteral("%1:%2/%3").arg(m_target.address).arg(m_target.port).arg(m_target.channel);
}

// Lost needs a picture to have been decoded at some time, because m_everConnected is set there;
// until then a failed or stalled stream reads as connecting.
PaneSource::State PaneSource::GetState() const
{
    State state;
    const int64_t now = NowMs();
    // With data last seen at 10000, the link is connected up to 12999 and no longer at 13000; from
    // 13001 ShouldInterrupt aborts the read as well.
    const bool fresh = m_streaming && now - m_lastDataMs < kStallMs;
    if (fresh)
        state.link = kLinkConnected;
    else
        state.link = m_everConnected ? kLinkLost : kLinkConnecting;
    state.decoding = fresh && m_decodingOn && m_lastPictureMs > 0 && now - m_lastPictureMs < kStallMs;
    state.frames = m_frames;
    state.lastMs = m_lastPictureWallMs;
    return state;
}

std::shared_ptr<const AVFrame> PaneSource::LastPicture() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_last;
}

bool PaneSource::ShouldInterrupt() const
{
    if (m_stop)
        return true;
    const int64_t now = NowMs();
    // One limit covers both opening and codec analysis, as m_opening stays set across the two
    // calls.
    if (m_opening)
        return now - m_openStartMs > kOpenTimeoutMs;
    return m_streaming && now - m_lastDataMs > kStallMs;
}

void PaneSource::Wait(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stop.load(); });
}

void PaneSource::Run()
{
    while (!m_stop) {
        const int result = PullOnce();
        // PullOnce leaves its read loop with this flag still set; clearing it before the pause
        // stops GetState from reporting a connected link meanwhile.
        m_streaming = false;
        m_opening = false;
        if (m_stop)
            break;
        Wait(result == AVERROR_HTTP_UNAUTHORIZED ? kRefusedRetryMs : kRetryMs);
    }
}

int PaneSource::PullOnce()
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(m_target.address);
    url.setPort(m_target.port);
    url.setPath(QString::fromLatin1(kLivePath));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("idc"), QString::number(m_target.channel));
    query.addQueryItem(QStringLiteral("ids"), QString::number(m_target.stream));
    url.setQuery(query);
    // the credentials go in the header only, never in the address (FFmpeg may print addresses)
    const QByteArray basic = (m_target.user + QLatin1Char(':') + m_target.password).toUtf8().toBase64();
    const QByteArray headers = "Authorization: Basic " + basic + "\r\n";

    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        return AVERROR(ENOMEM);
    raw->interrupt_callback.callback = &OnInterrupt;
    raw->interrupt_callback.opaque = this;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "headers", headers.constData(), 0);
    av_dict_set(&options, "seekable", "0", 0);
    av_dict_set_int(&options, "analyzeduration", kAnalyzeMicros, 0);
    // This option counts in microseconds: 3000 ms becomes 3000000.
    av_dict_set_int(&options, "rw_timeout", static_cast<int64_t>(kStallMs) * kMsToMicros, 0);
    // The time goes in before the flag; the other way round ShouldInterrupt could measure from an
    // earlier attempt and abort at once.
    m_openStartMs = NowMs();
    m_opening = true;
    int result =
        avformat_open_input(&raw, url.toEncoded().constData(), av_find_input_format("mpegts"), &options);
    av_dict_free(&options);
    if (result < 0) {
        m_opening = false;
        return result;
    }
    // Owned from here on. A failed avformat_open_input has already freed the context, so the error
    // path above has nothing to close.
    std::unique_ptr<AVFormatContext, FormatDeleter> input(raw);
    result = avformat_find_stream_info(input.get(), nullptr);
    m_opening = false;
    if (result < 0)
        return result;
    const AVCodec* codec = nullptr;
    const int video = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (video < 0 || !codec)
        return video < 0 ? video : AVERROR_DECODER_NOT_FOUND;
    std::unique_ptr<AVCodecContext, CodecDeleter> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), input->streams[video]->codecpar) < 0)
        return AVERROR(ENOMEM);
    decoder->thread_count = 1;
    if ((result = avcodec_open2(decoder.get(), codec, nullptr)) < 0)
        return result;

    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    // Again time before flag, or the stall check could see the last connection's time.
    m_lastDataMs = NowMs();
    m_streaming = true;
    while ((result = av_read_frame(input.get(), packet.get())) >= 0) {
        if (packet->stream_index != video) {
            av_packet_unref(packet.get());
            continue;
        }
        if (!m_decodingOn) {
            // a pane that does not decode still takes the stream
            m_lastDataMs = NowMs();
            av_packet_unref(packet.get());
            continue;
        }
        const int sent = avcodec_send_packet(decoder.get(), packet.get());
        av_packet_unref(packet.get());
        // A rejected packet is passed over without moving m_lastDataMs, so a long run of them ends
        // as a stall.
        if (sent < 0 && sent != AVERROR(EAGAIN))
            continue;
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            // The clone is a new reference to the same buffers, not a copy of the pixels, and
            // stays valid after the decoder is closed.
            AVFrame* kept = av_frame_clone(frame.get());
            av_frame_unref(frame.get());
            if (!kept)
                continue;
            const std::shared_ptr<const AVFrame> shared(kept, [](const AVFrame* f) {
                AVFrame* owned = const_cast<AVFrame*>(f);
                av_frame_free(&owned);
            });
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_last = shared;
            }
            const int64_t now = NowMs();
            m_lastDataMs = now;
            m_lastPictureMs = now;
            m_lastPictureWallMs = QDateTime::currentMSecsSinceEpoch();
            m_everConnected = true;
            ++m_frames;
        }
    }
    return result;
}
