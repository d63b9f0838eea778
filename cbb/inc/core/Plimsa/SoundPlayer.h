#pragma once

#include <QString>

#include <functional>

// One sound file that plays a number of times until stopped; alarm sounds loop through it.
class SoundClip
{
public:
    virtual ~SoundClip() = default;
    virtual void Play(int loops) = 0;
    virtual void Stop() = 0;
    // True once every loop has played, or after a stop.
    virtual bool IsFinished() const = 0;
};

// Plays alarm sounds (WAV files). Tests and hosts without audio replace the player.
namespace SoundPlayer {
// Qt Multimedia reads a sound file whole before it plays it: a longer file (about a minute and a half of
// 16-bit stereo at 44.1 kHz) is not played, nor anything that is not a regular file.
constexpr qint64 kMaxSoundBytes = 16 * 1024 * 1024;
// Whether the default player takes path: a bundled sound (":/..."), or a regular file of at most
// kMaxSoundBytes.
bool IsPlayable(const QString& path);

using Player = std::function<bool(const QString& path)>;
using ClipFactory = std::function<SoundClip*(const QString& path)>;
// An empty player gives back the default one (Qt Multimedia).
void SetPlayer(Player player);
// Starts playing path and returns at once; false when there is nothing to play.
bool Play(const QString& path);
// An empty factory gives back the default clips (Qt Multimedia).
void SetClipFactory(ClipFactory factory);
// A new clip of path (the caller owns it); the default one of a file IsPlayable refuses plays nothing and
// is finished at once.
SoundClip* CreateClip(const QString& path);
} // namespace SoundPlayer
