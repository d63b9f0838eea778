/*
 * Encodes a moving picture to H.264 in MPEG-TS on a thread of its own and hands it to the sockets
 * of the clients that watch the same stream. LiveStreamer::Start gets the shared LiveSource from a
 * registry and attaches the client's Sink; Stop detaches it and lets go of the source.
 * LiveSource::Run paints, encodes and muxes; the muxer's bytes come back through CollectPacket
 * into m_frameBytes, and Publish queues them to the sockets. m_mutex guards the sinks and the held
 * pictures, g_sourcesMutex the registry.
 */
#include "LiveStreamer.h"

#include "SmartScene.h"
#include "TestPattern.h"

#include <QDateTime>
#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

// Shared by the LiveStreamer, the socket's bytesWritten handler and the encoder thread. The two
// flags are changed under the source's m_mutex; queued is atomic because the handler lowers it
// without that lock.
struct LiveStreamer::Sink
{
    QPointer<QTcpSocket> socket;
    std::atomic<qint64> queued{0};
    // Set while the client has missed pictures (new, device away, too slow): it goes on from a key frame.
    bool fromHeldKey = true; // the held group of pictures first
    bool toNextKey = false;  // the next key frame
};

// The shared encoder of one channel and stream.
class LiveSource
{
public:
    LiveSource(int channel, int stream, int width, int height, LiveStreamer::Painter painter,
               LiveStreamer::Online online);
    ~LiveSource();
    LiveSource(const LiveSource&) = delete;
    LiveSource& operator=(const LiveSource&) = delete;

    static std::shared_ptr<LiveSource> Acquire(const void* owner, int channel, int stream, int width, int height,
                                               const LiveStreamer::Painter& painter,
                                               const LiveStreamer::Online& online);
    void Attach(const std::shared_ptr<LiveStreamer::Sink>& sink);
    void Detach(const std::shared_ptr<LiveStreamer::Sink>& sink);
    // The muxer's output of the picture being written (encoder thread).
    void Collect(const uint8_t* data, int size) { m_frameBytes.append(reinterpret_cast<const char*>(data), size); }

private:
    void Run();
    // Hands the transport stream of one picture to every client (encoder thread).
    void Publish(bool key);

