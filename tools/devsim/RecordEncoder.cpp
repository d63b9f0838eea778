/*
 * Turns pieces of a simulated recording into an H.264 transport stream whose length is known
 * before a frame is encoded. PlannedBytes adds up a byte budget for each group of pictures; Encode
 * draws and encodes the same groups and fills each up to its budget with null packets, so both
 * arrive at the same total. This holds as long as GopSizes and the loop in Encode split the pieces
 * alike and the encoder keeps to the caps that GopBudget counts on. Frames are drawn from recorded
 * time, and EncodePicture uses the same drawing for single JPEG pictures of fixed size.
 */
#include "RecordEncoder.h"

#include "AvHandles.h"
#include "JpegPadding.h"
#include "FisheyePicture.h"
#include "TestPattern.h"

#include <QDebug>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <deque>
#include <memory>
#include <utility>

namespace {
constexpr int kTsPacket = 188;
constexpr int kIoBufferSize = 64 * 1024;
// The transport stream clock runs at 90 kHz, so a 40 ms frame lasts 3600 ticks.
constexpr int kPtsPerMs = 90;
// Time stamps start one second in, so that the transport stream's clock reference never goes below zero.
constexpr int64_t kPtsOrigin = 90000;
// Room per group of pictures above the encoder's cap: transport stream headers, PAT/PMT, PCR.
constexpr int kOverheadPercent = 12;
// A flat addition to the percentage, which alone would give little room to a group of very few
// frames.
constexpr int kGopSlackBytes = 4096;
constexpr char kQuality[] = "26";

const char* KindLabel(int kind)
{
    switch (kind) {
    case kRecordAlarm:
        return "ALM";
    case kRecordMotion:
        return "MOT";
    case kRecordSmart:
        return "SMT";
    default:
        return "REC";
    }
}

// Midnight of the day the time falls in, with no time zone applied. The double remainder keeps
// this right before 1970: -1 gives -86400000, not 0.
qint64 DayStartOf(qint64 ms)
{
    return ms - ((ms % 86400000LL) + 86400000LL) % 86400000LL;
}

// The picture follows from the segment and the time alone, so a moment looks the same whichever
// request it is encoded for. Two seconds after midnight is frame 50 of the day.
void DrawRecordedFrame(AVFrame* frame, const RecordSegment& segment, qint64 timeMs)
{
    const int64_t frameOfDay = (timeMs - DayStartOf(timeMs)) / RecordSchedule::kFrameMs;
    const int box = PatternBoxSize(frame->height);
    const double position = RecordSchedule::BoxPosition(frameOfDay, RecordSchedule::BoxMoves(segment));
    DrawPatternScene(frame, segment.channel, segment.stream, frameOfDay,
                     static_cast<int>(position * (frame->width - box)));
    DrawPatternLine(frame, 0,
                    QStringLiteral("CH%1 S%2 %3")
                        .arg(segment.channel, 2, 10, QLatin1Char('0'))
                        .arg(segment.stream)
                        .arg(QLatin1String(KindLabel(segment.kind)))
                        .toLatin1());
    DrawPatternLine(frame, 1,
                    NaiveToDateTime(timeMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1());
}

// The most bytes a group may take: its share of the capped rate, plus one full rate buffer that
// the encoder may spend on top. One second of the main stream gives 1500000 + 640000 bits, or
// 267500 bytes; with 12 percent and the slack that is 303696, rounded up to 1616 packets, 303808
// bytes.
qint64 GopBudget(int frames, const RecordEncoder::Settings& settings)
{
    // Widened before multiplying: 1500 frames at 1500000 bits would already overflow 32 bits.
    const qint64 bits =
        static_cast<qint64>(frames) * settings.maxRate / RecordSchedule::kFps + settings.bufferBits;
    const qint64 bytes = bits / 8 * (100 + kOverheadPercent) / 100 + kGopSlackBytes;
    // Whole packets, so that the padding can end exactly on the budget.
    return (bytes + kTsPacket - 1) / kTsPacket * kTsPacket;
}

// Frame counts of the groups of pictures, in order.
std::vector<int> GopSizes(const std::vector<RecordPiece>& pieces, bool keyOnly)
{
    std::vector<int> sizes;
    // Each piece starts a group of its own and its last group may be short: with groups of 50, a
    // piece of 120 frames gives 50, 50 and 20. The loop in Encode has to split in the same way.
    for (const RecordPiece& piece : pieces) {
        const qint64 frames = RecordEncoder::FrameCount(piece, keyOnly);
        const int step = keyOnly ? 1 : RecordEncoder::kGopFrames;
        for (qint64 done = 0; done < frames; done += step)
            sizes.push_back(static_cast<int>(std::min<qint64>(step, frames - done)));
    }
    return sizes;
}

// Counts what the muxer writes and hands it to the sink.
struct Output
{
    // Belongs to the caller of Encode and must be set before the first write.
    const RecordEncoder::Sink* sink = nullptr;
    qint64 written = 0;
    bool stopped = false;

    // Once the sink has refused, it is not called again and later writes fail at once. Only
    // accepted bytes are counted.
    bool Write(const char* data, int size)
    {
        if (stopped || !(*sink)(data, size)) {
            stopped = true;
            return false;
        }
        written += size;
        return true;
    }
    // The form libavformat wants for its output; the error code makes the muxer's write fail when
    // the sink has had enough.
    static int Callback(void* opaque, uint8_t* data, int size)
    {
        return static_cast<Output*>(opaque)->Write(reinterpret_cast<const char*>(data), size) ? size
                                                                                              : AVERROR_EXIT;
    }
    // Fills up with null packets, which a demuxer drops. Hits the target exactly only if the gap
    // is a multiple of 188; does nothing if the target is already reached.
    bool PadTo(qint64 target)
    {
        // Sync byte, then packet identifier 0x1FFF, which marks a null packet, then "payload
        // only".
        static const QByteArray null = [] {
            QByteArray packet(kTsPacket, static_cast<char>(0xFF));
            packet[0] = 0x47;
            packet[1] = 0x1F;
            packet[2] = static_cast<char>(0xFF);
            packet[3] = 0x10;
            return packet;
        }();
        // 12032 bytes at a time spare the sink many small calls; single packets fill the rest.
        static const QByteArray block = null.repeated(64);
        while (written < target) {
            const qint64 left = target - written;
            const QByteArray& chunk = left >= block.size() ? block : null;
            if (!Write(chunk.constData(), chunk.size()))
                return false;
        }
        return true;
    }
};

// Returns null if no H.264 encoder can be opened; otherwise the caller owns the context. Results
// of the private options are ignored, so an encoder other than libx264 that lacks them still
// opens.
AVCodecContext* OpenVideoEncoder(const RecordEncoder::Settings& settings, int width, int height)
{
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec)
        return nullptr;
    AVCodecContext* encoder = avcodec_alloc_context3(codec);
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = AVRational{1, RecordSchedule::kFps};
    encoder->framerate = AVRational{RecordSchedule::kFps, 1};
    encoder->gop_size = settings.keyOnly ? 1 : RecordEncoder::kGopFrames;
    // Without B-frames packets come out in the order of display, which lets Encode use one time
    // stamp for both pts and dts.
    encoder->max_b_frames = 0;
    // GopBudget is computed from these two caps, so they must be the same settings.
    encoder->rc_max_rate = settings.maxRate;
    encoder->rc_buffer_size = settings.bufferBits;
    av_opt_set(encoder->priv_data, "preset", "ultrafast", 0);
    // Makes the encoder hand out each picture without delay. A packet held back would be charged
    // to the next group's budget.
    av_opt_set(encoder->priv_data, "tune", "zerolatency", 0);
    av_opt_set(encoder->priv_data, "crf", kQuality, 0);
    // one thread per stream: x264 would otherwise slice every small picture over a thread per core,
    // whose hand-overs cost more than the encoding
    encoder->thread_count = 1;
    // key frames only where the groups of pictures begin, or the budgets would not hold
    av_opt_set(encoder->priv_data, "x264-params", "scenecut=0", 0);
    // Freeing also sets the pointer to null, so a failed opening returns null.
    if (avcodec_open2(encoder, codec, nullptr) < 0)
        avcodec_free_context(&encoder);
    return encoder;
}
} // namespace

