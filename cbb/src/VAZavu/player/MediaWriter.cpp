/*
 * Saves packets of an open FFmpeg input to an MP4, AVI or MPEG-TS file, copying the video as it is
 * and turning sound into AAC where the container cannot hold it. Open maps input streams to output
 * streams; Write then moves packet times so that the file starts near zero and source clock jumps
 * are bridged, and passes the result to WriteOut, which keeps decode times rising. FileTimeUs does
 * the same time calculation without changing anything. Close drains the sound encoder and finishes
 * the file. The stream indexes given to Write must be those of the input given to Open.
 */
#include "MediaWriter.h"

#include "AudioTranscoder.h"

#include "VAZavu/JXPlayerError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
// A source clock that moves back, or forward by more than this, has jumped (a restarted encoder).
constexpr int64_t kMaxForwardJumpUs = 10 * 1000000;
// Distance, 40 ms, put between the latest time before a jump and the first packet after it.
constexpr int64_t kJumpStepUs = 40000;
// How far a stream's times may go back without a jump: presentation times of reordered pictures (B-frames)
// a second at most; decode times only by the jitter of a sender's clock reports. A sender that restarts its
// stream for every client that joins (a shared RTSP pipeline) goes back to its start each time, however
// little it had run.
constexpr int64_t kMaxPresentationBackUs = 1000000;
constexpr int64_t kMaxDecodeBackUs = 100000;

const char* MuxerName(const QString& format)
{
    if (format == QLatin1String("mp4"))
        return "mp4";
    if (format == QLatin1String("avi"))
        return "avi";
    // Any other name, an empty one included, means MPEG-TS.
    return "mpegts";
}
// Whether the container holds the codec as it is. MPEG-TS cannot be asked (FFmpeg answers "unknown"): it
// holds the usual broadcast sound codecs.
bool Holds(const AVOutputFormat* container, AVCodecID codec)
{
    const int answer = avformat_query_codec(container, codec, FF_COMPLIANCE_NORMAL);
    // A negative answer means unknown. For containers other than MPEG-TS it counts as no, which
    // sends the sound to the AAC encoder.
    if (answer >= 0 || std::strcmp(container->name, "mpegts") != 0)
        return answer == 1;
    return codec == AV_CODEC_ID_AAC || codec == AV_CODEC_ID_MP2 || codec == AV_CODEC_ID_MP3 ||
           codec == AV_CODEC_ID_AC3;
}
} // namespace

MediaWriter::MediaWriter() = default;

MediaWriter::~MediaWriter()
{
    Close();
}

int64_t MediaWriter::PacketTimeUs(AVFormatContext* input, const AVPacket* packet)
{
    // Packets arrive in decode order, so decode time rises steadily where presentation time goes
    // back and forth with B-frames. With a 1/90000 time base, 180000 becomes 2000000 us.
    const int64_t ts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    if (ts == AV_NOPTS_VALUE)
        return AV_NOPTS_VALUE;
    return av_rescale_q(ts, input->streams[packet->stream_index]->time_base, AV_TIME_BASE_Q);
}

