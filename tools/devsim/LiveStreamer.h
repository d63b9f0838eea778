#pragma once

#include <QByteArray>
#include <QPointer>
#include <QTcpSocket>

#include <atomic>
#include <memory>
#include <thread>

// Encodes the moving test picture of one channel and stream (H.264 in MPEG-TS, 25 frames per second) on its
// own thread while its client is connected, and writes it to the client's socket.
class LiveStreamer
{
public:
    static constexpr int kFps = 25;
    // Frames are skipped while this much is still waiting for a slow client.
    static constexpr qint64 kMaxQueuedBytes = 4 * 1024 * 1024;

    LiveStreamer(QTcpSocket* socket, int channel, int stream, int width, int height);
    ~LiveStreamer();
    LiveStreamer(const LiveStreamer&) = delete;
    LiveStreamer& operator=(const LiveStreamer&) = delete;

    void Start();
    void Stop();

    struct Sink;

private:
    void Run();

    int m_channel;
    int m_stream;
    int m_width;
    int m_height;
    std::shared_ptr<Sink> m_sink;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
