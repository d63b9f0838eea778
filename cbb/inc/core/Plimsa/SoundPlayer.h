#pragma once

#include <QString>

#include <functional>

// Plays alarm sounds (WAV files). Tests and hosts without audio replace the player.
namespace SoundPlayer {
using Player = std::function<bool(const QString& path)>;
// An empty player gives back the default one (Qt Multimedia).
void SetPlayer(Player player);
// Starts playing path and returns at once; false when there is nothing to play.
bool Play(const QString& path);
} // namespace SoundPlayer