// Stream 2 is the small picture; any other number gets the main one.
RecordEncoder::Settings RecordEncoder::ForStream(int stream, bool keyOnly)
{
    Settings settings;
    const bool main = stream != 2;
    settings.channelWidth = main ? 1280 : 640;
    settings.channelHeight = main ? 720 : 360;
    const int frameBits = main ? 640000 : 200000; // the most a key frame may take
    settings.bufferBits = frameBits;
    // With key frames only, the rate refills the whole buffer from one frame to the next, so each
    // frame may take the full frameBits.
    settings.maxRate = keyOnly ? frameBits * RecordSchedule::kFps : (main ? 1500000 : 500000);
    settings.keyOnly = keyOnly;
    return settings;
}

// A square picture with the height of the normal one, 720x720 or 360x360, under the same rate
// caps.
RecordEncoder::Settings RecordEncoder::ForFisheye(int stream, bool keyOnly)
{
    Settings settings = ForStream(stream, keyOnly);
    settings.channelWidth = settings.channelHeight;
    settings.fisheye = true;
    return settings;
}

// The first frame at or after the start of the piece, rounded up on a grid counted from the start
// of the segment. For a segment from 1000 and a piece from 1050, the offset 50 rounds up to 80 and
// the frame is at 1080.
qint64 RecordEncoder::FirstFrame(const RecordPiece& piece)
{
    // frames sit on the recording's 40 ms grid
    const qint64 from = std::max(piece.fromMs, piece.segment.beginMs);
    const qint64 offset = from - piece.segment.beginMs;
    return piece.segment.beginMs +
           (offset + RecordSchedule::kFrameMs - 1) / RecordSchedule::kFrameMs * RecordSchedule::kFrameMs;
}

