#include "Plimsa/SoundPlayer.h"

#include <QFileInfo>
#include <QSound>
#include <QSoundEffect>
#include <QUrl>

namespace SoundPlayer {
namespace {
Player& Current()
{
    static Player player;
    return player;
}

ClipFactory& CurrentClips()
{
    static ClipFactory factory;
    return factory;
}

class EffectClip : public SoundClip
{
public:
    explicit EffectClip(const QString& path)
    {
        // A bundled sound (":/...") is played from the resources.
        m_effect.setSource(path.startsWith(QLatin1String(":/")) ? QUrl(QStringLiteral("qrc") + path)
                                                                : QUrl::fromLocalFile(path));
        QObject::connect(&m_effect, &QSoundEffect::playingChanged, [this] {
            if (!m_effect.isPlaying())
                m_finished = true;
        });
    }
    void Play(int loops) override
    {
        m_finished = false;
        m_effect.setLoopCount(loops);
        m_effect.play();
    }
    void Stop() override
    {
        m_effect.stop();
        m_finished = true;
    }
    // The effect loads before it plays: until it has played and stopped it is not finished.
    bool IsFinished() const override { return m_finished || m_effect.status() == QSoundEffect::Error; }

private:
    QSoundEffect m_effect;
    bool m_finished = true;
};

// What a refused file plays.
class SilentClip : public SoundClip
{
public:
    void Play(int) override {}
    void Stop() override {}
    bool IsFinished() const override { return true; }
};
} // namespace

bool IsPlayable(const QString& path)
{
    if (path.startsWith(QLatin1String(":/")))
        return QFileInfo::exists(path);
    const QFileInfo file(path);
    return file.isFile() && file.size() <= kMaxSoundBytes;
}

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
    if (!IsPlayable(path))
        return false;
    QSound::play(path);
    return true;
}

void SetClipFactory(ClipFactory factory)
{
    CurrentClips() = std::move(factory);
}

SoundClip* CreateClip(const QString& path)
{
    if (CurrentClips())
        return CurrentClips()(path);
    if (!IsPlayable(path))
        return new SilentClip();
    return new EffectClip(path);
}
} // namespace SoundPlayer
