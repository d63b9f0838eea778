#pragma once

#include "Plimsa/VideoDisplayPanel2.h"

#include "VAZavu/JXPlayer.h"

class PlaybackFisheye;

// The video grid of the classic playback page: the user-interface library's video display panel with the
// page's loading picture. Drops, window swaps, waiting windows and layouts are the library panel's; the
// fisheye views of a window are reached through it here.
class VideoPanelPlayback : public ZODUD::VideoDisplayPanel2
{
    Q_OBJECT

public:
    explicit VideoPanelPlayback(QWidget* parent = nullptr);
    ~VideoPanelPlayback() override;

    const QPixmap& LoadingPicture() const { return GridAnimationPix(); }
    // Fisheye views of a window (index -1: the current one): its dewarp mode (0 the plain picture), whether
    // dewarped views show, a mode set on the window's player, the plain picture again, and the dewarped
    // views saved as one picture.
    int GetFisheyeDewarpMode(int index) const;
    bool IsFisheyeDewarpOpen(int index) const;
    int SetFisheyeDewarpMode(int index, int mode, JXPLAYER player);
    void ClearFisheyeView(int index);
    int SnapShotFisheyeView(int index, const QString& path, bool bmp);
    PlaybackFisheye* Fisheye(int index) const;
};
