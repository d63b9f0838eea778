/*
 * Re-encodes one audio stream as AAC. The order is Open, Attach, Push for each packet, then Flush
 * once at the end. Push decodes and converts into a fifo, Drain cuts the fifo into frames of the
 * encoder's size, and Encode hands the finished packets to the sink. Time is a running sample
 * count, set by the first decoded sound and advanced by whole frames, so later start times have no
 * effect. The output stream is borrowed and must outlive the last Push or Flush.
 */
#include "AudioTranscoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

namespace {
// Enough for speech-band sound (G.711 is 8 kHz); wider sound gets more per channel.
constexpr int64_t kNarrowBitRate = 32000;
constexpr int64_t kWideBitRatePerChannel = 64000;
constexpr int kNarrowRate = 16000;
constexpr int64_t kMicrosecond = 1000000;

void Layout(const AVChannelLayout& in, AVChannelLayout* out)
{
    // A decoder may give a channel count without a usable layout. The default for that count is
    // taken then: 1 gives mono, 2 gives stereo, and 0 is treated as 1.
    if (in.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&in) == 0)
        av_channel_layout_default(out, std::max(1, in.nb_channels));
    else
        av_channel_layout_copy(out, &in);
}
} // namespace

AudioTranscoder::~AudioTranscoder()
{
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    av_frame_free(&m_decoded);
    if (m_fifo)
        av_audio_fifo_free(m_fifo);
    swr_free(&m_resampler);
    avcodec_free_context(&m_encoder);
    avcodec_free_context(&m_decoder);
}

bool AudioTranscoder::Open(const AVStream* input, bool globalHeader)
{
    const AVCodec* decoder = avcodec_find_decoder(input->codecpar->codec_id);
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!decoder || !encoder)
        return false;
    m_decoder = avcodec_alloc_context3(decoder);
    // On this and the later failures, what was already allocated stays in the members until the
    // destructor frees it.
    if (!m_decoder || avcodec_parameters_to_context(m_decoder, input->codecpar) < 0 ||
        avcodec_open2(m_decoder, decoder, nullptr) < 0 || m_decoder->sample_rate <= 0)
        return false;
    m_encoder = avcodec_alloc_context3(encoder);
    if (!m_encoder)
        return false;
    Layout(m_decoder->ch_layout, &m_encoder->ch_layout);
    m_encoder->sample_rate = m_decoder->sample_rate;
    m_encoder->sample_fmt = encoder->sample_fmts ? encoder->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    // 8000 Hz sound gets 32000 bit/s whatever its channel count; 48000 Hz stereo gets 64000 * 2 =
    // 128000.
    m_encoder->bit_rate = m_encoder->sample_rate <= kNarrowRate
                              ? kNarrowBitRate
                              : kWideBitRatePerChannel * m_encoder->ch_layout.nb_channels;
    // One tick is one sample, which lets Drain use its sample count directly as the frame's time.
    m_encoder->time_base = AVRational{1, m_encoder->sample_rate};
    if (globalHeader)
        m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The encoder sets frame_size while it opens. Drain depends on a positive value, as its loop
    // would not end with 0.
    if (avcodec_open2(m_encoder, encoder, nullptr) < 0 || m_encoder->frame_size <= 0)
        return false;
    // One frame is only the starting size; the fifo grows by itself when more is written.
    m_fifo =
        av_audio_fifo_alloc(m_encoder->sample_fmt, m_encoder->ch_layout.nb_channels, m_encoder->frame_size);
    m_decoded = av_frame_alloc();
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    return m_fifo && m_decoded && m_frame && m_packet;
}

bool AudioTranscoder::Attach(AVStream* output)
{
    // Needs an opened encoder, whose parameters, including any global header, are copied to the
    // stream here.
    if (!m_encoder || avcodec_parameters_from_context(output->codecpar, m_encoder) < 0)
        return false;
    output->time_base = m_encoder->time_base;
    m_output = output;
    return true;
}

