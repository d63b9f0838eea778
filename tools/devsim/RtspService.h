#pragma once

#include <QString>

#include <atomic>
#include <thread>

typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;
typedef struct _GstRTSPServer GstRTSPServer;

// The RTSP server of an ONVIF camera (devsim --onvif): GStreamer's RTSP server on its own thread, RTP
// over the RTSP connection only (TCP), every channel's main and sub stream at OnvifMediaService's
// StreamPath, H.264 or H.265 video with or without G.711 audio. A stream is encoded while someone
// watches it and shared by its watchers. With a password the device's user logs in by RTSP digest.
class RtspService
{
public:
    struct Setup
    {
        QString address;
        int port = 0; // 0: a free one
        int channels = 1;
        bool h265 = false;
        bool audio = false;
        QString user;
        QString password; // empty: no log-in
    };

    explicit RtspService(Setup setup);
    ~RtspService();
    RtspService(const RtspService&) = delete;
    RtspService& operator=(const RtspService&) = delete;

    // Listens and serves; false when it cannot.
    bool Start();
    int Port() const { return m_port; }
    // Off: the port refuses connections and every watcher's connection ends; on: it listens again on the
    // same port. True once the server has switched.
    bool SetServing(bool on);
    bool Serving() const { return m_source != 0; }

    // The pipeline that feeds a stream of that picture size.
    static QString Launch(int width, int height, bool h265, bool audio);

private:
    Setup m_setup;
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    GstRTSPServer* m_server = nullptr;
    std::atomic<unsigned> m_source{0};
    int m_port = 0;
    std::thread m_thread;
};
