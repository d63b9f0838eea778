#pragma once

#include "MediaInput.h"
#include "RetryBackoff.h"
#include "StreamObservers.h"

#include "VAZavu/JXPlayer.h"

#include <QByteArray>
#include <QSize>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class AudioSink;
class FrameRelay;
class FrameTap;
class SmartOverlay;
struct AVFrame;

// One player: a decode thread that opens the address, decodes video (and audio when listening), scales
// pictures for the window and reconnects a lost live stream, soon at first and less often while it stays
// away.
class CJXPlayer
{
public:
    explicit CJXPlayer(QObject* window);
    ~CJXPlayer();
    CJXPlayer(const CJXPlayer&) = delete;
    CJXPlayer& operator=(const CJXPlayer&) = delete;

    int Open(const QByteArray& address);
    int Start();
    int Stop();
    // Stops and forgets the address: the next start needs a new open.
    int Close();
    uint32_t State() const { return m_state.load(); }
    uint64_t Bitrate() const;
    int SetDisplayScale(int mode, float ratio);
    int SwitchStream(int stream);
    int Listen(bool on);
    int SetVolume(int volume);
    // Sound of the handle's other players (the record player): heard while listening is on. Any thread.
    bool Listening() const { return m_listen.load(); }
    void PushSound(const QByteArray& pcm);
    // Sound pushed and not yet heard, in ms (0 when not listening).
    int SoundPendingMs() const;
    // No more sound follows for now (a recording's end).
    void FinishSound();
    int Transparent(const QByteArray& data);
    // Draws the boxes of the channel's smart metadata stream over the live pictures (device streams only).
    int EnableShowSmart(bool on);
    int Snapshot(const QByteArray& locator, QString* savedPath);
    int Show(bool show);
    int Refresh();
    int HoldDisplay(bool hold);
    QSize VideoSize() const;
    StreamObservers& Observers() { return m_observers; }
    // Observers of the pictures the window shows, shared with the handle's record player.
    const std::shared_ptr<StreamObservers>& DrawObservers() const { return m_draw; }
    // Pictures decoded since the player was made, shown or not (a busy window drops some).
    uint64_t PicturesDecoded() const { return m_decoded.load(std::memory_order_relaxed); }
    // Decoded pictures go to the tap instead of the window while one is set (null: the window again).
    // Once this returns the decode thread no longer calls the previous tap.
    void SetFrameTap(std::shared_ptr<FrameTap> tap);
    // Hands a decoded picture of the handle's record player to the tap: true when one took it (a fisheye
    // dewarper bound to the handle draws recordings too).
    bool TapFrame(const AVFrame* frame);

private:
    enum class SessionEnd { Stopped, Lost, Ended, Failed };

    void Run();
    SessionEnd PlaySession(MediaInput& input, bool live);
    void HandleVideoFrame(AVFrame* frame, class FrameScaler& scaler, double sampleAspect, bool live,
                          double seconds);
    // Waits the next back-off interval; false when stopped meanwhile.
    bool WaitRetry();
    bool ShouldStop() const { return m_abort.load() || m_restart.load(); }
    void Report(uint32_t message, int value);
    void SetStateBits(uint32_t set, uint32_t clear);
    void CountBytes(int bytes);
    void PaceTo(double seconds);
    // Ends a blocking read of a device stream at once (the stop or restart flag is already set).
    void Wake();

    FrameRelay* m_relay = nullptr; // lives on the window's thread; deleted there after the thread ends
    AudioSink* m_audio = nullptr;
    StreamObservers m_observers;
    std::shared_ptr<StreamObservers> m_draw = std::make_shared<StreamObservers>();

    mutable std::mutex m_mutex; // address, display settings, last frame
    QByteArray m_address;
    MediaSource m_source;
    int m_scaleMode = 0;
    float m_scaleRatio = 0.0f;
    AVFrame* m_lastFrame = nullptr;
    std::shared_ptr<FrameTap> m_tap;
    std::shared_ptr<SmartOverlay> m_smart;
    std::mutex m_tapMutex; // held while the decode thread hands a picture to the tap

    std::thread m_thread;
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_restart{false};
    std::atomic<bool> m_listen{false};
    std::atomic<uint32_t> m_state{0};
    std::atomic<uint64_t> m_decoded{0};
    int m_wakeFd = -1; // eventfd the device stream reader also waits on
    std::mutex m_waitMutex;
    std::condition_variable m_wake;
    RetryBackoff m_retry; // decode thread only

    std::atomic<int64_t> m_rateWindowStartUs{0};
    std::atomic<int64_t> m_rateWindowBytes{0};
    std::atomic<uint64_t> m_bitrate{0};
    int64_t m_paceBaseUs = -1;
    double m_paceBaseSeconds = 0.0;
};