int AudioTranscoder::Push(const AVPacket* packet, int64_t startUs, const Sink& sink)
{
    if (!m_output || avcodec_send_packet(m_decoder, packet) < 0)
        return 0; // a damaged packet is left out: the sound goes on with the next
    while (avcodec_receive_frame(m_decoder, m_decoded) == 0) {
        if (!m_resampler) {
            AVChannelLayout in{};
            Layout(m_decoded->ch_layout, &in);
            const int rc = swr_alloc_set_opts2(&m_resampler, &m_encoder->ch_layout, m_encoder->sample_fmt,
                                               m_encoder->sample_rate, &in, AVSampleFormat(m_decoded->format),
                                               m_decoded->sample_rate, 0, nullptr);
            av_channel_layout_uninit(&in);
            if (rc < 0 || swr_init(m_resampler) < 0) {
                swr_free(&m_resampler);
                av_frame_unref(m_decoded);
                return 0;
            }
        }
        // At 8000 Hz a start of 500000 us becomes sample 4000. With a priming of 1024 samples, a
        // start of 0 becomes 1024.
        if (m_nextSample == INT64_MIN) {
            // the encoder's first frame is its priming: the sound starts no earlier, so no time is negative
            m_nextSample = std::max<int64_t>(
                av_rescale(std::max<int64_t>(0, startUs), m_encoder->sample_rate, kMicrosecond),
                m_encoder->initial_padding);
        }
        AVFrame* converted = av_frame_alloc();
        if (!converted) {
            av_frame_unref(m_decoded);
            return -1;
        }
        converted->format = m_encoder->sample_fmt;
        converted->sample_rate = m_encoder->sample_rate;
        av_channel_layout_copy(&converted->ch_layout, &m_encoder->ch_layout);
        // An upper bound for the buffer; swr_convert returns how many samples really came out, and
        // just those enter the fifo.
        converted->nb_samples = swr_get_out_samples(m_resampler, m_decoded->nb_samples);
        int samples = 0;
        if (converted->nb_samples > 0 && av_frame_get_buffer(converted, 0) == 0)
            samples =
                swr_convert(m_resampler, converted->data, converted->nb_samples,
                            const_cast<const uint8_t**>(m_decoded->extended_data), m_decoded->nb_samples);
        if (samples > 0)
            av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(converted->data), samples);
        av_frame_free(&converted);
        av_frame_unref(m_decoded);
    }
    return Drain(false, sink);
}

int AudioTranscoder::Drain(bool all, const Sink& sink)
{
    const int size = m_encoder->frame_size;
    // With a frame size of 1024 and 1500 samples waiting, one frame goes out and 476 samples stay
    // for the next Push. With all set, those 476 go out too, followed by 548 samples of silence.
    while (av_audio_fifo_size(m_fifo) >= size || (all && av_audio_fifo_size(m_fifo) > 0)) {
        m_frame->format = m_encoder->sample_fmt;
        m_frame->sample_rate = m_encoder->sample_rate;
        av_channel_layout_copy(&m_frame->ch_layout, &m_encoder->ch_layout);
        m_frame->nb_samples = size;
        // Each round needs a new buffer, because the encoder may still hold a reference to the
        // previous one.
        if (av_frame_get_buffer(m_frame, 0) < 0)
            return -1;
        const int read = av_audio_fifo_read(m_fifo, reinterpret_cast<void**>(m_frame->data), size);
        if (read < size)
            av_samples_set_silence(m_frame->data, std::max(0, read), size - std::max(0, read),
                                   m_encoder->ch_layout.nb_channels, m_encoder->sample_fmt);
        m_frame->pts = m_nextSample;
        m_nextSample += size;
        const int rc = Encode(m_frame, sink);
        av_frame_unref(m_frame);
        if (rc < 0)
            return rc;
    }
    return 0;
}

int AudioTranscoder::Encode(AVFrame* frame, const Sink& sink)
{
    // A refused frame is skipped without an error. Drain has already moved m_nextSample past it,
    // so later sound keeps its place in time.
    if (avcodec_send_frame(m_encoder, frame) < 0)
        return 0;
    while (avcodec_receive_packet(m_encoder, m_packet) == 0) {
        // The output's time base is read for each packet, since the muxer may change it when it
        // writes the header.
        av_packet_rescale_ts(m_packet, m_encoder->time_base, m_output->time_base);
        m_packet->stream_index = m_output->index;
        const int rc = sink(m_packet);
        av_packet_unref(m_packet);
        if (rc < 0)
            return rc;
    }
    return 0;
}

int AudioTranscoder::Flush(const Sink& sink)
{
    // No sound was ever decoded in this case, so there is nothing to encode.
    if (!m_output || m_nextSample == INT64_MIN)
        return 0;
    const int rc = Drain(true, sink);
    // The null frame tells the encoder to give out what it still holds. It has to come after the
    // last real frame, and the encoder takes no more sound afterwards.
    return rc < 0 ? rc : Encode(nullptr, sink);
}
