/*
 * Lays dewarped views of one player's fisheye picture over a playback window and takes them away
 * again. SetDewarpMode() builds the views and the dewarper, binds them to the player and, once
 * that works, records player and mode; Clear() undoes it in reverse. Layout() places the views
 * from m_mode and the window's size, and runs after each such change and on each resize.
 */
#include "playback/classic/panel/PlaybackFisheye.h"

#include "cell/fisheye/FisheyeDewarp.h"
#include "cell/video/FisheyeMode.h"
#include "cell/video/RenderViewLayout.h"

#include "Plimsa/RenderView.h"
#include "Plimsa/VideoGrid.h"

#include <QEvent>
#include <QFile>

namespace {
constexpr int kSizeLevel = 0; // the dewarper's picture size, as the live windows take it
} // namespace

PlaybackFisheye::PlaybackFisheye(ZODUD::VideoGrid* grid) : QObject(grid), m_grid(grid)
{
    // the views follow the window's size
    grid->installEventFilter(this);
}

// Passes the event on through the base class, so the window still handles its own resize.
bool PlaybackFisheye::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::Resize)
        Layout();
    return QObject::eventFilter(watched, event);
}

PlaybackFisheye::~PlaybackFisheye()
{
    // the window goes with its views: only the player's binding ends here
    if (m_dewarper) {
        if (m_player)
            CloseFisheyeDewarp(m_player, m_dewarper);
        DeleteFisheyeDewarper(&m_dewarper);
    }
}

// A size of 2048 x 2048 counts as fisheye and 1920 x 1080 does not; a null player, a failed query
// or a zero size gives false.
bool PlaybackFisheye::IsFisheyePicture(JXPLAYER player)
{
    int width = 0;
    int height = 0;
    return player && JXPlayerGetVideoSize(player, &width, &height) == 0 && width > 0 && width == height;
}

bool PlaybackFisheye::IsDewarpOpen() const
{
    return FisheyeMode::IsDewarped(m_mode);
}

int PlaybackFisheye::SetDewarpMode(int mode, JXPLAYER player)
{
    // An unsupported mode returns before Clear(), so what the window shows stays as it is.
    if (!FisheyeMode::IsSupported(mode))
        return -1;
    Clear();
    if (!FisheyeMode::IsDewarped(mode) || !player)
        return 0;
    const int layout = FisheyeMode::CellLayout(mode);
    QList<QWidget*> windows;
    // Starts at 1 because view 0 is the window's own: a count of 4 creates three views.
    for (int i = 1; i < FisheyeMode::RenderViewCount(layout); ++i) {
        auto* view = new ZODUD::RenderView(m_grid);
        view->SetFEDisplay(true);
        view->SetStop(false);
        m_views.append(view);
        windows.append(view);
    }
    const FisheyeDewarpParams params = FisheyeDewarpParams::For(
        FisheyeMode::Installation(mode), FisheyeMode::MainViewType(mode), kSizeLevel, windows);
    CreateFisheyeDewarper(&m_dewarper, params);
    const int rc = OpenFisheyeDewarp(player, m_dewarper);
    if (rc != 0) {
        // the picture stays plain when it cannot be dewarped
        DeleteFisheyeDewarper(&m_dewarper);
        DeleteViews();
        return rc;
    }
    InitFisheyeViewAngles(m_dewarper);
    // Set before Layout(), which derives the rectangles from m_mode. On the failure path above
    // both keep the empty values that Clear() gave them.
    m_player = player;
    m_mode = mode;
    Layout();
    return 0;
}

// Closes the binding with the stored player before the dewarper is deleted, so that player must
// still exist here.
void PlaybackFisheye::Clear()
{
    if (m_dewarper) {
        if (m_player)
            CloseFisheyeDewarp(m_player, m_dewarper);
        DeleteFisheyeDewarper(&m_dewarper);
    }
    m_player = nullptr;
    m_mode = 0;
    DeleteViews();
    Layout();
}

// hide() takes the views off the screen at once, while deleteLater() leaves the deletion to the
// event loop.
void PlaybackFisheye::DeleteViews()
{
    for (ZODUD::RenderView* view : m_views) {
        view->SetStop(true);
        view->hide();
        view->deleteLater();
    }
    m_views.clear();
}

void PlaybackFisheye::Layout()
{
    const QVector<QRect> rects = RenderViewLayout::ViewRects(FisheyeMode::CellLayout(m_mode), m_grid->size());
    // view 0 is the window's own (plain) picture, hidden while the dewarped views show
    m_grid->GetRenderView()->setVisible(m_views.isEmpty() || rects.value(0).isValid());
    for (int i = 0; i < m_views.size(); ++i) {
        // Shifted by one for the window's own view: m_views[0] takes rects[1]. A missing entry
        // yields a null rectangle, which hides the view.
        const QRect rect = rects.value(i + 1);
        m_views[i]->setVisible(!rect.isNull());
        if (!rect.isNull())
            m_views[i]->setGeometry(rect);
    }
}

int PlaybackFisheye::Snapshot(const QString& path, bool /*bmp*/)
{
    if (!m_dewarper || !IsDewarpOpen())
        return -1;
    FisheyeSnapshotSpec plan;
    const int rc = GetFisheyeSnapshotSize(kSizeLevel, m_mode, &plan);
    if (rc != 0)
        return rc;
    // the file's own name says BMP or JPEG
    plan.path = QFile::encodeName(path);
    return ComposeFisheyeSnapshot(m_dewarper, plan);
}