    int m_channel;
    int m_stream;
    int m_width;
    int m_height;
    LiveStreamer::Painter m_painter;
    LiveStreamer::Online m_online;
    // Used by the encoder thread alone, so it needs no lock.
    QByteArray m_frameBytes;
    std::mutex m_mutex; // sinks and the held pictures
    std::vector<std::shared_ptr<LiveStreamer::Sink>> m_sinks;
    std::vector<QByteArray> m_held; // from the last key frame on
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

namespace {
constexpr int kIoBufferSize = 64 * 1024;

// The size is part of the key, so one channel and stream asked for in two sizes runs two encoders.
// The owner is compared as an address and not dereferenced.
struct SourceKey
{
    const void* owner;
    int channel;
    int stream;
    int width;
    int height;
    bool operator<(const SourceKey& other) const
    {
        return std::tie(owner, channel, stream, width, height) <
               std::tie(other.owner, other.channel, other.stream, other.width, other.height);
    }
};

std::mutex g_sourcesMutex;
// Weak references: the registry finds a running encoder but does not keep it alive.
std::map<SourceKey, std::weak_ptr<LiveSource>> g_sources;

// Runs on the encoder thread, so the write is queued to the event loop of the socket's own thread.
// A blocking call could deadlock with Stop, which may wait for the encoder thread. Bytes count as
// queued from here on, so chunks still waiting in the event loop count towards kMaxQueuedBytes
// too.
void Write(const std::shared_ptr<LiveStreamer::Sink>& sink, const QByteArray& chunk)
{
    sink->queued += chunk.size();
    QPointer<QTcpSocket> socket = sink->socket;
    if (!socket)
        return;
    QMetaObject::invokeMethod(
        socket.data(),
        [socket, chunk] {
            // Checked again when the call runs, since the socket may have gone in the meantime.
            if (socket)
                socket->write(chunk);
        },
        Qt::QueuedConnection);
}

// The muxer's write callback; opaque is the LiveSource that Run gives to avio_alloc_context.
// Returning size reports all bytes as taken.
int CollectPacket(void* opaque, uint8_t* data, int size)
{
    static_cast<LiveSource*>(opaque)->Collect(data, size);
    return size;
}
} // namespace

void LiveStreamer::DrawTestPicture(AVFrame* frame, int channel, int stream, int64_t tick)
{
    // the person that the smart metadata describe is the pattern's box, the vehicle comes on top
    DrawPatternScene(frame, channel, stream, tick,
                     SmartScene::PersonBox(frame->width, frame->height, tick).left());
    SmartScene::DrawVehicle(frame, tick);
    // The text goes on last, over the scene: channel 3, stream 1 reads "CH03 S1".
    DrawPatternLine(frame, 0,
                    QStringLiteral("CH%1 S%2").arg(channel, 2, 10, QLatin1Char('0')).arg(stream).toLatin1());
    DrawPatternLine(frame, 1,
                    QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1());
}

LiveStreamer::LiveStreamer(QTcpSocket* socket, const void* owner, int channel, int stream, int width,
                           int height, Painter painter, Online online)
    : m_owner(owner), m_channel(channel), m_stream(stream), m_width(width), m_height(height),
      m_painter(std::move(painter)), m_online(std::move(online)), m_sink(std::make_shared<Sink>())
{
    m_sink->socket = socket;
    // Held weakly, so a socket that outlasts the LiveStreamer neither keeps the sink alive nor
    // touches a dead one.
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
    if (m_source)
        return;
    m_source = LiveSource::Acquire(m_owner, m_channel, m_stream, m_width, m_height, m_painter, m_online);
    m_source->Attach(m_sink);
}

void LiveStreamer::Stop()
{
    if (!m_source)
        return;
    // Publish takes the same lock as Detach, so after this call no new picture is queued for the
    // sink. Releasing the last reference then blocks until the encoder thread has ended.
    m_source->Detach(m_sink);
    // the last client of a stream ends its encoder
    m_source.reset();
}

std::shared_ptr<LiveSource> LiveSource::Acquire(const void* owner, int channel, int stream, int width,
                                                int height, const LiveStreamer::Painter& painter,
                                                const LiveStreamer::Online& online)
{
    // Looking up and creating under one lock keeps two callers from starting two encoders for one
    // key. A source that already runs keeps the painter and online check it was made with; the
    // ones passed here serve a new source.
    std::lock_guard<std::mutex> lock(g_sourcesMutex);
    for (auto it = g_sources.begin(); it != g_sources.end();) {
        if (it->second.expired())
            it = g_sources.erase(it);
        else
            ++it;
    }
    std::weak_ptr<LiveSource>& slot = g_sources[SourceKey{owner, channel, stream, width, height}];
    std::shared_ptr<LiveSource> source = slot.lock();
    if (!source) {
        source = std::make_shared<LiveSource>(channel, stream, width, height, painter, online);
        slot = source;
    }
    return source;
}

LiveSource::LiveSource(int channel, int stream, int width, int height, LiveStreamer::Painter painter,
                       LiveStreamer::Online online)
    : m_channel(channel), m_stream(stream), m_width(width), m_height(height), m_painter(std::move(painter)),
      m_online(std::move(online))
{
    // Started in the body, when the members that Run reads are initialised.
    m_thread = std::thread([this] { Run(); });
}

LiveSource::~LiveSource()
{
    // Run looks at the flag once per picture, so the join can take about one picture period. The
    // thread uses this object's members and has to end before they are destroyed.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void LiveSource::Attach(const std::shared_ptr<LiveStreamer::Sink>& sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set again here because a sink can come back through Stop and Start. Nothing is sent yet: the
    // next Publish delivers the held pictures.
    sink->fromHeldKey = true;
    m_sinks.push_back(sink);
}

void LiveSource::Detach(const std::shared_ptr<LiveStreamer::Sink>& sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sinks.erase(std::remove(m_sinks.begin(), m_sinks.end(), sink), m_sinks.end());
}

void LiveSource::Publish(bool key)
{
    // The buffer is emptied even if the chunk goes to nobody, so that its bytes do not run into
    // the next picture.
    const QByteArray chunk = m_frameBytes;
    m_frameBytes.clear();
    if (chunk.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (key)
        m_held.clear();
    if (m_held.empty() && !key)
        return; // nothing decodable before the first key frame
    m_held.push_back(chunk);
    // Asked once per picture, so the sinks all get the same answer. It runs under m_mutex: an
    // online check that called Attach or Detach would deadlock. The held pictures stay current
    // while the device is away.
    const bool online = !m_online || m_online();
    for (const auto& sink : m_sinks) {
        if (!online) {
            // a device off the network sends nothing; back on it, its clients go on from the key frame
            sink->fromHeldKey = true;
            continue;
        }
        // 4 MiB is roughly 22 seconds of the 1.5 Mbit/s stream. Later pictures build on earlier
        // ones, so after a gap the sink has to wait for a key frame.
        if (sink->queued > LiveStreamer::kMaxQueuedBytes) {
            sink->toNextKey = true;
            continue;
        }
        // m_held already ends with the current chunk, so that is not written a second time. A
        // client that joins at the 30th picture of a group gets 30 chunks at once and then one per
        // picture.
        if (sink->fromHeldKey) {
            sink->fromHeldKey = false;
            sink->toNextKey = false;
            for (const QByteArray& held : m_held)
                Write(sink, held);
            continue;
        }
        if (sink->toNextKey && !key)
            continue;
        sink->toNextKey = false;
        Write(sink, chunk);
    }
}

void LiveSource::Run()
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
    encoder->time_base = AVRational{1, LiveStreamer::kFps};
    encoder->framerate = AVRational{LiveStreamer::kFps, 1};
    encoder->gop_size = LiveStreamer::kGopFrames;
    // Without B-frames the pictures leave the encoder in the order they went in and need not wait
    // for later ones.
    encoder->max_b_frames = 0;
    encoder->bit_rate = m_stream == 1 ? 1500000 : 400000;
    av_opt_set(encoder->priv_data, "preset", "ultrafast", 0);
    av_opt_set(encoder->priv_data, "tune", "zerolatency", 0);
    // one thread per stream: x264 would otherwise slice every small picture over a thread per core,
    // whose hand-overs cost more than the encoding
    encoder->thread_count = 1;
    AVFormatContext* muxer = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    uint8_t* ioBuffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    AVIOContext* io = avio_alloc_context(ioBuffer, kIoBufferSize, 1, this, nullptr, &CollectPacket, nullptr);
    bool ready = avcodec_open2(encoder, codec, nullptr) >= 0 &&
                 avformat_alloc_output_context2(&muxer, nullptr, "mpegts", nullptr) >= 0;
    AVStream* video = ready ? avformat_new_stream(muxer, nullptr) : nullptr;
    if (video) {
        avcodec_parameters_from_context(video->codecpar, encoder);
        video->time_base = encoder->time_base;
        muxer->pb = io;
        muxer->flags |= AVFMT_FLAG_CUSTOM_IO;
        // every picture starts with the tables, so a client can begin at any key frame
        av_opt_set(muxer->priv_data, "mpegts_flags", "pat_pmt_at_frames", 0);
        ready = avformat_write_header(muxer, nullptr) >= 0;
        avio_flush(io);
        m_frameBytes.clear(); // the tables come again with the first picture
    }
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = m_width;
    frame->height = m_height;
    // A failed set-up skips the loop and goes straight to the freeing at the end.
    ready = ready && video && av_frame_get_buffer(frame, 0) >= 0;

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const int64_t startTick = SmartScene::NowTick();
    const auto period = std::chrono::microseconds(1000000 / LiveStreamer::kFps);
    for (int64_t index = 0; ready && !m_stop; ++index) {
        // Due times are counted from start, so delays do not add up: the period is 40000
        // microseconds and picture 100 is due after 4 seconds. After a delay the loop catches up
        // without sleeping.
        std::this_thread::sleep_until(start + period * index);
        // The encoder may still refer to the last picture's buffer; the frame then gets a new one
        // instead of being painted over.
        if (av_frame_make_writable(frame) < 0)
            break;
        const int64_t tick = startTick + index;
        if (m_painter)
            m_painter(frame, tick);
        else
            LiveStreamer::DrawTestPicture(frame, m_channel, m_stream, tick);
        frame->pts = tick;
        if (avcodec_send_frame(encoder, frame) < 0)
            break;
        while (avcodec_receive_packet(encoder, packet) == 0) {
            const bool key = packet->flags & AV_PKT_FLAG_KEY;
            // The MPEG-TS muxer sets a time base of 1/90000 when it writes the header, so one tick
            // of 1/25 second becomes 3600 units.
            av_packet_rescale_ts(packet, encoder->time_base, video->time_base);
            packet->stream_index = video->index;
            const int written = av_write_frame(muxer, packet);
            av_packet_unref(packet);
            if (written < 0)
                ready = false;
            // Pushes the rest of the picture out of the I/O buffer into m_frameBytes, so that
            // Publish gets it whole.
            avio_flush(io);
            Publish(key);
        }
    }
    if (muxer)
        avformat_free_context(muxer);
    // Freeing the muxer leaves a custom I/O context alone. Its buffer is freed through io->buffer,
    // because libavformat may have replaced the one allocated above.
    av_freep(&io->buffer);
    avio_context_free(&io);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&encoder);
}
