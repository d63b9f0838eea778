#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A PulseAudio server of the test's own, in a temporary runtime folder: a null sink and a null source
// (8000 Hz mono) as the defaults. While it runs PULSE_SERVER points this process and the programs it
// starts at it; the server ends with the object. Needs the Debian packages pulseaudio and pulseaudio-utils.
class PulseServer
{
public:
    static constexpr int kRate = 8000;
    static const char kSink[];
    static const char kSource[];

    PulseServer();
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Starts and waits until it answers; false (and the reason in Error) when it does not.
    bool Start(int timeoutMs = 10000);
    void Stop();
    QString Error() const { return m_error; }
    // "unix:<folder>/native".
    QString Address() const;

    // What the server reports of its default sink (speaker) or source (microphone): the volume in percent
    // as the server rounds it (-1 when it cannot be asked) and the mute flag.
    int Volume(bool sink) const;
    bool Muted(bool sink) const;
    bool SetVolume(bool sink, int percent) const;
    // The server's own volume number (65536 the normal level).
    bool SetRawVolume(bool sink, int volume) const;
    bool SetMuted(bool sink, bool muted) const;

    // Records what the sink plays (its monitor), raw 16-bit mono at kRate, until TakeRecording.
    bool StartRecording();
    // What was recorded so far; the recording goes on.
    QByteArray Recorded();
    QByteArray TakeRecording();

    // The share of the signal's power at hz (Goertzel), 0 to 1; 0 for silence.
    static double ToneShare(const QByteArray& pcm, double hz, int rate = kRate);

private:
    QString Pactl(const QStringList& arguments, bool* ok = nullptr) const;

    QTemporaryDir m_dir;
    QProcess m_server;
    QProcess m_recorder;
    QByteArray m_recorded;
    QString m_error;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};
