#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <memory>

// The PC's microphone and speaker as the media library uses them for talk and listening: 16-bit
// little-endian PCM (mono for talk). By default they are the system's own (Qt Multimedia); tests and headless
// runs put the null devices in their place. Devices are created, used and ended on one thread that runs an
// event loop.
class IJXAudioSource
{
public:
    using Handler = std::function<void(const QByteArray& pcm)>;
    virtual ~IJXAudioSource() = default;
    // 0, or JXPLAYER_ERR_NO_AUDIO_DEVICE when there is no microphone for this rate. Captured audio goes
    // to the handler on the creating thread.
    virtual int Start(int sampleRate, Handler handler) = 0;
    virtual void Stop() = 0;
};

class IJXAudioSink
{
public:
    virtual ~IJXAudioSink() = default;
    // 0, or JXPLAYER_ERR_NO_AUDIO_DEVICE when there is no speaker for this format.
    virtual int Start(int sampleRate, int channels) = 0;
    // Bytes the speaker takes now without waiting (live audio drops what does not fit).
    virtual int BytesFree() const = 0;
    // Bytes written and not yet played.
    virtual int BytesBuffered() const { return 0; }
    virtual void Write(const QByteArray& pcm) = 0;
    virtual void Stop() = 0;
};

struct JXAudioDevices
{
    std::function<std::unique_ptr<IJXAudioSource>()> source;
    std::function<std::unique_ptr<IJXAudioSink>()> sink;
};

// Process-wide; a devices record with empty functions puts the system's devices back.
void JXAudioSetDevices(const JXAudioDevices& devices);
JXAudioDevices JXAudioGetDevices();
// Whether there is a speaker at all (the null one counts).
bool JXAudioHasOutput();
// A microphone that hears silence (20 ms at a time) and a speaker that plays nothing; both count bytes.
JXAudioDevices JXAudioNullDevices();
int64_t JXAudioNullCapturedBytes();
int64_t JXAudioNullPlayedBytes();
