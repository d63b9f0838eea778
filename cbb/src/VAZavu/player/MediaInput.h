#pragma once

#include "DeviceHttpReader.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

struct AVFormatContext;
struct AVIOContext;
struct AVPacket;

// What FFmpeg opens for one media address.
struct MediaSource
{
    QString url;      // FFmpeg address, or the device address without credentials (for messages)
    bool live = true; // paced by the source; a file is paced by its time stamps
    bool rtsp = false;
    bool deviceStream = false;        // "tovi" live stream (stream switching possible), read by device
    DeviceHttpReader::Request device; // the device request of a device stream
    QByteArray format;                // container known in advance (no probing of the first bytes), or empty
};

// 0, JXPLAYER_ERR_UNSUPPORTED for a scheme the player does not read, JXPLAYER_ERR_ARGUMENT otherwise.
int BuildMediaSource(const QByteArray& address, MediaSource* out);

// How an open or read failure reaches observers.
struct StreamFault
{
    uint32_t message = 0; // player message number
    int code = 0;         // value of the message
    bool retry = true;    // worth trying again later
};
// source: what was opened; a refused RTSP server is the stream's own, a refused device port the device's.
StreamFault ClassifyOpenError(int averror, const MediaSource& source);

// One opened input; every blocking FFmpeg call gives up when asked to stop or when the deadline passes.
class MediaInput
{
public:
    // wakeFd (or -1): a descriptor that becomes readable when shouldStop may have changed.
    explicit MediaInput(std::function<bool()> shouldStop, int wakeFd = -1);
    ~MediaInput();
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;

    // 0 or an FFmpeg error.
    int Open(const MediaSource& source, int timeoutMs);
    // 0 or an FFmpeg error (AVERROR_EOF at the end, AVERROR_EXIT when aborted or timed out).
    int Read(AVPacket* packet, int timeoutMs);
    void Close();
    AVFormatContext* Context() const { return m_context; }
    bool TimedOut() const { return m_timedOut; }
    // From FFmpeg's log: the input of this log context was sent elsewhere; it must not go.
    static void RefuseRedirect(void* avcl);

private:
    static int Interrupt(void* opaque);
    static int ReadDevice(void* opaque, uint8_t* data, int size);
    void ArmDeadline(int timeoutMs);
    int OpenDevice(const MediaSource& source);

    AVFormatContext* m_context = nullptr;
    std::function<bool()> m_shouldStop;
    DeviceHttpReader m_device;
    AVIOContext* m_deviceIo = nullptr;
    int64_t m_deadlineUs = 0;
    bool m_timedOut = false;
    std::atomic<bool> m_redirected{false};
};

// Quietens FFmpeg's own logging and keeps addresses with user info out of what remains.
void InitFfmpegLogging();