int MediaWriter::Open(const QString& path, const QString& format, AVFormatContext* input, int videoIndex,
                      bool fragmented)
{
    Close();
    // Close returns early when no output is open, so a transcoder left by an Open that failed late
    // is dropped here.
    m_transcoder.reset();
    m_transcodedInput = -1;
    const QByteArray file = path.toUtf8();
    if (avformat_alloc_output_context2(&m_output, nullptr, MuxerName(format), file.constData()) < 0 ||
        !m_output)
        return JXPLAYER_ERR_WRITE;
    // -1 marks an input stream that is not written; Write passes over its packets.
    m_streamMap.assign(input->nb_streams, -1);
    bool audioTaken = false;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters* par = input->streams[i]->codecpar;
        const bool video = int(i) == videoIndex;
        // One sound stream at most is taken: the first that can be copied or encoded. If the
        // encoder does not open for one, a later sound stream still gets its chance.
        const bool audio = !video && !audioTaken && par->codec_type == AVMEDIA_TYPE_AUDIO &&
                           Holds(m_output->oformat, par->codec_id);
        if (!video && !audio && !audioTaken && par->codec_type == AVMEDIA_TYPE_AUDIO &&
            Holds(m_output->oformat, AV_CODEC_ID_AAC)) {
            // sound the container cannot hold as it is goes in as AAC
            auto transcoder = std::make_unique<AudioTranscoder>();
            // Containers with the global header flag, such as MP4, keep the codec setup in the
            // file header, so the encoder must be told before it opens.
            if (transcoder->Open(input->streams[i], (m_output->oformat->flags & AVFMT_GLOBALHEADER) != 0)) {
                AVStream* out = avformat_new_stream(m_output, nullptr);
                if (!out || !transcoder->Attach(out)) {
                    Close();
                    return JXPLAYER_ERR_WRITE;
                }
                m_transcoder = std::move(transcoder);
                m_transcodedInput = int(i);
                m_streamMap[i] = out->index;
                audioTaken = true;
                continue;
            }
        }
        if (!video && !audio)
            continue;
        AVStream* out = avformat_new_stream(m_output, nullptr);
        if (!out || avcodec_parameters_copy(out->codecpar, par) < 0) {
            Close();
            return JXPLAYER_ERR_WRITE;
        }
        // The tag belongs to the source container and may be invalid in this one; 0 lets the muxer
        // choose its own.
        out->codecpar->codec_tag = 0;
        // AVI's table of FourCCs names none for H.265: without one, players take the pictures for raw video
        if (format == QLatin1String("avi") && par->codec_id == AV_CODEC_ID_HEVC)
            out->codecpar->codec_tag = MKTAG('H', 'E', 'V', 'C');
        // Only a proposal: avformat_write_header may replace it, which is why Write reads the
        // output time base afresh for each packet.
        out->time_base = input->streams[i]->time_base;
        // AVI counts frames: a clock of 90 kHz would make it write thousands of empty frames per picture
        const AVRational rate = av_guess_frame_rate(input, input->streams[i], nullptr);
        if (video && format == QLatin1String("avi") && rate.num > 0 && rate.den > 0 && av_q2d(rate) < 1000)
            out->time_base = av_inv_q(rate);
        m_streamMap[i] = out->index;
        audioTaken = audioTaken || audio;
    }
    // Indexed by output stream, unlike m_offsetUs and m_lastUs, which go by input stream.
    // INT64_MIN means nothing written yet.
    m_lastDts.assign(m_output->nb_streams, INT64_MIN);
    if (avio_open(&m_output->pb, file.constData(), AVIO_FLAG_WRITE) < 0) {
        // Freed here and not through Close, which would write a trailer to a file that has no
        // header.
        avformat_free_context(m_output);
        m_output = nullptr;
        return JXPLAYER_ERR_WRITE;
    }
    // A plain MP4 gets its index with the trailer, so one cut short cannot be played. Fragments
    // begun at key frames keep what was completed readable.
    AVDictionary* options = nullptr;
    if (format == QLatin1String("mp4") && fragmented)
        av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    const int rc = avformat_write_header(m_output, &options);
    av_dict_free(&options);
    if (rc < 0) {
        avio_closep(&m_output->pb);
        avformat_free_context(m_output);
        m_output = nullptr;
        return JXPLAYER_ERR_WRITE;
    }
    m_originUs = INT64_MIN;
    m_offsetUs.assign(input->nb_streams, 0);
    m_lastUs.assign(input->nb_streams, INT64_MIN);
    return JXPLAYER_OK;
}

int MediaWriter::Write(AVFormatContext* input, AVPacket* packet)
{
    if (!m_output)
        return JXPLAYER_ERR_STATE;
    // A stream that turned up after Open has no place in the file; its packets are skipped without
    // an error.
    if (packet->stream_index < 0 || packet->stream_index >= int(m_streamMap.size()))
        return JXPLAYER_OK;
    const int outIndex = m_streamMap[packet->stream_index];
    const int64_t sourceUs = PacketTimeUs(input, packet);
    if (outIndex < 0 || sourceUs == AV_NOPTS_VALUE)
        return JXPLAYER_OK;
    // References, so that a correction found for one packet stays in force for the following ones
    // of the stream.
    int64_t& offsetUs = m_offsetUs[packet->stream_index];
    int64_t& lastUs = m_lastUs[packet->stream_index];
    const int64_t us = Continued(packet, sourceUs, &offsetUs);
    // The first packet accepted, of whichever mapped stream, becomes time zero for all streams,
    // which keeps sound and picture aligned.
    if (m_originUs == INT64_MIN)
        m_originUs = us;
    if (us < m_originUs)
        return JXPLAYER_OK; // older than the first key frame of the file
    // Keeps the highest time, so that a series of small permitted steps back is still measured
    // from the top and cannot drift back unnoticed.
    lastUs = std::max(lastUs, us);

    if (packet->stream_index == m_transcodedInput && m_transcoder) {
        // The transcoder gets the time in the file separately, because the packet itself still
        // carries source times.
        const int rc = m_transcoder->Push(packet, us - m_originUs, [this, outIndex](AVPacket* encoded) {
            return WriteOut(encoded, outIndex);
        });
        return rc < 0 ? JXPLAYER_ERR_WRITE : JXPLAYER_OK;
    }
    AVStream* inStream = input->streams[packet->stream_index];
    AVStream* outStream = m_output->streams[outIndex];
    // With the origin at 5000000 us, no offset and a 1/90000 time base the shift is -450000: a
    // packet stamped 459000 (5.1 s) is written at 9000 (0.1 s). Decode and presentation times move
    // alike, so their distance stays.
    const int64_t shift = av_rescale_q(offsetUs - m_originUs, AV_TIME_BASE_Q, inStream->time_base);
    // The clone shares the data but has its own times, so the caller's packet is left unchanged.
    AVPacket* copy = av_packet_clone(packet);
    if (!copy)
        return JXPLAYER_ERR_WRITE;
    if (copy->dts != AV_NOPTS_VALUE)
        copy->dts += shift;
    if (copy->pts != AV_NOPTS_VALUE)
        copy->pts += shift;
    av_packet_rescale_ts(copy, inStream->time_base, outStream->time_base);
    const int rc = WriteOut(copy, outIndex);
    av_packet_free(&copy);
    return rc < 0 ? JXPLAYER_ERR_WRITE : JXPLAYER_OK;
}

