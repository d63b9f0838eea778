#pragma once

#include <cstdint>
#include <functional>

struct AVAudioFifo;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;

// Sound a container cannot hold as it comes (G.711 in MP4) turned into AAC: decoded, converted to the
// encoder's sample format at the same rate and channels, and encoded in frames of the encoder's size. The
// encoded packets carry times in the output stream's time base, counted in samples from the first sound.
class AudioTranscoder
{
public:
    // Takes each encoded packet; a negative answer is a write error.
    using Sink = std::function<int(AVPacket* packet)>;

    AudioTranscoder() = default;
    ~AudioTranscoder();
    AudioTranscoder(const AudioTranscoder&) = delete;
    AudioTranscoder& operator=(const AudioTranscoder&) = delete;

    // Opens a decoder for input and an AAC encoder (with its set-up in the stream's header when the
    // container wants it so). False when either codec is missing or refuses.
    bool Open(const AVStream* input, bool globalHeader);
    // Describes the encoded sound in output's codec parameters and time base.
    bool Attach(AVStream* output);
    // One input packet whose sound starts at startUs (microseconds on the output's clock).
    int Push(const AVPacket* packet, int64_t startUs, const Sink& sink);
    // Encodes what is left, the last frame padded with silence.
    int Flush(const Sink& sink);

private:
    int Encode(AVFrame* frame, const Sink& sink);
    int Drain(bool all, const Sink& sink);

    AVCodecContext* m_decoder = nullptr;
    AVCodecContext* m_encoder = nullptr;
    SwrContext* m_resampler = nullptr;
    AVAudioFifo* m_fifo = nullptr;
    AVFrame* m_decoded = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    AVStream* m_output = nullptr;
    int64_t m_nextSample = INT64_MIN; // the time of the fifo's first sample, in samples
};
