#pragma once

#include "VAZavu/JXPlayer.h"

#include <QList>
#include <QObject>
#include <QString>

class CJXFishEyeDewarper;
namespace ZODUD {
class RenderView;
class VideoGrid;
} // namespace ZODUD

// The fisheye views of one playback window: in a dewarped mode the window's player draws through a dewarper
// into render views laid over the window (its own view hides); mode 0 shows the plain picture again. A
// child of the window; GUI thread.
class PlaybackFisheye : public QObject
{
    Q_OBJECT

public:
    explicit PlaybackFisheye(ZODUD::VideoGrid* grid);
    ~PlaybackFisheye() override;

    // Whether a player shows a fisheye picture (square).
    static bool IsFisheyePicture(JXPLAYER player);

    int GetDewarpMode() const { return m_mode; }
    bool IsDewarpOpen() const;
    // A mode of the fisheye picker on the player's pictures: 0 or an error code; an unknown mode or one that
    // cannot be dewarped leaves the plain picture.
    int SetDewarpMode(int mode, JXPLAYER player);
    // Back to the plain picture.
    void Clear();
    // The dewarped views joined into one picture file (BMP or JPEG by bmp): 0, or -1 without open views.
    int Snapshot(const QString& path, bool bmp);
    // The views placed over the window again (after a resize).
    void Layout();
    int ViewCount() const { return m_views.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DeleteViews();

    ZODUD::VideoGrid* m_grid;
    JXPLAYER m_player = nullptr;
    CJXFishEyeDewarper* m_dewarper = nullptr;
    QList<ZODUD::RenderView*> m_views; // the dewarped views, main view first
    int m_mode = 0;
};
