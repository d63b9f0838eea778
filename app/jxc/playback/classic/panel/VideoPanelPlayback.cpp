/*
 * Finds and drives the fisheye view of a window in the playback grid. A window's PlaybackFisheye
 * is a direct child of its VideoGrid and is looked up on every call, so the panel keeps no list of
 * its own. Setting a mode creates the view on first use; the other calls leave a window without
 * one alone and answer with a default.
 */
#include "playback/classic/panel/VideoPanelPlayback.h"

#include "playback/classic/panel/PlaybackFisheye.h"

#include "Plimsa/VideoGrid.h"

#include <QPixmap>

VideoPanelPlayback::VideoPanelPlayback(QWidget* parent) : ZODUD::VideoDisplayPanel2(parent)
{
    SetGridAnimationPix(QPixmap(QStringLiteral(":res/default/image/common/loading.png")));
}

VideoPanelPlayback::~VideoPanelPlayback() = default;

PlaybackFisheye* VideoPanelPlayback::Fisheye(int index) const
{
    ZODUD::VideoGrid* grid = index < 0 ? GetCurrentVideoGrid() : GetIndexGrid(index);
    return grid ? grid->findChild<PlaybackFisheye*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

int VideoPanelPlayback::GetFisheyeDewarpMode(int index) const
{
    PlaybackFisheye* fisheye = Fisheye(index);
    return fisheye ? fisheye->GetDewarpMode() : 0;
}

bool VideoPanelPlayback::IsFisheyeDewarpOpen(int index) const
{
    PlaybackFisheye* fisheye = Fisheye(index);
    return fisheye && fisheye->IsDewarpOpen();
}

int VideoPanelPlayback::SetFisheyeDewarpMode(int index, int mode, JXPLAYER player)
{
    ZODUD::VideoGrid* grid = index < 0 ? GetCurrentVideoGrid() : GetIndexGrid(index);
    if (!grid)
        return -1;
    // Uses the grid's own index, so a request for -1 has already become the current window; a view
    // is created only when the grid has none.
    PlaybackFisheye* fisheye = Fisheye(grid->Index());
    if (!fisheye)
        fisheye = new PlaybackFisheye(grid);
    return fisheye->SetDewarpMode(mode, player);
}

void VideoPanelPlayback::ClearFisheyeView(int index)
{
    if (PlaybackFisheye* fisheye = Fisheye(index))
        fisheye->Clear();
}

int VideoPanelPlayback::SnapShotFisheyeView(int index, const QString& path, bool bmp)
{
    PlaybackFisheye* fisheye = Fisheye(index);
    return fisheye ? fisheye->Snapshot(path, bmp) : -1;
}
