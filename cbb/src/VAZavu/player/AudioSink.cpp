#include "AudioSink.h"

#include "AudioDecoder.h"

#include "VAZavu/JXPlayerError.h"

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QThread>

AudioSink::AudioSink(QThread* home)
{
    moveToThread(home);
}

int AudioSink::Begin()
{
    if (QAudioDeviceInfo::defaultOutputDevice().isNull())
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
    QAudioFormat format;
    format.setSampleRate(AudioDecoder::kSampleRate);
    format.setChannelCount(AudioDecoder::kChannels);
    format.setSampleSize(16);
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setSampleType(QAudioFormat::SignedInt);
    m_output = new QAudioOutput(format, this);
    m_device = m_output->start();
}

void AudioSink::OnStop()
{
    if (!m_output)
        return;
    m_output->stop();
    m_output->deleteLater();
    m_output = nullptr;
    m_device = nullptr;
}

void AudioSink::OnPush(const QByteArray& pcm)
{
    // drop what does not fit: a late sound is worse than a short gap in live audio
    if (m_device && m_output->bytesFree() >= pcm.size())
        m_device->write(pcm);
}
