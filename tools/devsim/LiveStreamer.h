#pragma once

#include <QByteArray>
#include <QPointer>
#include <QTcpSocket>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

struct AVFrame;
class LiveSource;

// One client's live stream. The moving test picture of a channel and stream (H.264 in MPEG-TS, 25 frames
// per second) is encoded once on its own thread while anyone watches it, and shared by every client of that
// channel and stream, as a device's encoder is. The encoder keeps the last group of pictures: a client
// begins at its key frame, so its first picture decodes at once. Pictures are stamped with the smart
// scene's clock (SmartScene.h), so their time stamps say which tick they show.
class LiveStreamer
{
public:
    static constexpr int kFps = 25;
    static constexpr int kGopFrames = 50;
    // Draws the picture of a tick into a YUV 4:2:0 frame of the stream's size (on the encoder's thread).
    using Painter = std::function<void(AVFrame* frame, int64_t tick)>;
    // Whether the device is on the network (any thread). While it is not, nothing goes out and the
    // connection stays open; when it is back the client goes on from the last key frame.
    using Online = std::function<bool()>;
    // A client with this much still waiting skips pictures up to the next key frame.
    static constexpr qint64 kMaxQueuedBytes = 4 * 1024 * 1024;

    // Streams of one owner (a device) with the same channel and stream share an encoder. Without a painter
    // the stream shows the test pattern.
    LiveStreamer(QTcpSocket* socket, const void* owner, int channel, int stream, int width, int height,
                 Painter painter = {}, Online online = {});
    ~LiveStreamer();
    LiveStreamer(const LiveStreamer&) = delete;
    LiveStreamer& operator=(const LiveStreamer&) = delete;

    // The test pattern of a channel and stream at a tick, as streams without a painter show it.
    static void DrawTestPicture(AVFrame* frame, int channel, int stream, int64_t tick);

    void Start();
    void Stop();

    struct Sink;

private:
    const void* m_owner;
    int m_channel;
    int m_stream;
    int m_width;
    int m_height;
    Painter m_painter;
    Online m_online;
    std::shared_ptr<Sink> m_sink;
    std::shared_ptr<LiveSource> m_source;
};