// The end does not count: from 1080 to 1200 there are frames at 1080, 1120 and 1160. A piece that
// lies outside its segment gives 0.
qint64 RecordEncoder::FrameCount(const RecordPiece& piece, bool keyOnly)
{
    const qint64 first = FirstFrame(piece);
    const qint64 to = std::min(piece.toMs, piece.segment.endMs);
    const int step = keyOnly ? kKeyOnlyStepMs : RecordSchedule::kFrameMs;
    return first < to ? (to - first + step - 1) / step : 0;
}

std::vector<qint64> RecordEncoder::FrameTimes(const std::vector<RecordPiece>& pieces, bool keyOnly)
{
    std::vector<qint64> times;
    const int step = keyOnly ? kKeyOnlyStepMs : RecordSchedule::kFrameMs;
    for (const RecordPiece& piece : pieces) {
        const qint64 first = FirstFrame(piece);
        const qint64 count = FrameCount(piece, keyOnly);
        for (qint64 i = 0; i < count; ++i)
            times.push_back(first + i * step);
    }
    return times;
}

// Needs no encoding, so the length can be announced first. A successful Encode with the same
// pieces and settings returns this number.
qint64 RecordEncoder::PlannedBytes(const std::vector<RecordPiece>& pieces, const Settings& settings)
{
    qint64 total = 0;
    for (int frames : GopSizes(pieces, settings.keyOnly))
        total += GopBudget(frames, settings);
    return total;
}

