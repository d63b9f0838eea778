#pragma once

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <memory>

class IJXAudioSink;
class QThread;
class QTimer;

// Scales 16-bit PCM to a loudness of 0 (silent) to 100 (unchanged); other values are clipped to that range.
void ScalePcm16(QByteArray& pcm, int volume);

// Speaker output of a listening player, on the players' audio thread (AudioThread.h), through the
// library's audio devices (JXAudioDevice.h). What the speaker cannot take at once waits in a queue and goes
// as it frees room; the queue holds at most kMaxQueuedMs, and under a longer lag its oldest sound goes.
class AudioSink : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxQueuedMs = 2000;
    static constexpr int kDrainMs = 10;
    explicit AudioSink(QThread* home);
    ~AudioSink() override;

    // Any thread. 0, or JXPLAYER_ERR_NO_AUDIO_DEVICE when the PC has no speaker.
    int Begin();
    void Stop();
    void Push(const QByteArray& pcm);
    // Any thread: no more sound follows (a recording's end): what the speaker holds back for a whole
    // period is pushed out behind silence.
    void Finish();
    // Any thread; applies to what is pushed from then on.
    void SetVolume(int volume);
    int Volume() const { return m_volume.load(); }
    // Any thread: the sound pushed and not yet played, in ms (0 when stopped).
    int PendingMs() const;
    void Dispose();

private slots:
    void OnBegin();
    void OnStop();
    void OnPush(const QByteArray& pcm);
    void OnFinish();

private:
    void Drain();

    std::unique_ptr<IJXAudioSink> m_output;
    QTimer* m_drain = nullptr;
    QByteArray m_queued;
    bool m_finishing = false;
    int m_held = 0;    // bytes the speaker held when the sound finished
    int m_padding = 0; // silence written behind them
    int m_lastBuffered = -1;
    std::atomic<int> m_volume{100};
    std::atomic<int> m_pendingBytes{0};
    std::atomic<int> m_inFlightBytes{0}; // pushed, not yet in the queue
};
