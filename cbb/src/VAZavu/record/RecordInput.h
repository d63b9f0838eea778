#pragma once

#include "HttpMediaStream.h"

#include "VAZavu/VAZavuLocator.h"

#include <QString>

#include <cstdint>
#include <functional>

struct AVFormatContext;
struct AVIOContext;
struct AVPacket;

// Reads the video of one recording from a moment on: a device's record file over its media path (the device
// makes the stream from that moment), or a local file seeked to it. Each packet comes with the recorded time
// it shows, in the naive milliseconds of CJXTime::GetTicks.
class RecordInput
{
public:
    static constexpr int kReadTimeoutMs = 5000;

    explicit RecordInput(std::function<bool()> shouldStop);
    ~RecordInput();
    RecordInput(const RecordInput&) = delete;
    RecordInput& operator=(const RecordInput&) = delete;

    // A device file ("tovi://host:port/mode=file&type=rec&filename=NAME/authen=..."), the part
    // [fromMs, toMs); key frames only when asked. 0 or a code of VAZavuError.h.
    int OpenDevice(const MediaAddress& file, qint64 fromMs, qint64 toMs, bool keyOnly, int timeoutMs);
    // A local file whose first picture shows fileBeginMs, from the key frame at or before fromMs.
    int OpenLocal(const QString& path, qint64 fileBeginMs, qint64 fromMs, bool keyOnly);
    // The next video packet and its recorded time: 0, AVERROR_EOF at the end, or a negative code
    // (VAZavuError.h for transport failures, else FFmpeg's). With withAudio the packets of the audio stream
    // come too (their stream index is AudioIndex(); their time is that of the last video packet).
    int Read(AVPacket* packet, qint64* timeMs, bool withAudio = false);
    void Close();
    // The recorded time of a time stamp of the video stream.
    qint64 TimeOfPts(int64_t pts) const;

    AVFormatContext* Context() const { return m_context; }
    int VideoIndex() const { return m_videoIndex; }
    // -1 when the recording has no sound.
    int AudioIndex() const { return m_audioIndex; }
    // Body bytes announced and read so far (device files; -1 and 0 for local files).
    qint64 ContentLength() const { return m_http.ContentLength(); }
    qint64 BytesRead() const { return m_http.BodyRead(); }
    // The code of the transport failure behind a failed read, 0 when none.
    int TransportError() const { return m_transportError; }

private:
    static int ReadCallback(void* opaque, uint8_t* buffer, int size);
    static int Interrupt(void* opaque);
    int FinishOpen(const char* format, const QByteArray& path);

    std::function<bool()> m_shouldStop;
    HttpMediaStream m_http;
    AVFormatContext* m_context = nullptr;
    AVIOContext* m_io = nullptr;
    int m_videoIndex = -1;
    int m_audioIndex = -1;
    qint64 m_lastVideoMs = 0;
    bool m_keyOnly = false;
    bool m_device = false;
    qint64 m_originMs = 0;  // device: the recorded time of PTS 90,000; local: the time of the first picture
    int64_t m_firstPts = 0; // local: the stream's start time
    int m_transportError = 0;
};

// Recorded time of the devices' record streams: PTS (90 kHz) 90,000 stands for the request's begin.
constexpr int64_t kRecordPtsOrigin = 90000;
