#pragma once

#include <QByteArray>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;

// Decodes one audio stream into 16-bit stereo PCM at the sink's rate.
class AudioDecoder
{
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    AudioDecoder() = default;
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    bool Open(const AVStream* stream);
    // PCM of the packet's samples; empty when nothing was decoded.
    QByteArray Decode(const AVPacket* packet);

private:
    AVCodecContext* m_codec = nullptr;
    SwrContext* m_resampler = nullptr;
    AVFrame* m_frame = nullptr;
};
