#include "Plimsa/SoundPlayer.h"

#include <QFileInfo>
#include <QSound>

namespace SoundPlayer {
namespace {
Player& Current()
{
    static Player player;
    return player;
}
} // namespace

void SetPlayer(Player player)
{
    Current() = std::move(player);
}

bool Play(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (Current())
        return Current()(path);
    if (!QFileInfo(path).isFile())
        return false;
    QSound::play(path);
    return true;
}
} // namespace SoundPlayer