// Joins a jumped clock to the stream's earlier times. With last at 10000000 and offset 0, a decode
// time of 200000 lies too far back: the offset becomes 9840000 and the packet gets 10040000; the
// next one, at 240000, gets 10080000. A step back of 50000 is left alone.
int64_t MediaWriter::Continued(const AVPacket* packet, int64_t sourceUs, int64_t* offsetUs) const
{
    const int stream = packet->stream_index;
    int64_t offset = m_offsetUs[stream];
    const int64_t last = m_lastUs[stream];
    int64_t us = sourceUs + offset;
    const int64_t maxBack = packet->dts != AV_NOPTS_VALUE ? kMaxDecodeBackUs : kMaxPresentationBackUs;
    // The first packet of a stream has nothing to be compared with, so it cannot count as a jump.
    if (last != INT64_MIN && (us < last - maxBack || us > last + kMaxForwardJumpUs)) {
        offset += last + kJumpStepUs - us;
        us = last + kJumpStepUs;
    }
    if (offsetUs)
        *offsetUs = offset;
    return us;
}

// Time the packet has in the file, in microseconds from its start. It is negative for a packet
// older than the origin, which Write would skip, and AV_NOPTS_VALUE before the first packet is
// written.
int64_t MediaWriter::FileTimeUs(AVFormatContext* input, const AVPacket* packet) const
{
    if (!m_output || m_originUs == INT64_MIN || packet->stream_index < 0 ||
        packet->stream_index >= int(m_offsetUs.size()))
        return AV_NOPTS_VALUE;
    const int64_t sourceUs = PacketTimeUs(input, packet);
    if (sourceUs == AV_NOPTS_VALUE)
        return AV_NOPTS_VALUE;
    return Continued(packet, sourceUs, nullptr) - m_originUs;
}

int MediaWriter::WriteOut(AVPacket* packet, int outIndex)
{
    if (packet->dts == AV_NOPTS_VALUE)
        packet->dts = packet->pts;
    int64_t& last = m_lastDts[outIndex];
    // Muxers refuse decode times that do not rise. After 900, another 900 becomes 901, and a
    // presentation time of 900 is then raised to 901 too, since a picture cannot be shown before
    // it is decoded.
    if (last != INT64_MIN && packet->dts <= last)
        packet->dts = last + 1;
    if (packet->pts != AV_NOPTS_VALUE && packet->pts < packet->dts)
        packet->pts = packet->dts;
    last = packet->dts;
    packet->stream_index = outIndex;
    // The byte position in the source means nothing in the new file; -1 says unknown.
    packet->pos = -1;
    // Holds packets back to order them by time across streams, and takes over the packet's data
    // reference even on failure.
    return av_interleaved_write_frame(m_output, packet);
}

void MediaWriter::Close()
{
    if (!m_output)
        return;
    // Must come before the trailer: the encoder still holds the last sound, and flushing it writes
    // packets to the open output.
    if (m_transcoder && m_transcodedInput >= 0 && m_transcodedInput < int(m_streamMap.size())) {
        const int outIndex = m_streamMap[m_transcodedInput];
        m_transcoder->Flush([this, outIndex](AVPacket* encoded) { return WriteOut(encoded, outIndex); });
    }
    m_transcoder.reset();
    m_transcodedInput = -1;
    // Writes out packets still waiting to be interleaved, then the container's closing data, so
    // the file may be closed only afterwards.
    av_write_trailer(m_output);
    avio_closep(&m_output->pb);
    avformat_free_context(m_output);
    m_output = nullptr;
}

int64_t MediaWriter::BytesWritten() const
{
    // Position in the output, including bytes still buffered; packets waiting to be interleaved
    // are not counted yet.
    return m_output && m_output->pb ? avio_tell(m_output->pb) : 0;
}