// Returns the bytes written, or -1 on failure, by which time the sink may already have received
// part of the stream. originMs is the recorded time that gets the first time stamp, kPtsOrigin.
qint64 RecordEncoder::Encode(const std::vector<RecordPiece>& pieces, const Settings& settings,
                             qint64 originMs, const Sink& sink)
{
    std::unique_ptr<AVCodecContext, CodecDeleter> encoder(
        OpenVideoEncoder(settings, settings.channelWidth, settings.channelHeight));
    if (!encoder)
        return -1;
    // Declared before the muxer's guard and so destroyed after it, as the I/O context keeps a
    // pointer to it.
    Output output;
    output.sink = &sink;
    AVFormatContext* muxer = nullptr;
    if (avformat_alloc_output_context2(&muxer, nullptr, "mpegts", nullptr) < 0 || !muxer)
        return -1;
    // With custom I/O the context and its buffer are ours to free. The buffer is taken from pb
    // because libavformat may have replaced the one allocated below.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> muxerGuard(muxer, [](AVFormatContext* m) {
        if (m->pb) {
            av_freep(&m->pb->buffer);
            avio_context_free(&m->pb);
        }
        avformat_free_context(m);
    });
    auto* ioBuffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    muxer->pb = avio_alloc_context(ioBuffer, kIoBufferSize, 1, &output, nullptr, &Output::Callback, nullptr);
    muxer->flags |= AVFMT_FLAG_CUSTOM_IO;
    // the buffer goes out when full and at the end of every group of pictures, not after every frame,
    // which woke the socket's thread hundreds of times a second
    muxer->flush_packets = 0;
    AVStream* video = avformat_new_stream(muxer, nullptr);
    if (!muxer->pb || !video)
        return -1;
    avcodec_parameters_from_context(video->codecpar, encoder.get());
    video->time_base = AVRational{1, 90000};
    av_opt_set(muxer->priv_data, "mpegts_flags", "pat_pmt_at_frames", 0);
    av_opt_set(muxer->priv_data, "copyts", "1", 0); // time stamps exactly as given
    if (avformat_write_header(muxer, nullptr) < 0)
        return -1;

    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = settings.channelWidth;
    frame->height = settings.channelHeight;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return -1;
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    std::deque<std::pair<int64_t, qint64>> pending; // encoder pts → recorded time
    // Null for a normal picture, which the loop below uses to choose how to draw.
    const std::shared_ptr<const FisheyePicture> fisheye =
        settings.fisheye ? FisheyePicture::ForSize(settings.channelWidth) : nullptr;
    // Numbers the frames across all pieces, so the encoder sees a steady stream even where
    // recorded time jumps. The real times wait in pending.
    int64_t counter = 0;
    qint64 budget = 0;

    // Sends on all packets the encoder has ready; that it wants more input, or has ended, is no
    // error.
    auto drain = [&]() {
        while (avcodec_receive_packet(encoder.get(), packet.get()) == 0) {
            qint64 time = originMs;
            while (!pending.empty() && pending.front().first < packet->pts)
                pending.pop_front();
            if (!pending.empty() && pending.front().first == packet->pts)
                time = pending.front().second;
            // A frame 80 ms after the origin gets 80 * 90 + 90000 = 97200. Gaps between pieces
            // stay visible in these stamps.
            packet->pts = packet->dts = (time - originMs) * kPtsPerMs + kPtsOrigin;
            packet->duration = 90000 / RecordSchedule::kFps;
            packet->stream_index = video->index;
            const int rc = av_write_frame(muxer, packet.get());
            av_packet_unref(packet.get());
            if (rc < 0)
                return false;
        }
        return true;
    };

    const int step = settings.keyOnly ? 1 : kGopFrames;
    for (const RecordPiece& piece : pieces) {
        // One piece at a time, so that no group spans two segments.
        const std::vector<qint64> times = FrameTimes({piece}, settings.keyOnly);
        for (size_t first = 0; first < times.size(); first += step) {
            const size_t last = std::min(times.size(), first + step);
            for (size_t i = first; i < last; ++i) {
                // The encoder may still hold the buffer of the last frame; this gives a fresh one
                // in that case, so drawing does not alter it.
                if (av_frame_make_writable(frame.get()) < 0)
                    return -1;
                if (fisheye)
                    fisheye->Paint(frame.get(), (times[i] - DayStartOf(times[i])) / RecordSchedule::kFrameMs);
                else
                    DrawRecordedFrame(frame.get(), piece.segment, times[i]);
                frame->pts = counter;
                // A key frame is asked for at each group's start, because gop_size merely counts
                // frames and would drift after a short group.
                frame->pict_type = i == first ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
                pending.emplace_back(counter, times[i]);
                ++counter;
                if (avcodec_send_frame(encoder.get(), frame.get()) < 0 || !drain())
                    return -1;
            }
            budget += GopBudget(static_cast<int>(last - first), settings);
            // Must come before the checks: bytes still in the I/O buffer are not in written yet.
            avio_flush(muxer->pb);
            if (output.stopped)
                return -1;
            // Bytes already sent cannot be taken back, so the announced length is lost and
            // encoding ends.
            if (output.written > budget) {
                qWarning("devsim: a group of pictures took %lld bytes over its budget",
                         output.written - budget);
                return -1;
            }
            if (!output.PadTo(budget))
                return -1;
        }
    }
    // The last group has been padded, so written equals budget here. Any late packet or trailer
    // byte would trip the check below.
    avcodec_send_frame(encoder.get(), nullptr);
    if (!drain())
        return -1;
    av_write_trailer(muxer);
    avio_flush(muxer->pb);
    if (output.stopped || output.written > budget) {
        qWarning("devsim: the recording ran over its announced length");
        return -1;
    }
    if (!output.PadTo(budget))
        return -1;
    return output.written;
}

