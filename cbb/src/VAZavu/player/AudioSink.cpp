#include "AudioSink.h"

#include "AudioDecoder.h"

#include "VAZavu/JXAudioDevice.h"
#include "VAZavu/JXPlayerError.h"

#include <QThread>

AudioSink::AudioSink(QThread* home)
{
    moveToThread(home);
}

AudioSink::~AudioSink() = default;

int AudioSink::Begin()
{
    if (!JXAudioHasOutput())
        return JXPLAYER_ERR_NO_AUDIO_DEVICE;
    QMetaObject::invokeMethod(this, "OnBegin", Qt::QueuedConnection);
    return JXPLAYER_OK;
}

void AudioSink::Stop()
{
    QMetaObject::invokeMethod(this, "OnStop", Qt::QueuedConnection);
}

void AudioSink::Push(const QByteArray& pcm)
{
    QMetaObject::invokeMethod(this, "OnPush", Qt::QueuedConnection, Q_ARG(QByteArray, pcm));
}

void AudioSink::Dispose()
{
    deleteLater();
}

void AudioSink::OnBegin()
{
    if (m_output)
        return;
    m_output = JXAudioGetDevices().sink();
    if (m_output->Start(AudioDecoder::kSampleRate, AudioDecoder::kChannels) != JXPLAYER_OK)
        m_output.reset();
}

void AudioSink::OnStop()
{
    if (!m_output)
        return;
    m_output->Stop();
    m_output.reset();
}

void AudioSink::OnPush(const QByteArray& pcm)
{
    // drop what does not fit: a late sound is worse than a short gap in live audio
    if (m_output && m_output->BytesFree() >= pcm.size())
        m_output->Write(pcm);
}
