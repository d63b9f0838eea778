#include "LiveStreamer.h"

#include "SmartScene.h"
#include "TestPattern.h"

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
} // namespace

void LiveStreamer::DrawTestPicture(AVFrame* frame, int channel, int stream, int64_t tick)
{
    // the person that the smart metadata describe is the pattern's box, the vehicle comes on top
    DrawPatternScene(frame, channel, stream, tick,
                     SmartScene::PersonBox(frame->width, frame->height, tick).left());
    SmartScene::DrawVehicle(frame, tick);
    DrawPatternLine(frame, 0,
                    QStringLiteral("CH%1 S%2").arg(channel, 2, 10, QLatin1Char('0')).arg(stream).toLatin1());
    DrawPatternLine(frame, 1,
                    QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1());
}

namespace {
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

LiveStreamer::LiveStreamer(QTcpSocket* socket, int channel, int stream, int width, int height,
                           Painter painter)
    : m_channel(channel), m_stream(stream), m_width(width), m_height(height), m_painter(std::move(painter)),
      m_sink(std::make_shared<Sink>())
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
    const int64_t startTick = SmartScene::NowTick();
    const auto period = std::chrono::microseconds(1000000 / kFps);
    for (int64_t index = 0; ready && !m_stop; ++index) {
        std::this_thread::sleep_until(start + period * index);
        if (!m_sink->socket)
            break;
        if (m_sink->queued > kMaxQueuedBytes)
            continue;
        if (av_frame_make_writable(frame) < 0)
            break;
        const int64_t tick = startTick + index;
        if (m_painter)
            m_painter(frame, tick);
        else
            DrawTestPicture(frame, m_channel, m_stream, tick);
        frame->pts = tick;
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
