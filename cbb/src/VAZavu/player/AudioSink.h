#pragma once

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <memory>

class IJXAudioSink;
class QThread;

// Scales 16-bit PCM to a loudness of 0 (silent) to 100 (unchanged); other values are clipped to that range.
void ScalePcm16(QByteArray& pcm, int volume);

// Speaker output of a listening player, on a thread with an event loop (the window's), through the
// library's audio devices (JXAudioDevice.h).
class AudioSink : public QObject
{
    Q_OBJECT

public:
    explicit AudioSink(QThread* home);
    ~AudioSink() override;

    // Any thread. 0, or JXPLAYER_ERR_NO_AUDIO_DEVICE when the PC has no speaker.
    int Begin();
    void Stop();
    void Push(const QByteArray& pcm);
    // Any thread; applies to what is pushed from then on.
    void SetVolume(int volume);
    int Volume() const { return m_volume.load(); }
    void Dispose();

private slots:
    void OnBegin();
    void OnStop();
    void OnPush(const QByteArray& pcm);

private:
    std::unique_ptr<IJXAudioSink> m_output;
    std::atomic<int> m_volume{100};
};
