// The audio device seam: the system's microphone and speaker through Qt Multimedia, or the null pair.
#include "VAZavu/JXAudioDevice.h"

#include "VAZavu/JXPlayerError.h"

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QAudioInput>
#include <QAudioOutput>
#include <QIODevice>
#include <QTimer>

#include <atomic>
#include <mutex>

namespace {
// Length of one chunk of silence, and also the timer interval, so the null source delivers at
// about the pace of a real microphone.
constexpr int kNullChunkMs = 20;

std::mutex g_devicesMutex;
JXAudioDevices g_devices;
// Totals of PCM bytes over all null devices in the process. They are atomic because sources and
// sinks may run on different threads from the reader of the totals.
std::atomic<int64_t> g_nullCaptured{0};
std::atomic<int64_t> g_nullPlayed{0};

// Signed 16-bit little-endian samples, so one second takes sampleRate * channels * 2 bytes.
QAudioFormat PcmFormat(int sampleRate, int channels = 1)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleSize(16);
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setSampleType(QAudioFormat::SignedInt);
    return format;
}

// Captures mono sound from the default input. Chunks come through Qt signals, so the thread that
// calls Start needs a running event loop.
class SystemSource : public IJXAudioSource
{
public:
    int Start(int sampleRate, Handler handler) override
    {
        const QAudioFormat format = PcmFormat(sampleRate);
        const QAudioDeviceInfo device = QAudioDeviceInfo::defaultInputDevice();
        if (device.isNull())
            return JXPLAYER_ERR_NO_AUDIO_DEVICE;
        m_input = std::make_unique<QAudioInput>(device, format);
        QIODevice* io = m_input->start();
        if (!io) {
            m_input.reset();
            return JXPLAYER_ERR_NO_AUDIO_DEVICE;
        }
        // With io as the context the handler runs on io's thread, and the connection ends when io
        // is destroyed along with the input. Chunk sizes are whatever Qt has ready.
        QObject::connect(io, &QIODevice::readyRead, io, [io, handler] { handler(io->readAll()); });
        return JXPLAYER_OK;
    }
    void Stop() override
    {
        if (m_input)
            m_input->stop();
        m_input.reset();
    }
    ~SystemSource() override { Stop(); }

private:
    std::unique_ptr<QAudioInput> m_input;
};

// Plays through the default output in push mode: Start yields the device m_io and Write pushes
// samples into it. m_io belongs to the output and is valid only while that runs.
class SystemSink : public IJXAudioSink
{
public:
    int Start(int sampleRate, int channels) override
    {
        const QAudioFormat format = PcmFormat(sampleRate, channels);
        const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
        if (device.isNull())
            return JXPLAYER_ERR_NO_AUDIO_DEVICE;
        m_output = std::make_unique<QAudioOutput>(device, format);
        m_io = m_output->start();
        if (!m_io) {
            // Moving the output away leaves m_output null, so after a failed start BytesFree
            // answers 0 and Write does nothing.
            m_closed = std::move(m_output);
            return JXPLAYER_ERR_NO_AUDIO_DEVICE;
        }
        return JXPLAYER_OK;
    }
    void Write(const QByteArray& pcm) override
    {
        // The number of bytes accepted is not checked; a caller that must not lose sound asks
        // BytesFree first.
        if (m_io)
            m_io->write(pcm);
    }
    int BytesFree() const override { return m_output ? m_output->bytesFree() : 0; }
    int BytesBuffered() const override
    {
        // What is queued is the buffer less its free part: a buffer of 16000 bytes with 4000 free
        // holds 12000.
        return m_output ? m_output->bufferSize() - m_output->bytesFree() : 0;
    }
    void Stop() override
    {
        if (m_output)
            m_output->stop();
        // Cleared before the output is handed over, so a later Write cannot reach a device that
        // was stopped.
        m_io = nullptr;
        m_closed = std::move(m_output);
    }
    ~SystemSink() override
    {
        Stop();
        m_closed.reset();
    }

private:
    std::unique_ptr<QAudioOutput> m_output;
    // A closed output goes with the sink, not at once: Qt's PulseAudio output runs the thread's event loop
    // as it goes, and the caller may be in the middle of a call on its own object.
    std::unique_ptr<QAudioOutput> m_closed;
    QIODevice* m_io = nullptr;
};

class NullSource : public IJXAudioSource
{
public:
    int Start(int sampleRate, Handler handler) override
    {
        // Two bytes per mono sample: at 8000 Hz, 8000 * 20 / 1000 * 2 gives 320 bytes a chunk.
        const QByteArray silence(sampleRate * kNullChunkMs / 1000 * 2, '\0');
        // The timer fires on the thread that called Start, and resetting it in Stop ends the
        // chunks.
        m_timer = std::make_unique<QTimer>();
        QObject::connect(m_timer.get(), &QTimer::timeout, [silence, handler] {
            g_nullCaptured += silence.size();
            handler(silence);
        });
        m_timer->start(kNullChunkMs);
        return JXPLAYER_OK;
    }
    void Stop() override { m_timer.reset(); }

private:
    std::unique_ptr<QTimer> m_timer;
};

class NullSink : public IJXAudioSink
{
public:
    int Start(int, int) override { return JXPLAYER_OK; }
    void Write(const QByteArray& pcm) override { g_nullPlayed += pcm.size(); }
    // A constant 1 MiB of room, so a writer that waits for space never stalls on the null sink.
    int BytesFree() const override { return 1 << 20; }
    void Stop() override {}
};
} // namespace

void JXAudioSetDevices(const JXAudioDevices& devices)
{
    std::lock_guard<std::mutex> lock(g_devicesMutex);
    g_devices = devices;
}

JXAudioDevices JXAudioGetDevices()
{
    std::lock_guard<std::mutex> lock(g_devicesMutex);
    // Defaults are filled into a copy, source and sink separately: setting only a source keeps the
    // system speaker. g_devices stays as it was set, which lets JXAudioHasOutput tell whether a
    // sink was supplied.
    JXAudioDevices devices = g_devices;
    if (!devices.source)
        devices.source = [] { return std::make_unique<SystemSource>(); };
    if (!devices.sink)
        devices.sink = [] { return std::make_unique<SystemSink>(); };
    return devices;
}

bool JXAudioHasOutput()
{
    {
        std::lock_guard<std::mutex> lock(g_devicesMutex);
        // A supplied sink counts as an output without being tried, the null sink included. Qt is
        // asked only after the lock is released.
        if (g_devices.sink)
            return true;
    }
    return !QAudioDeviceInfo::defaultOutputDevice().isNull();
}

JXAudioDevices JXAudioNullDevices()
{
    JXAudioDevices devices;
    devices.source = [] { return std::make_unique<NullSource>(); };
    devices.sink = [] { return std::make_unique<NullSink>(); };
    return devices;
}

int64_t JXAudioNullCapturedBytes()
{
    return g_nullCaptured.load();
}

int64_t JXAudioNullPlayedBytes()
{
    return g_nullPlayed.load();
}
