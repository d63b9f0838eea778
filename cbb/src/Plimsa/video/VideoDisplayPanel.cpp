/*
 * Manages a panel of video windows on top of VideoPanel: it creates them, looks them up by index,
 * stops their playback and takes one to full screen and back. CreateGrid makes every window a
 * VideoGrid, and the lookups rely on that when they cast the base class's result. The panel also
 * hides an assigned tool bar when everything is to be hidden.
 */
#include "Plimsa/VideoDisplayPanel.h"

#include "Plimsa/GridToolBar.h"
#include "Plimsa/RenderView.h"

namespace ZODUD {
namespace {
constexpr int kMaxSide = 16;
} // namespace

VideoDisplayPanel::VideoDisplayPanel(QWidget* parent) : VideoPanel(parent) {}

VideoDisplayPanel::~VideoDisplayPanel() = default;

VideoPanelGrid* VideoDisplayPanel::CreateGrid()
{
    auto* grid = new VideoGrid(GridCount(), this);
    // clicks land on the view
    grid->GetRenderView()->installEventFilter(this);
    return grid;
}

VideoGrid* VideoDisplayPanel::GetIndexGrid(int index) const
{
    return static_cast<VideoGrid*>(VideoPanel::GetIndexGrid(index));
}

VideoGrid* VideoDisplayPanel::AllocIndexVideoGrid(int index)
{
    // The limit of 16 * 16 = 256 windows also bounds the layout the loop below can reach.
    if (index < 0 || index >= kMaxSide * kMaxSide)
        return nullptr;
    if (index >= GridCount()) {
        // grow to the smallest square layout holding the window
        int side = 1;
        // Index 5 gives side 3, because 2 * 2 = 4 does not reach past it and 3 * 3 = 9 does; index
        // 4 gives 3 too.
        while (side * side <= index)
            ++side;
        SetGridLayout(side, side);
    }
    return GetIndexGrid(index);
}

VideoGrid* VideoDisplayPanel::GetCurrentVideoGrid() const
{
    return static_cast<VideoGrid*>(VideoPanel::GetCurrentGrid());
}

QList<VideoGrid*> VideoDisplayPanel::GetAllViews() const
{
    QList<VideoGrid*> windows;
    for (int i = 0; i < GridCount(); ++i)
        windows.append(GetIndexGrid(i));
    return windows;
}

QList<VideoGrid*> VideoDisplayPanel::GetCurrentView() const
{
    // one page: every window
    return GetAllViews();
}

void VideoDisplayPanel::ClosePanel()
{
    for (VideoGrid* grid : GetAllViews())
        grid->StopPlay();
}

int VideoDisplayPanel::CloseGrid(VideoPanelGrid* window, bool flag)
{
    // Playback ends before the base class closes the window; the cast gives null for any other
    // kind of window, which is then just closed.
    if (auto* grid = qobject_cast<VideoGrid*>(window))
        grid->StopPlay();
    return VideoPanel::CloseGrid(window, flag);
}

QWidget* VideoDisplayPanel::CreatePlayerWnd(int index)
{
    VideoGrid* window = GetIndexGrid(index);
    return window ? window->CreatePlayerWnd() : nullptr;
}

QWidget* VideoDisplayPanel::GetPlayerWnd(int index)
{
    VideoGrid* window = GetIndexGrid(index);
    return window ? window->GetPlayerWnd() : nullptr;
}

void VideoDisplayPanel::SetToolBar(GridToolBar* toolBar)
{
    m_toolBar = toolBar;
    // A bar assigned while everything is hidden must not stay visible.
    if (m_toolBar && IsHideAllThings())
        m_toolBar->hide();
}

void VideoDisplayPanel::SetHideAllThings(bool hide)
{
    VideoPanel::SetHideAllThings(hide);
    if (m_toolBar && hide)
        m_toolBar->hide();
}

void VideoDisplayPanel::FullScreenGrid(int index)
{
    VideoGrid* grid = GetIndexGrid(index);
    if (!grid)
        return;
    // As a child the window could not leave the panel; this flag makes it a top-level window.
    // Changing flags hides a widget, so it has to be shown again afterwards.
    grid->setWindowFlags(Qt::Window);
    grid->showFullScreen();
    emit SignalPanelFullScreen();
}

void VideoDisplayPanel::ExitFullScreenGrid(int index)
{
    VideoGrid* grid = GetIndexGrid(index);
    if (!grid)
        return;
    // Back to a plain child widget, hidden by the change of flags until it is shown below.
    grid->setWindowFlags(Qt::Widget);
    grid->showNormal();
    grid->show();
    emit SignalPanelExitFullScreen();
}
} // namespace ZODUD
