#pragma once

#include "Plimsa/GridToolBar.h"
#include "Plimsa/VideoGrid.h"
#include "Plimsa/VideoPanel.h"

#include <QList>
#include <QPointer>

namespace ZODUD {
// A panel of playing windows (VideoGrid): the look-ups by which pages reach the windows, their second
// players, the window tool bar the panel lays over the window under the mouse, and listening. Here each
// window plays its own stream in its own tile of the grid layout; panels whose windows are of their own
// kind override the look-ups. GUI thread only.
class VideoDisplayPanel : public VideoPanel
{
    Q_OBJECT

public:
    explicit VideoDisplayPanel(QWidget* parent = nullptr);
    ~VideoDisplayPanel() override;

    VideoGrid* GetIndexGrid(int index) const override;
    // The window at index, made when the panel has none there yet (null beyond its cap).
    virtual VideoGrid* AllocIndexVideoGrid(int index);
    virtual VideoGrid* GetCurrentVideoGrid() const;
    VideoGrid* GetCurrentGrid() const override { return GetCurrentVideoGrid(); }
    // Every window, and the windows of the page shown now.
    virtual QList<VideoGrid*> GetAllViews() const;
    virtual QList<VideoGrid*> GetCurrentView() const;
    // Stops every window.
    void ClosePanel() override;
    void CloseAllPanel() { ClosePanel(); }
    // The window stops, and lets its record go.
    int CloseGrid(VideoPanelGrid* window, bool flag) override;
    // The surface of the window at index for a second player (made when missing); null without window.
    QWidget* CreatePlayerWnd(int index);
    QWidget* GetPlayerWnd(int index);
    // The window tool bar the panel lays over the window under the mouse (handed after its Detach).
    virtual void SetToolBar(GridToolBar* toolBar);
    void SetHideAllThings(bool hide = true) override;
    GridToolBar* GetGridToolBar() const { return m_toolBar; }
    // Windows may listen to their streams.
    void SetSupportListen(bool on) { m_supportListen = on; }
    bool IsSupportListen() const { return m_supportListen; }
    // The window at index on the whole screen, and back into its tile (the panel tells by its signals).
    void FullScreenGrid(int index);
    void ExitFullScreenGrid(int index);

protected:
    VideoPanelGrid* CreateGrid() override;

private:
    QPointer<GridToolBar> m_toolBar;
    bool m_supportListen = true;
};
} // namespace ZODUD
