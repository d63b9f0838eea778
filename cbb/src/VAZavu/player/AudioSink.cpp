#include "AudioSink.h"

#include "AudioDecoder.h"

#include "VAZavu/JXAudioDevice.h"
#include "VAZavu/JXPlayerError.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <cstring>

void ScalePcm16(QByteArray& pcm, int volume)
{
    volume = std::clamp(volume, 0, 100);
    if (volume == 100)
        return;
    const int samples = pcm.size() / int(sizeof(int16_t));
    char* data = pcm.data();
    for (int i = 0; i < samples; ++i) {
        int16_t sample = 0;
        std::memcpy(&sample, data + i * sizeof(int16_t), sizeof(sample));
        sample = static_cast<int16_t>(sample * volume / 100);
        std::memcpy(data + i * sizeof(int16_t), &sample, sizeof(sample));
    }
}

AudioSink::AudioSink(QThread* home)
{
    moveToThread(home);
}

AudioSink::~AudioSink()
{
    // Closing a PulseAudio output runs this thread's event loop: calls still queued for this sink must not
    // reach it then, and what does reach it (a late push) finds no output.
    QCoreApplication::removePostedEvents(this);
    m_output.reset();
}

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
    QByteArray scaled = pcm;
    ScalePcm16(scaled, m_volume.load());
    QMetaObject::invokeMethod(this, "OnPush", Qt::QueuedConnection, Q_ARG(QByteArray, scaled));
}

void AudioSink::SetVolume(int volume)
{
    m_volume.store(std::clamp(volume, 0, 100));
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
