#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QByteArray>

#include <functional>

// A stream's video decoded by libavcodec alone, on one thread as the client's players decode: the base that a
// player's cost is measured against. Programs using it link FFmpeg.
class BareDecoder
{
public:
    BareDecoder() = default;
    ~BareDecoder()
    {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_codec);
        avformat_close_input(&m_input);
    }
    BareDecoder(const BareDecoder&) = delete;
    BareDecoder& operator=(const BareDecoder&) = delete;

    // Opens the stream at url (a file or an address) and a decoder for its video; false when it cannot be
    // read.
    bool Open(const QByteArray& url)
    {
        if (avformat_open_input(&m_input, url.constData(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(m_input, nullptr) < 0)
            return false;
        const AVCodec* decoder = nullptr;
        m_index = av_find_best_stream(m_input, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        m_codec = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(m_codec, m_input->streams[m_index]->codecpar);
        m_codec->thread_count = 1;
        avcodec_open2(m_codec, decoder, nullptr);
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
        return true;
    }

    // Reads the stream while more() answers true: picture() after each decoded picture, decoded() after each
    // packet of the video the decoder took.
    void Run(const std::function<bool()>& more, const std::function<void()>& picture,
             const std::function<void()>& decoded)
    {
        while (more() && av_read_frame(m_input, m_packet) >= 0) {
            if (m_packet->stream_index == m_index && avcodec_send_packet(m_codec, m_packet) >= 0) {
                while (avcodec_receive_frame(m_codec, m_frame) == 0)
                    picture();
                decoded();
            }
            av_packet_unref(m_packet);
        }
    }

private:
    AVFormatContext* m_input = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    int m_index = -1;
};
