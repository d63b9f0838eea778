#pragma once

#include <QString>

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

class AudioTranscoder;
struct AVFormatContext;
struct AVPacket;

// One output file fed with packets copied from an input: "mp4" (fragmented, readable even if the
// program ends without closing it), "avi", and "dav" written as MPEG-TS. Time stamps start at zero and
// stay increasing across jumps of the source clock.
class MediaWriter
{
public:
    MediaWriter();
    ~MediaWriter();
    MediaWriter(const MediaWriter&) = delete;
    MediaWriter& operator=(const MediaWriter&) = delete;

    // 0 or a player code. Copies the video stream and the first audio stream the container takes; sound
    // the container cannot hold as it is (G.711 in MP4) is turned into AAC when the container takes that. A
    // fragmented MP4 stays readable when the writer never closes it; a whole file (fragmented false) has its
    // index at the end, for files that are written completely before anyone reads them.
    int Open(const QString& path, const QString& format, AVFormatContext* input, int videoIndex,
             bool fragmented = true);
    int Write(AVFormatContext* input, AVPacket* packet);
    void Close();
    bool IsOpen() const { return m_output != nullptr; }
    int64_t BytesWritten() const;
    // The packet's time on the source clock in microseconds (its decode time, else its presentation time).
    static int64_t PacketTimeUs(AVFormatContext* input, const AVPacket* packet);
    // Where Write would put the packet in the file, in microseconds from the file's first packet: on the
    // file's own timeline, the jumps of the source clock taken out. AV_NOPTS_VALUE for an untimed packet or
    // before the first packet was written.
    int64_t FileTimeUs(AVFormatContext* input, const AVPacket* packet) const;

private:
    // The packet's source time on the file's timeline; offsetUs, when given, gets its stream's offset from
    // the source clock after it (changed where the source clock jumped).
    int64_t Continued(const AVPacket* packet, int64_t sourceUs, int64_t* offsetUs) const;
    int WriteOut(AVPacket* packet, int outIndex);

    AVFormatContext* m_output = nullptr;
    std::unique_ptr<AudioTranscoder> m_transcoder;
    int m_transcodedInput = -1; // the input stream the transcoder takes
    std::vector<int> m_streamMap;   // input stream index → output index or -1
    std::vector<int64_t> m_lastDts; // per output stream, in its time base
    int64_t m_originUs = INT64_MIN;
    // Per input stream: a source's sound and pictures may run a second or more apart (their clocks are
    // joined late by the sender's reports), so a jump is judged on each stream's own clock.
    std::vector<int64_t> m_offsetUs;
    std::vector<int64_t> m_lastUs;
};
