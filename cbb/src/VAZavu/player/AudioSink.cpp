#include "AudioSink.h"

#include "AudioDecoder.h"

#include "VAZavu/JXAudioDevice.h"
#include "VAZavu/JXPlayerError.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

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
    m_inFlightBytes += scaled.size();
    QMetaObject::invokeMethod(this, "OnPush", Qt::QueuedConnection, Q_ARG(QByteArray, scaled));
}

void AudioSink::Finish()
{
    QMetaObject::invokeMethod(this, "OnFinish", Qt::QueuedConnection);
}

void AudioSink::SetVolume(int volume)
{
    m_volume.store(std::clamp(volume, 0, 100));
}

void AudioSink::Dispose()
{
    deleteLater();
}

namespace {
constexpr int kFrameBytes = AudioDecoder::kChannels * int(sizeof(int16_t));
constexpr int kMaxQueuedBytes = AudioDecoder::kSampleRate / 1000 * AudioSink::kMaxQueuedMs * kFrameBytes;
constexpr int kLeadInMs = 250;
constexpr int kLeadInBytes = AudioDecoder::kSampleRate / 1000 * kLeadInMs * kFrameBytes;
} // namespace

void AudioSink::OnBegin()
{
    if (m_output)
        return;
    m_output = JXAudioGetDevices().sink();
    if (m_output->Start(AudioDecoder::kSampleRate, AudioDecoder::kChannels) != JXPLAYER_OK) {
        m_output.reset();
        return;
    }
    // a new speaker stream does not play the first part of what it is given (it starts once its first
    // fill is in): that part is silence
    m_queued = QByteArray(kLeadInBytes, '\0');
    if (!m_drain) {
        m_drain = new QTimer(this);
        m_drain->setInterval(kDrainMs);
        connect(m_drain, &QTimer::timeout, this, &AudioSink::Drain);
    }
}

int AudioSink::PendingMs() const
{
    return (m_pendingBytes.load() + m_inFlightBytes.load()) /
           (AudioDecoder::kSampleRate / 1000 * kFrameBytes);
}

void AudioSink::OnStop()
{
    m_queued.clear();
    m_finishing = false;
    m_pendingBytes.store(0);
    if (m_drain)
        m_drain->stop();
    if (!m_output)
        return;
    m_output->Stop();
    m_output.reset();
}

void AudioSink::OnFinish()
{
    m_finishing = true;
    m_held = -1; // taken once the queue has gone out
    m_padding = 0;
    Drain();
}

void AudioSink::OnPush(const QByteArray& pcm)
{
    m_inFlightBytes -= pcm.size();
    if (!m_output)
        return;
    m_finishing = false;
    m_queued += pcm;
    // under a lag longer than the queue holds, the oldest sound goes: live audio stays near the present
    if (m_queued.size() > kMaxQueuedBytes) {
        const int excess = m_queued.size() - kMaxQueuedBytes;
        m_queued.remove(0, (excess + kFrameBytes - 1) / kFrameBytes * kFrameBytes);
    }
    Drain();
}

void AudioSink::Drain()
{
    if (m_output && !m_queued.isEmpty()) {
        // whole sample frames, as many as the speaker takes now
        const int room = std::min(m_output->BytesFree(), m_queued.size()) / kFrameBytes * kFrameBytes;
        if (room > 0) {
            m_output->Write(m_queued.left(room));
            m_queued.remove(0, room);
        }
    }
    const int buffered = m_output ? m_output->BytesBuffered() : 0;
    int unheard = buffered;
    if (m_finishing && m_queued.isEmpty() && m_output) {
        // the speaker plays whole periods: the last part of one waits for more, so silence follows it
        if (m_held < 0)
            m_held = buffered;
        if (m_padding < m_held) {
            const int silence =
                std::min(m_output->BytesFree(), m_held - m_padding) / kFrameBytes * kFrameBytes;
            if (silence > 0) {
                m_output->Write(QByteArray(silence, '\0'));
                m_padding += silence;
            }
        }
        unheard = std::max(0, m_output->BytesBuffered() - m_padding);
    }
    m_pendingBytes.store(m_queued.size() + unheard);
    const bool stalled = buffered == m_lastBuffered;
    m_lastBuffered = buffered;
    if (!m_drain)
        return;
    // the timer runs while the speaker still plays what it holds, so that the count goes down; a speaker
    // that holds the same for a tick waits for more sound
    if (m_queued.isEmpty() && (m_pendingBytes.load() == 0 || (stalled && !m_finishing)))
        m_drain->stop();
    else if (!m_drain->isActive())
        m_drain->start();
}
