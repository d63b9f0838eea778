#include "MediaWriter.h"

#include "VAZavu/JXPlayerError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <climits>

namespace {
// A source clock that moves back, or forward by more than this, has jumped (a restarted encoder).
constexpr int64_t kMaxForwardJumpUs = 10 * 1000000;
constexpr int64_t kJumpStepUs = 40000;

const char* MuxerName(const QString& format)
{
    if (format == QLatin1String("mp4"))
        return "mp4";
    if (format == QLatin1String("avi"))
        return "avi";
    return "mpegts";
}
} // namespace

MediaWriter::~MediaWriter()
{
    Close();
}

int64_t MediaWriter::PacketTimeUs(AVFormatContext* input, const AVPacket* packet)
{
    const int64_t ts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    if (ts == AV_NOPTS_VALUE)
        return AV_NOPTS_VALUE;
    return av_rescale_q(ts, input->streams[packet->stream_index]->time_base, AV_TIME_BASE_Q);
}

int MediaWriter::Open(const QString& path, const QString& format, AVFormatContext* input, int videoIndex,
                      bool fragmented)
{
    Close();
    const QByteArray file = path.toUtf8();
    if (avformat_alloc_output_context2(&m_output, nullptr, MuxerName(format), file.constData()) < 0 ||
        !m_output)
        return JXPLAYER_ERR_WRITE;
    m_streamMap.assign(input->nb_streams, -1);
    bool audioTaken = false;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters* par = input->streams[i]->codecpar;
        const bool video = int(i) == videoIndex;
        const bool audio = !video && !audioTaken && par->codec_type == AVMEDIA_TYPE_AUDIO &&
                           avformat_query_codec(m_output->oformat, par->codec_id, FF_COMPLIANCE_NORMAL) == 1;
        if (!video && !audio)
            continue;
        AVStream* out = avformat_new_stream(m_output, nullptr);
        if (!out || avcodec_parameters_copy(out->codecpar, par) < 0) {
            Close();
            return JXPLAYER_ERR_WRITE;
        }
        out->codecpar->codec_tag = 0;
        out->time_base = input->streams[i]->time_base;
        // AVI counts frames: a clock of 90 kHz would make it write thousands of empty frames per picture
        const AVRational rate = av_guess_frame_rate(input, input->streams[i], nullptr);
        if (video && format == QLatin1String("avi") && rate.num > 0 && rate.den > 0 && av_q2d(rate) < 1000)
            out->time_base = av_inv_q(rate);
        m_streamMap[i] = out->index;
        audioTaken = audioTaken || audio;
    }
    m_lastDts.assign(m_output->nb_streams, INT64_MIN);
    if (avio_open(&m_output->pb, file.constData(), AVIO_FLAG_WRITE) < 0) {
        avformat_free_context(m_output);
        m_output = nullptr;
        return JXPLAYER_ERR_WRITE;
    }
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
    m_offsetUs = 0;
    m_lastUs = INT64_MIN;
    return JXPLAYER_OK;
}

int MediaWriter::Write(AVFormatContext* input, AVPacket* packet)
{
    if (!m_output)
        return JXPLAYER_ERR_STATE;
    if (packet->stream_index < 0 || packet->stream_index >= int(m_streamMap.size()))
        return JXPLAYER_OK;
    const int outIndex = m_streamMap[packet->stream_index];
    const int64_t sourceUs = PacketTimeUs(input, packet);
    if (outIndex < 0 || sourceUs == AV_NOPTS_VALUE)
        return JXPLAYER_OK;
    int64_t us = sourceUs + m_offsetUs;
    if (m_lastUs != INT64_MIN &&
        (us < m_lastUs - kMaxForwardJumpUs / 10 || us > m_lastUs + kMaxForwardJumpUs)) {
        m_offsetUs += m_lastUs + kJumpStepUs - us;
        us = m_lastUs + kJumpStepUs;
    }
    if (m_originUs == INT64_MIN)
        m_originUs = us;
    if (us < m_originUs)
        return JXPLAYER_OK; // older than the first key frame of the file
    m_lastUs = std::max(m_lastUs, us);

    AVStream* inStream = input->streams[packet->stream_index];
    AVStream* outStream = m_output->streams[outIndex];
    const int64_t shift = av_rescale_q(m_offsetUs - m_originUs, AV_TIME_BASE_Q, inStream->time_base);
    AVPacket* copy = av_packet_clone(packet);
    if (!copy)
        return JXPLAYER_ERR_WRITE;
    if (copy->dts != AV_NOPTS_VALUE)
        copy->dts += shift;
    if (copy->pts != AV_NOPTS_VALUE)
        copy->pts += shift;
    av_packet_rescale_ts(copy, inStream->time_base, outStream->time_base);
    if (copy->dts == AV_NOPTS_VALUE)
        copy->dts = copy->pts;
    int64_t& last = m_lastDts[outIndex];
    if (last != INT64_MIN && copy->dts <= last)
        copy->dts = last + 1;
    if (copy->pts != AV_NOPTS_VALUE && copy->pts < copy->dts)
        copy->pts = copy->dts;
    last = copy->dts;
    copy->stream_index = outIndex;
    copy->pos = -1;
    const int rc = av_interleaved_write_frame(m_output, copy);
    av_packet_free(&copy);
    return rc < 0 ? JXPLAYER_ERR_WRITE : JXPLAYER_OK;
}

void MediaWriter::Close()
{
    if (!m_output)
        return;
    av_write_trailer(m_output);
    avio_closep(&m_output->pb);
    avformat_free_context(m_output);
    m_output = nullptr;
}

int64_t MediaWriter::BytesWritten() const
{
    return m_output && m_output->pb ? avio_tell(m_output->pb) : 0;
}
