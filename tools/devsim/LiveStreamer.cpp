#include "LiveStreamer.h"

#include <QDateTime>
#include <QMetaObject>

#include <chrono>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

struct LiveStreamer::Sink
{
    QPointer<QTcpSocket> socket;
    std::atomic<qint64> queued{0};
};

namespace {
constexpr int kIoBufferSize = 64 * 1024;
constexpr int kGopFrames = 50;
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// 5x7 glyphs, one row per byte, high bit of the low five bits leftmost.
const char kGlyphChars[] = "0123456789:-CHS ";
const uint8_t kGlyphs[][kGlyphHeight] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}, {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}, {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
};

void DrawText(AVFrame* frame, int x, int y, int scale, const QByteArray& text)
{
    for (char c : text) {
        const char* found = std::strchr(kGlyphChars, c);
        const int glyph = found && c ? static_cast<int>(found - kGlyphChars) : 15;
        for (int row = 0; row < kGlyphHeight * scale; ++row) {
            const int py = y + row;
            if (py < 0 || py >= frame->height)
                continue;
            uint8_t* line = frame->data[0] + py * frame->linesize[0];
            for (int col = 0; col < kGlyphWidth * scale; ++col) {
                const int px = x + col;
                if (px < 0 || px >= frame->width)
                    continue;
                const bool on = kGlyphs[glyph][row / scale] & (0x10 >> (col / scale));
                line[px] = on ? 235 : 16;
            }
        }
        x += (kGlyphWidth + 1) * scale;
    }
}

void DrawPicture(AVFrame* frame, int channel, int stream, int64_t index)
{
    const int width = frame->width;
    const int height = frame->height;
    for (int y = 0; y < height; ++y) {
        uint8_t* line = frame->data[0] + y * frame->linesize[0];
        for (int x = 0; x < width; ++x)
            line[x] = static_cast<uint8_t>(64 + ((x + y + index * 4) & 0x7F));
    }
    for (int y = 0; y < height / 2; ++y) {
        std::memset(frame->data[1] + y * frame->linesize[1], 128 + 12 * (channel % 8),
                    static_cast<size_t>(width / 2));
        std::memset(frame->data[2] + y * frame->linesize[2], 128 - 10 * (stream % 3),
                    static_cast<size_t>(width / 2));
    }
    // A box that moves across the picture.
    const int box = height / 6;
    const int bx = static_cast<int>((index * 8) % qMax(1, width - box));
    for (int y = height / 2; y < height / 2 + box && y < height; ++y)
        std::memset(frame->data[0] + y * frame->linesize[0] + bx, 235, static_cast<size_t>(box));
    const int scale = qMax(2, height / 90);
    DrawText(frame, scale * 4, scale * 4, scale,
             QStringLiteral("CH%1 S%2").arg(channel, 2, 10, QLatin1Char('0')).arg(stream).toLatin1());
    DrawText(frame, scale * 4, scale * 14, scale,
             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1());
}

int WritePacket(void* opaque, uint8_t* data, int size)
{
    auto* sink = static_cast<LiveStreamer::Sink*>(opaque);
    const QByteArray chunk(reinterpret_cast<const char*>(data), size);
    sink->queued += size;
    QPointer<QTcpSocket> socket = sink->socket;
    if (!socket)
        return AVERROR_EOF;
    QMetaObject::invokeMethod(
        socket.data(),
        [socket, chunk] {
            if (socket)
                socket->write(chunk);
        },
        Qt::QueuedConnection);
    return size;
}
} // namespace

LiveStreamer::LiveStreamer(QTcpSocket* socket, int channel, int stream, int width, int height)
    : m_channel(channel), m_stream(stream), m_width(width), m_height(height), m_sink(std::make_shared<Sink>())
{
    m_sink->socket = socket;
    std::weak_ptr<Sink> weak = m_sink;
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [weak](qint64 written) {
        if (auto sink = weak.lock())
            sink->queued -= written;
    });
}

LiveStreamer::~LiveStreamer()
{
    Stop();
}

void LiveStreamer::Start()
{
    m_thread = std::thread([this] { Run(); });
}

void LiveStreamer::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void LiveStreamer::Run()
{
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec)
        return;
    AVCodecContext* encoder = avcodec_alloc_context3(codec);
    encoder->width = m_width;
    encoder->height = m_height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = AVRational{1, kFps};
    encoder->framerate = AVRational{kFps, 1};
    encoder->gop_size = kGopFrames;
    encoder->max_b_frames = 0;
    encoder->bit_rate = m_stream == 1 ? 1500000 : 400000;
    av_opt_set(encoder->priv_data, "preset", "ultrafast", 0);
    av_opt_set(encoder->priv_data, "tune", "zerolatency", 0);
    av_opt_set(encoder->priv_data, "threads", "1", 0);
    AVFormatContext* muxer = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    uint8_t* ioBuffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    AVIOContext* io =
        avio_alloc_context(ioBuffer, kIoBufferSize, 1, m_sink.get(), nullptr, &WritePacket, nullptr);
    bool ready = avcodec_open2(encoder, codec, nullptr) >= 0 &&
                 avformat_alloc_output_context2(&muxer, nullptr, "mpegts", nullptr) >= 0;
    AVStream* video = ready ? avformat_new_stream(muxer, nullptr) : nullptr;
    if (video) {
        avcodec_parameters_from_context(video->codecpar, encoder);
        video->time_base = encoder->time_base;
        muxer->pb = io;
        muxer->flags |= AVFMT_FLAG_CUSTOM_IO;
        av_opt_set(muxer->priv_data, "mpegts_flags", "pat_pmt_at_frames", 0);
        ready = avformat_write_header(muxer, nullptr) >= 0;
    }
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = m_width;
    frame->height = m_height;
    ready = ready && video && av_frame_get_buffer(frame, 0) >= 0;

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto period = std::chrono::microseconds(1000000 / kFps);
    for (int64_t index = 0; ready && !m_stop; ++index) {
        std::this_thread::sleep_until(start + period * index);
        if (!m_sink->socket)
            break;
        if (m_sink->queued > kMaxQueuedBytes)
            continue;
        if (av_frame_make_writable(frame) < 0)
            break;
        DrawPicture(frame, m_channel, m_stream, index);
        frame->pts = index;
        if (avcodec_send_frame(encoder, frame) < 0)
            break;
        while (avcodec_receive_packet(encoder, packet) == 0) {
            av_packet_rescale_ts(packet, encoder->time_base, video->time_base);
            packet->stream_index = video->index;
            const int written = av_write_frame(muxer, packet);
            av_packet_unref(packet);
            if (written < 0)
                ready = false;
        }
        avio_flush(io);
    }
    if (muxer) {
        if (video && ready)
            av_write_trailer(muxer);
        avformat_free_context(muxer);
    }
    av_freep(&io->buffer);
    avio_context_free(&io);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&encoder);
}
