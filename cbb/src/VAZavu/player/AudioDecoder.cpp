/*
 * Turns compressed audio packets into interleaved 16-bit stereo PCM through FFmpeg's decoder and
 * resampler. Open sets up the codec and one frame that is reused; Decode sends a packet, takes out
 * the frames it yields and appends their converted samples. The resampler is built from the first
 * decoded frame and kept for later packets.
 */
#include "AudioDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

AudioDecoder::~AudioDecoder()
{
    swr_free(&m_resampler);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_codec);
}

bool AudioDecoder::Open(const AVStream* stream)
{
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return false;
    m_codec = avcodec_alloc_context3(decoder);
    if (!m_codec || avcodec_parameters_to_context(m_codec, stream->codecpar) < 0 ||
        avcodec_open2(m_codec, decoder, nullptr) < 0) {
        // This also sets m_codec to null, so Decode after a failed codec set-up returns empty
        // data.
        avcodec_free_context(&m_codec);
        return false;
    }
    m_frame = av_frame_alloc();
    return m_frame != nullptr;
}

QByteArray AudioDecoder::Decode(const AVPacket* packet)
{
    if (!m_codec || avcodec_send_packet(m_codec, packet) < 0)
        return QByteArray();
    QByteArray pcm;
    while (avcodec_receive_frame(m_codec, m_frame) == 0) {
        if (!m_resampler) {
            AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
            if (swr_alloc_set_opts2(&m_resampler, &out, AV_SAMPLE_FMT_S16, kSampleRate, &m_frame->ch_layout,
                                    AVSampleFormat(m_frame->format), m_frame->sample_rate, 0, nullptr) < 0 ||
                swr_init(m_resampler) < 0) {
                swr_free(&m_resampler);
                av_frame_unref(m_frame);
                return pcm;
            }
        }
        // An upper bound that includes samples the resampler still holds; the buffer is grown to
        // it first and cut to the real count afterwards.
        const int capacity = swr_get_out_samples(m_resampler, m_frame->nb_samples);
        if (capacity > 0) {
            const int offset = pcm.size();
            pcm.resize(offset + capacity * kChannels * 2);
            // Taken after the resize, which may move the data.
            uint8_t* out = reinterpret_cast<uint8_t*>(pcm.data() + offset);
            const int samples =
                swr_convert(m_resampler, &out, capacity, const_cast<const uint8_t**>(m_frame->extended_data),
                            m_frame->nb_samples);
            // 960 converted samples keep 960 * 2 * 2 = 3840 bytes; a negative result counts as 0,
            // which leaves just the earlier PCM.
            pcm.resize(offset + std::max(0, samples) * kChannels * 2);
        }
        av_frame_unref(m_frame);
    }
    return pcm;
}
