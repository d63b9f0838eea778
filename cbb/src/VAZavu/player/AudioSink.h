#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>

class IJXAudioSink;
class QThread;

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
    void Dispose();

private slots:
    void OnBegin();
    void OnStop();
    void OnPush(const QByteArray& pcm);

private:
    std::unique_ptr<IJXAudioSink> m_output;
};
