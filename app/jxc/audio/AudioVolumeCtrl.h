#pragma once

#include <QByteArray>

#include <memory>

// Master volume (0-100) and mute of one of the PC's default audio endpoints: the default playback device
// (the speaker) or the default recording device (the microphone), through the PulseAudio server (PipeWire
// serves it too). An instance that cannot reach its endpoint at construction stays uninitialised and never
// retries: its getters answer 0 and false, its setters do nothing, and each call writes a warning.
class AudioVolumeCtrl
{
public:
    enum Flow { Capture = 0, Render = 1 };

    // The program's two instances, made on first use (thread-safe) and ended at exit.
    static AudioVolumeCtrl& Speaker();
    static AudioVolumeCtrl& Microphone();

    explicit AudioVolumeCtrl(int flow);
    virtual ~AudioVolumeCtrl();
    AudioVolumeCtrl(const AudioVolumeCtrl&) = delete;
    AudioVolumeCtrl& operator=(const AudioVolumeCtrl&) = delete;

    bool IsInitialized() const { return m_initialized; }
    int GetVolume();
    // Clamped to 0-100.
    void SetVolume(int volume);
    bool GetMute();
    void SetMute(bool muted);

    static constexpr int kMaxVolume = 100;

private:
    class Connection;
    bool Initialize(int flow);
    bool Ready();

    bool m_initialized = false;
    bool m_render = false;
    QByteArray m_endpointName;
    std::unique_ptr<Connection> m_connection;
};
