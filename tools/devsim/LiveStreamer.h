#pragma once

#include <QByteArray>
#include <QPointer>
#include <QTcpSocket>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

struct AVFrame;

// Encodes the moving test picture of one channel and stream (H.264 in MPEG-TS, 25 frames per second) on its
// own thread while its client is connected, and writes it to the client's socket. Pictures are stamped
// with the smart scene's clock (SmartScene.h), so their time stamps say which tick they show.
class LiveStreamer
{
public:
    static constexpr int kFps = 25;
    // Draws the picture of a tick into a YUV 4:2:0 frame of the stream's size (on the streamer's thread).
    using Painter = std::function<void(AVFrame* frame, int64_t tick)>;
    // Frames are skipped while this much is still waiting for a slow client.
    static constexpr qint64 kMaxQueuedBytes = 4 * 1024 * 1024;

    // Without a painter the stream shows the test pattern.
    LiveStreamer(QTcpSocket* socket, int channel, int stream, int width, int height, Painter painter = {});
    ~LiveStreamer();
    LiveStreamer(const LiveStreamer&) = delete;
    LiveStreamer& operator=(const LiveStreamer&) = delete;

    // The test pattern of a channel and stream at a tick, as streams without a painter show it.
    static void DrawTestPicture(AVFrame* frame, int channel, int stream, int64_t tick);

    void Start();
    void Stop();

    struct Sink;

private:
    void Run();

    int m_channel;
    int m_stream;
    int m_width;
    int m_height;
    Painter m_painter;
    std::shared_ptr<Sink> m_sink;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
