#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

struct AVFrame;

// The camera one pane of a decoder's wall pulls: its live stream is read over HTTP with the credentials
// the decoder was given and decoded, on a thread of its own, for as long as the pane shows it. A stream
// that ends or stalls is opened again; a refused log-in is tried again only after a long pause, so that
// the camera does not lock the account.
class PaneSource
{
public:
    // No picture (or, while decoding is off, no data) for this long: the link is lost.
    static constexpr int kStallMs = 3000;
    static constexpr int kOpenTimeoutMs = 5000;
    static constexpr int kRetryMs = 1000;
    static constexpr int kRefusedRetryMs = 30000;

    // Link states a decoder reports for a pane.
    enum Link { kLinkNone = 0, kLinkConnecting = 1, kLinkLost = 2, kLinkConnected = 3 };

    struct Target
    {
        QString address;
        int port = 0;
        QString user;
        QString password;
        int channel = 1; // from 1
        int stream = 1;  // 1 main, 2 sub
    };

    struct State
    {
        int link = kLinkNone;
        bool decoding = false;
        qint64 frames = 0;
        qint64 lastMs = 0; // wall clock of the last decoded picture, ms since 1970; 0 before the first
    };

    explicit PaneSource(Target target);
    ~PaneSource();
    PaneSource(const PaneSource&) = delete;
    PaneSource& operator=(const PaneSource&) = delete;

    const Target& GetTarget() const { return m_target; }
    // "host:port/channel": the name the decoder reports for what the pane shows.
    QString Name() const;
    State GetState() const;
    void SetDecoding(bool on) { m_decodingOn = on; }
    // The last decoded picture (shared, read only), or null before the first.
    std::shared_ptr<const AVFrame> LastPicture() const;

    // Whether the pull thread should give up its current wait (stop, stall or open time-out).
    bool ShouldInterrupt() const;

private:
    void Run();
    // One connection: opened, read and decoded until it ends; the FFmpeg result that ended it.
    int PullOnce();
    void Wait(int ms);
    static int64_t NowMs();

    Target m_target;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_decodingOn{true};
    std::atomic<bool> m_everConnected{false};
    std::atomic<bool> m_streaming{false};
    std::atomic<bool> m_opening{false};
    std::atomic<int64_t> m_openStartMs{0};
    // Steady-clock times of the last data and the last picture.
    std::atomic<int64_t> m_lastDataMs{0};
    std::atomic<int64_t> m_lastPictureMs{0};
    std::atomic<int64_t> m_lastPictureWallMs{0};
    std::atomic<int64_t> m_frames{0};
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::shared_ptr<const AVFrame> m_last;
};
