#pragma once

#include <QByteArray>
#include <QObject>

class QAudioOutput;
class QIODevice;
class QThread;

// Speaker output of a listening player, on a thread with an event loop (the window's).
class AudioSink : public QObject
{
    Q_OBJECT

public:
    explicit AudioSink(QThread* home);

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
    QAudioOutput* m_output = nullptr;
    QIODevice* m_device = nullptr;
};
