#pragma once

#include <QProcess>
#include <QString>

// GStreamer's RTSP server on 127.0.0.1 serving an H.264 test pattern, for media tests, and with alaw a
// 1 kHz tone in G.711 A-law 128 ms packets. Stop and Start again keep the port, so a test can take the peer
// away and bring it back.
class RtspServer
{
public:
    explicit RtspServer(bool alaw = false);
    ~RtspServer();
    RtspServer(const RtspServer&) = delete;
    RtspServer& operator=(const RtspServer&) = delete;

    // True once the server listens (waits up to timeoutMs).
    bool Start(int timeoutMs = 15000);
    void Stop();
    bool Running() const;
    int Port() const { return m_port; }
    // rtsp://127.0.0.1:<port>/test
    QString Url() const;

private:
    QProcess m_process;
    int m_port = 0;
    bool m_alaw = false;
};