// Draws one moment of a segment as a JPEG in the main stream's size. Returns an empty array on
// failure, including a picture too large for kPictureBytes.
QByteArray RecordEncoder::EncodePicture(const RecordPictureInfo& picture, const RecordSegment& segment)
{
    const Settings settings = ForStream(1, true);
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!codec)
        return QByteArray();
    std::unique_ptr<AVCodecContext, CodecDeleter> encoder(avcodec_alloc_context3(codec));
    encoder->width = settings.channelWidth;
    encoder->height = settings.channelHeight;
    encoder->pix_fmt = AV_PIX_FMT_YUVJ420P;
    encoder->time_base = AVRational{1, RecordSchedule::kFps};
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    // Fixed quantiser 4 in libavcodec's lambda units; the flag above makes the encoder use it
    // instead of a bit rate.
    encoder->global_quality = FF_QP2LAMBDA * 4;
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0)
        return QByteArray();
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUVJ420P;
    frame->width = settings.channelWidth;
    frame->height = settings.channelHeight;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return QByteArray();
    // A copy, so that the label shows the picture's own kind, which may differ from the segment's.
    RecordSegment shown = segment;
    shown.kind = picture.kind;
    DrawRecordedFrame(frame.get(), shown, picture.timeMs);
    frame->pts = 0;
    frame->quality = encoder->global_quality;
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    QByteArray jpeg;
    if (avcodec_send_frame(encoder.get(), frame.get()) < 0)
        return jpeg;
    // The null frame ends the input, so the loop below receives everything.
    avcodec_send_frame(encoder.get(), nullptr);
    while (avcodec_receive_packet(encoder.get(), packet.get()) == 0) {
        jpeg.append(reinterpret_cast<const char*>(packet->data), packet->size);
        av_packet_unref(packet.get());
    }
    // All pictures end up with the same length, so it can be stated without encoding them.
    if (!PadJpeg(&jpeg, kPictureBytes)) {
        qWarning("devsim: a picture took %d bytes, more than the %d every picture has", jpeg.size(),
                 kPictureBytes);
        return QByteArray();
    }
    return jpeg;
}
